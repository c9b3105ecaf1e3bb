#include "formats/setbuilder/setDescription.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace rc::setbuilder {
namespace {

using Fields = std::map<std::string, std::string>;

// Splits "key=value key="quoted value"" into fields.
Fields Split(const std::string& line) {
  Fields fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size())
      break;
    const std::size_t equals = line.find('=', i);
    const std::size_t blank = line.find_first_of(" \t", i);
    if (equals == std::string::npos || (blank != std::string::npos && blank < equals)) {
      throw std::runtime_error("\"" + line.substr(i, blank == std::string::npos ? blank : blank - i) +
                               "\" is not key=value");
    }
    const std::string key = line.substr(i, equals - i);
    i = equals + 1;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos)
        throw std::runtime_error("unterminated quote");
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t end = line.find_first_of(" \t", i);
      value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    if (!fields.emplace(key, value).second)
      throw std::runtime_error("\"" + key + "\" given twice");
  }
  return fields;
}

class Item {
 public:
  explicit Item(Fields fields) : fields_(std::move(fields)) {}

  bool Has(const std::string& key) const { return fields_.count(key) != 0; }
  std::string Text(const std::string& key, std::size_t maxLength, const std::string& otherwise = "\x01") {
    used_.insert(key);
    auto it = fields_.find(key);
    if (it == fields_.end()) {
      if (otherwise == "\x01")
        throw std::runtime_error("\"" + key + "\" is missing");
      return otherwise;
    }
    if (it->second.size() > maxLength) {
      throw std::runtime_error("\"" + key + "\" is longer than " + std::to_string(maxLength) + " characters");
    }
    return it->second;
  }
  long Number(const std::string& key, long low, long high, std::optional<long> otherwise = std::nullopt) {
    used_.insert(key);
    auto it = fields_.find(key);
    if (it == fields_.end()) {
      if (!otherwise)
        throw std::runtime_error("\"" + key + "\" is missing");
      return *otherwise;
    }
    return ParseNumber(key, it->second, low, high);
  }
  char Letter(const std::string& key, char otherwise) {
    const std::string text = Text(key, 1, std::string(1, otherwise));
    return text.empty() ? otherwise : text[0];
  }
  // Keys not read so far, for the caller's own handling (level columns).
  std::vector<std::pair<std::string, std::string>> Rest() {
    std::vector<std::pair<std::string, std::string>> rest;
    for (const auto& [k, v] : fields_) {
      if (!used_.count(k))
        rest.emplace_back(k, v);
    }
    return rest;
  }
  static long ParseNumber(const std::string& key, const std::string& text, long low, long high) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
      throw std::runtime_error("\"" + key + "\" must be a number from " + std::to_string(low) + " to " +
                               std::to_string(high));
    }
    return value;
  }

 private:
  Fields fields_;
  std::set<std::string> used_;
};

std::uint32_t Address(const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1)
    throw std::runtime_error("\"" + text + "\" is not an IPv4 address");
  return a.s_addr;
}

std::array<std::uint8_t, 6> Mac(const std::string& text) {
  std::array<std::uint8_t, 6> mac{};
  unsigned v[6];
  char end;
  if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &end) != 6) {
    throw std::runtime_error("\"" + text + "\" is not an Ethernet address");
  }
  for (int i = 0; i < 6; ++i) {
    if (v[i] > 255)
      throw std::runtime_error("\"" + text + "\" is not an Ethernet address");
    mac[i] = static_cast<std::uint8_t>(v[i]);
  }
  return mac;
}

void Date3(const std::string& text, std::uint8_t* out) {
  unsigned m, d, h;
  char end;
  if (std::sscanf(text.c_str(), "%u/%u/%u%c", &m, &d, &h, &end) != 3 || m > 99 || d > 99 || h > 99) {
    throw std::runtime_error("\"" + text + "\" is not month/day/hour");
  }
  out[0] = static_cast<std::uint8_t>(m);
  out[1] = static_cast<std::uint8_t>(d);
  out[2] = static_cast<std::uint8_t>(h);
}

// A logical level column "L<n>".
std::uint16_t LevelKeyNumber(const std::string& key) {
  if (key.size() < 2 || key[0] != 'L')
    throw std::runtime_error("unknown field \"" + key + "\"");
  return static_cast<std::uint16_t>(Item::ParseNumber(key, key.substr(1), 0, 95));
}

std::uint16_t ByName(const std::string& text, const std::vector<std::string>& names, const char* what) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text)
      return static_cast<std::uint16_t>(i);
  }
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 0xFFFE) {
    throw std::runtime_error(std::string(what) + " \"" + text + "\" is neither the name of an " + what +
                             " of the set nor a number from 0 to 65534");
  }
  return static_cast<std::uint16_t>(value);
}

// The parts of `text` between `separator`s.
std::vector<std::string> Parts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos)
      return parts;
    from = at + 1;
  }
}

std::uint16_t Number16(const std::string& what, const std::string& text, long high = 0xFFFF) {
  return static_cast<std::uint16_t>(Item::ParseNumber(what, text, 0, high));
}

std::string Name8(const std::string& what, const std::string& text) {
  if (text.empty() || text.size() > 8)
    throw std::runtime_error(what + " \"" + text + "\" must have 1 to 8 characters");
  return text;
}

// "0+1+5": logical levels 0 to 95.
LevelMask Mask(const std::string& text) {
  LevelMask mask{};
  for (const std::string& part : Parts(text, '+')) {
    const std::uint16_t level = Number16("level", part, 95);
    mask[level / 8] = static_cast<std::uint8_t>(mask[level / 8] | 1u << (level % 8));
  }
  return mask;
}

bool Yes(Item& item, const std::string& key) {
  const std::string text = item.Text(key, 3, "no");
  if (text != "yes" && text != "no")
    throw std::runtime_error("\"" + key + "\" must be yes or no");
  return text == "yes";
}

// The list of `lists` named `name`, added when there is none yet.
template <typename List>
List& Named(std::vector<List>& lists, const std::string& name) {
  for (List& l : lists) {
    if (l.name == name)
      return l;
  }
  lists.push_back({});
  lists.back().name = name;
  return lists.back();
}

SetList ParseSetList(Item& item) {
  SetList s;
  s.name = item.Text("name", 8);
  const std::string format = item.Text("format", 6);
  if (format == "serial") {
    for (const std::string& v : Parts(item.Text("values", 4096), ',')) {
      s.values.push_back(v == "-" ? 0xFFFF : Number16("values", v, 0xFFFE));
    }
    return s;
  }
  if (format != "8" && format != "cp7100")
    throw std::runtime_error("\"format\" must be serial, 8 or cp7100");
  s.format = format == "8" ? SetList::EIGHT : SetList::CP7100;
  s.wide = Yes(item, "wide");
  const std::size_t slots = s.wide ? 98 : 20;
  if (const std::string text = item.Text("categories", 4096, ""); !text.empty()) {
    for (const std::string& c : Parts(text, ',')) {
      const auto f = Parts(c, ':');
      if (f.size() != 3)
        throw std::runtime_error("a category is mnemonic:start:count");
      if (f[0].size() > (s.format == SetList::EIGHT ? 4u : 8u))
        throw std::runtime_error("category mnemonic too long");
      s.categories.push_back({f[0], Number16("start", f[1]), Number16("count", f[2])});
    }
  }
  if (s.categories.size() > slots)
    throw std::runtime_error("more categories than the table holds");
  for (const std::string& b : Parts(item.Text("buttons", 4096), ',')) {
    const auto f = Parts(b, ':');
    if (f.size() < 2 || f.size() > 3)
      throw std::runtime_error("a button is name:logical[:word]");
    s.buttons.push_back({Name8("button", f[0]), f[1] == "-" ? std::uint16_t{0xFFFF} : Number16("logical", f[1], 0xFFFE),
                         f.size() == 3 ? Number16("word", f[2]) : std::uint16_t{0}});
  }
  return s;
}

LevelSet ParseLevelSet(Item& item) {
  LevelSet l;
  l.name = item.Text("name", 8);
  l.longForm = Yes(item, "long");
  for (const std::string& k : Parts(item.Text("keys", 4096), ',')) {
    const auto f = Parts(k, ':');
    if (f.size() < 2 || f.size() > 3)
      throw std::runtime_error("a key is mnemonic:level[:flags]");
    if (f[0].size() > (l.longForm ? 8u : 4u))
      throw std::runtime_error("key mnemonic \"" + f[0] + "\" too long");
    setbuilder::LevelKey key{f[0], Number16("level", f[1], 0xFFFE)};
    if (f.size() == 3) {
      if (f[2].find_first_not_of("SB") != std::string::npos)
        throw std::runtime_error("key flags are S and B");
      key.sw = f[2].find('S') != std::string::npos;
      key.breakaway = f[2].find('B') != std::string::npos;
      l.flags = true;
    }
    l.keys.push_back(key);
  }
  return l;
}

void ParseOverride(SetDescription& set, Item& item) {
  OverrideList& list = Named(set.overrideLists, item.Text("list", 8));
  const bool longForm = Yes(item, "long");
  if (!list.overrides.empty() && list.longForm != longForm)
    throw std::runtime_error("one list has one form");
  list.longForm = longForm;
  const std::string name = item.Text("name", longForm ? 8 : 4);
  list.overrides.push_back(
      {name, static_cast<std::uint16_t>(item.Number("source", 0, 0xFFFE)), Mask(item.Text("levels", 400))});
}

void ParseSequence(SetDescription& set, Item& item) {
  SequenceList& list = Named(set.sequenceLists, item.Text("list", 8));
  const std::string form = item.Text("form", 5, "short");
  const SequenceList::Form f = form == "short"  ? SequenceList::SHORT
                               : form == "long" ? SequenceList::LONG
                               : form == "wide" ? SequenceList::WIDE
                                                : throw std::runtime_error("\"form\" must be short, long or wide");
  if (!list.sequences.empty() && list.form != f)
    throw std::runtime_error("one list has one form");
  list.form = f;
  Sequence s{item.Text("name", f == SequenceList::SHORT ? 4 : 8), {}};
  for (const std::string& t : Parts(item.Text("takes", 8192), ',')) {
    const std::size_t arrow = t.find('>'), at = t.find('@');
    if (arrow == std::string::npos || at == std::string::npos || at < arrow) {
      throw std::runtime_error("a take is source>destination@levels");
    }
    s.takes.push_back({Number16("source", t.substr(0, arrow)),
                       Number16("destination", t.substr(arrow + 1, at - arrow - 1)), Mask(t.substr(at + 1))});
  }
  if (s.takes.size() > (f == SequenceList::WIDE ? 100u : 25u))
    throw std::runtime_error("too many takes");
  list.sequences.push_back(s);
}

// The list name says what a card program is: cf_loadr the loader, cf_seril the
// application, any other a protocol's program.
CardImage ParseCardImage(const SetDescription& set, Item& item) {
  CardImage c;
  c.list = Name8("list", item.Text("list", 8));
  // The list name is also the program's file name on a boot disk.
  if (c.list[0] == '.' || c.list.find_first_of("/\\") != std::string::npos ||
      std::any_of(c.list.begin(), c.list.end(), [](char ch) { return ch < '!' || ch > 'z'; })) {
    throw std::runtime_error("list \"" + c.list + "\" must be a plain file name");
  }
  for (const CardImage& other : set.cardImages) {
    if (other.list == c.list)
      throw std::runtime_error("card image \"" + c.list + "\" is given twice");
  }
  c.type = item.Text("type", 8);
  const char* expected = c.list == "cf_loadr" ? "LOADER" : c.list == "cf_seril" ? "APP" : "PROTOCOL";
  if (c.type != expected) {
    throw std::runtime_error("the card image \"" + c.list + "\" must be of type " + expected);
  }
  const long most = c.type == "LOADER" ? CardImage::kLoaderMaxBytes : CardImage::kMaxBytes;
  c.bytes = static_cast<std::uint32_t>(item.Number("bytes", 1, most));
  c.name = item.Text("name", 65, c.list);
  c.text = item.Text("text", 16, "");
  c.seed = static_cast<std::uint8_t>(item.Number("seed", 0, 255, 1));
  return c;
}

void Parse(SetDescription& set, const std::string& kind, Item& item, std::vector<std::string>& inputNames,
           std::vector<std::string>& outputNames) {
  if (kind == "set") {
    set.name = item.Text("name", 8);
    set.date = item.Text("date", 24, set.date);
  } else if (kind == "board") {
    Board b;
    b.number = static_cast<std::uint16_t>(item.Number("number", 0, 0xFFFE));
    b.name = item.Text("name", 8);
    b.type = item.Letter("type", 'W');
    b.redundant = item.Letter("redundant", ' ');
    if (item.Has("ip"))
      b.ip = Address(item.Text("ip", 15));
    if (item.Has("mac")) {
      b.mac = Mac(item.Text("mac", 17));
    } else {
      b.byIp = true;
    }
    set.boards.push_back(b);
  } else if (kind == "level") {
    Level l;
    l.switcher = item.Text("switcher", 8);
    l.name = item.Text("name", 8);
    l.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFF));
    l.physical = static_cast<std::uint16_t>(item.Number("physical", 0, 0xFFFE));
    l.driver = item.Letter("driver", 'B');
    // As wide as a board takes: its status table holds 8192 outputs of a level, each fed by one
    // of 8192 inputs, and the crosspoint bus (drivers c, B, d, T and C) addresses 4096 of each.
    const long widest = std::string_view("cBdTC").find(l.driver) != std::string_view::npos ? 4096 : 8192;
    l.inputs = static_cast<std::uint16_t>(item.Number("inputs", 0, widest));
    l.outputs = static_cast<std::uint16_t>(item.Number("outputs", 0, widest));
    l.follow = static_cast<std::uint16_t>(item.Number("follow", 0, 0xFFFF, static_cast<long>(set.levels.size())));
    const std::string flags = item.Text("flags", 3, "");
    l.v = flags.find('V') != std::string::npos ? 'V' : ' ';
    l.r = flags.find('R') != std::string::npos ? 'R' : ' ';
    l.m = flags.find('M') != std::string::npos ? 'M' : ' ';
    l.option1 = static_cast<std::uint16_t>(item.Number("option1", 0, 0xFFFF, 0));
    l.option2 = static_cast<std::uint16_t>(item.Number("option2", 0, 0xFFFF, 0));
    l.offTime = static_cast<std::uint16_t>(item.Number("offtime", 0, 0xFFFF, 0));
    l.audio = item.Letter("audio", ' ');
    l.flag = item.Letter("enforce", ' ');
    set.levels.push_back(l);
  } else if (kind == "input") {
    Input in;
    in.name = item.Text("name", 8);
    for (const auto& [key, value] : item.Rest()) {
      Entry e;
      std::string number = value;
      e.type = 'P';
      if (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) {
        e.type = number.back();
        number.pop_back();
        if (std::string("PIGg").find(e.type) == std::string::npos) {
          throw std::runtime_error("entry type of \"" + key + "\" must be P, I, G or g");
        }
      }
      e.value = static_cast<std::uint16_t>(Item::ParseNumber(key, number, 0, 0xFFFE));
      in.levels[LevelKeyNumber(key)] = e;
    }
    inputNames.push_back(in.name);
    set.inputs.push_back(in);
    return;
  } else if (kind == "output") {
    Output out;
    out.name = item.Text("name", 8);
    out.security = static_cast<std::uint16_t>(item.Number("security", 0, 0xFFFF, 0xFFFF));
    out.type = item.Letter("type", ' ');
    out.password = static_cast<std::uint8_t>(item.Number("password", 0, 255, 0));
    for (const auto& [key, value] : item.Rest()) {
      out.levels[LevelKeyNumber(key)] = static_cast<std::uint16_t>(Item::ParseNumber(key, value, 0, 0xFFFE));
    }
    outputNames.push_back(out.name);
    set.outputs.push_back(out);
    return;
  } else if (kind == "exclude") {
    set.exclusions.push_back(
        {ByName(item.Text("input", 8), inputNames, "input"), ByName(item.Text("output", 8), outputNames, "output")});
  } else if (kind == "tieline") {
    std::array<std::uint16_t, 8> g{};
    const char* keys[] = {"count", "physical-input", "logical-input", "physical-output", "logical-output", "from", "to",
                          "safe"};
    for (int i = 0; i < 8; ++i) {
      g[i] = static_cast<std::uint16_t>(
          item.Number(keys[i], 0, 0xFFFF, i == 7 ? std::optional<long>(0xFFFF) : std::nullopt));
    }
    set.tieLines.push_back(g);
  } else if (kind == "password") {
    set.passwords.emplace_back(item.Text("text", 6), static_cast<std::uint8_t>(item.Number("level", 0, 255)));
  } else if (kind == "timestd") {
    TimeStandard t;
    t.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFE));
    t.zone = item.Text("zone", 7);
    t.minutes = static_cast<std::uint16_t>(item.Number("minutes", 0, 1440));
    if (item.Has("start"))
      Date3(item.Text("start", 8), t.dst.data());
    if (item.Has("stop"))
      Date3(item.Text("stop", 8), t.dst.data() + 3);
    t.ntpName = item.Text("ntp", 64, "");
    t.ntpAddr = item.Text("ntp-addr", 17, "");
    t.tcrName = item.Text("tcr", 64, "");
    t.tcrAddr = item.Text("tcr-addr", 17, "");
    t.rtcName = item.Text("rtc", 64, "");
    t.rtcAddr = item.Text("rtc-addr", 17, "");
    set.timeStandards.push_back(t);
  } else if (kind == "videoref") {
    set.videoReference = std::array<std::int16_t, 2>{static_cast<std::int16_t>(item.Number("sync", 0, 6)),
                                                     static_cast<std::int16_t>(item.Number("line", 0, 7))};
  } else if (kind == "panel") {
    Panel p;
    p.number = static_cast<std::uint16_t>(item.Number("number", 0, 0xFFFF));
    p.name = item.Text("name", 8);
    p.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFF));
    p.port = static_cast<std::uint16_t>(item.Number("port", 0, 0xFFFF, 0xFFFF));
    p.model = static_cast<std::uint16_t>(item.Number("model", 0, 0xFFFF));
    p.id = static_cast<std::int32_t>(item.Number("id", 0, 0x7FFFFFFF, 0));
    p.input = item.Text("input", 8, "");
    p.output = item.Text("output", 8, "");
    p.levels = item.Text("levels", 8, "");
    p.sequences = item.Text("sequences", 8, "");
    p.overrides = item.Text("overrides", 8, "");
    p.password = static_cast<std::uint8_t>(item.Number("password", 0, 255, 0));
    set.panels.push_back(p);
  } else if (kind == "serial") {
    SerialPort s;
    s.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFE));
    s.port = static_cast<std::uint16_t>(item.Number("port", 0, 255));
    s.protocol = item.Letter("protocol", 'c');
    s.baud = static_cast<std::uint32_t>(item.Number("baud", 0, 0x7FFFFFFF));
    s.program = item.Text("program", 8, "");
    s.number = static_cast<std::uint8_t>(item.Number("number", 0, 255, 0));
    set.serialPorts.push_back(s);
  } else if (kind == "card-image") {
    set.cardImages.push_back(ParseCardImage(set, item));
  } else if (kind == "machine") {
    Machine m;
    m.name = item.Text("name", 8);
    m.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFF));
    m.port = static_cast<std::uint16_t>(item.Number("port", 0, 0xFFFF));
    m.driver = static_cast<std::uint16_t>(item.Number("driver", 0, 0xFFFF, 0));
    m.device = static_cast<std::uint16_t>(item.Number("device", 0, 0xFFFF, 0));
    m.expansion = static_cast<std::uint16_t>(item.Number("expansion", 0, 0xFFFF, 0));
    m.address = static_cast<std::uint32_t>(item.Number("address", 0, 0xFFFFFFFF, 0));
    m.local = static_cast<std::uint16_t>(item.Number("local", 0, 0xFFFF, 0));
    m.groups = static_cast<std::uint32_t>(item.Number("groups", 0, 0xFFFFFFFF, 0));
    m.input = static_cast<std::uint16_t>(item.Number("input", 0, 0xFFFF, 0xFFFF));
    m.output = static_cast<std::uint16_t>(item.Number("output", 0, 0xFFFF, 0xFFFF));
    m.preroll = static_cast<std::uint16_t>(item.Number("preroll", 0, 0xFFFF, 0));
    set.machines.push_back(m);
  } else if (kind == "machine-type") {
    set.machineTypes.push_back({item.Text("name", 8), static_cast<std::uint16_t>(item.Number("number", 0, 0xFFFF)),
                                static_cast<std::uint16_t>(item.Number("flag", 0, 1, 0))});
  } else if (kind == "audio-mode") {
    const auto level = static_cast<std::size_t>(item.Number("level", 0, 95));
    if (level >= set.levels.size())
      throw std::runtime_error("level " + std::to_string(level) + " is not given yet");
    set.levels[level].audio = item.Letter("mode", ' ');
  } else if (kind == "set-list") {
    set.setLists.push_back(ParseSetList(item));
  } else if (kind == "level-set") {
    set.levelSets.push_back(ParseLevelSet(item));
  } else if (kind == "button-levels") {
    ButtonLevels b{item.Text("set", 8), {}};
    for (const std::string& l : Parts(item.Text("levels", 4096), ',')) {
      const auto f = Parts(l, ':');
      if (f.size() > 2)
        throw std::runtime_error("a button's levels are levelset[:expansion]");
      b.buttons.emplace_back(f[0] == "-" ? std::string() : Name8("level set", f[0]),
                             f.size() == 2 ? Number16("expansion", f[1]) : std::uint16_t{0xFFFF});
    }
    set.buttonLevels.push_back(b);
  } else if (kind == "override") {
    ParseOverride(set, item);
  } else if (kind == "sequence") {
    ParseSequence(set, item);
  } else if (kind == "tally-relay") {
    set.tallyRelays.push_back({static_cast<std::uint16_t>(item.Number("device", 0, 0xFFFF)),
                               static_cast<std::uint16_t>(item.Number("relay", 0, 0xFFFF)),
                               static_cast<std::uint16_t>(item.Number("input", 0, 0xFFFF))});
  } else if (kind == "tally-depend") {
    std::array<std::uint16_t, 5> d{};
    const char* keys[] = {"device", "opto", "output", "relay-id", "relay"};
    for (int i = 0; i < 5; ++i) d[i] = static_cast<std::uint16_t>(item.Number(keys[i], 0, 0xFFFF));
    set.tallyDepends.push_back(d);
  } else {
    throw std::runtime_error("unknown item \"" + kind + "\"");
  }
  if (const auto rest = item.Rest(); !rest.empty()) {
    throw std::runtime_error("unknown field \"" + rest.front().first + "\"");
  }
}

// The line each board, level, input and output was given on, for the checks of meaning.
struct ItemLines {
  std::vector<int> boards, levels, inputs, outputs, panels;
};

// What the set means, beyond each line's syntax: every level on a board of the set, every
// input and output number within its level's size, board numbers and input and output
// names given once. Throws with the line of the first fault.
void CheckMeaning(const SetDescription& set, const ItemLines& lines) {
  const auto fault = [](int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
  };
  std::map<std::uint16_t, int> boards;
  for (std::size_t i = 0; i < set.boards.size(); ++i) {
    const auto [at, fresh] = boards.emplace(set.boards[i].number, lines.boards[i]);
    if (!fresh) {
      fault(lines.boards[i], "board " + std::to_string(set.boards[i].number) + " is given twice (first on line " +
                                 std::to_string(at->second) + ")");
    }
  }
  for (std::size_t i = 0; i < set.levels.size(); ++i) {
    if (!boards.contains(set.levels[i].board)) {
      fault(lines.levels[i], "level " + set.levels[i].name + " is on board " + std::to_string(set.levels[i].board) +
                                 ", which the set does not have");
    }
  }
  const auto checkEnds = [&](const auto& ends, const std::vector<int>& at, const char* kind, auto size) {
    std::map<std::string, int> names;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const auto [first, fresh] = names.emplace(ends[i].name, at[i]);
      if (!fresh) {
        fault(at[i], std::string(kind) + " name " + ends[i].name + " is given twice (first on line " +
                         std::to_string(first->second) + ")");
      }
      for (const auto& [level, entry] : ends[i].levels) {
        if (level >= set.levels.size()) {
          fault(at[i], "level " + std::to_string(level) + " is not in the set");
        }
        const std::uint16_t number = size(entry);
        const std::uint16_t count =
            std::string_view(kind) == "input" ? set.levels[level].inputs : set.levels[level].outputs;
        if (number != 0xFFFF && number >= count) {
          fault(at[i], std::string(kind) + " " + ends[i].name + ": " + std::to_string(number) + " is beyond level " +
                           set.levels[level].name + "'s " + std::to_string(count) + " " + kind + "s");
        }
      }
    }
  };
  checkEnds(set.inputs, lines.inputs, "input", [](const Entry& e) { return e.value; });
  checkEnds(set.outputs, lines.outputs, "output", [](std::uint16_t v) { return v; });
  // A panel on a serial port (not on the LAN) is on one of its board's serial lines.
  for (std::size_t i = 0; i < set.panels.size(); ++i) {
    const Panel& panel = set.panels[i];
    if (panel.port == 0xFFFF || !boards.contains(panel.board))
      continue;
    std::vector<std::uint16_t> ports;
    for (const SerialPort& s : set.serialPorts) {
      if (s.board == panel.board)
        ports.push_back(s.port);
    }
    if (std::find(ports.begin(), ports.end(), panel.port) == ports.end()) {
      std::string have;
      for (const auto port : ports) have += (have.empty() ? "" : ", ") + std::to_string(port);
      // The board's lines by their port numbers: "port 0" is a port, not a count.
      const std::string serialLines = ports.empty()       ? std::string("has no serial lines")
                                      : ports.size() == 1 ? "has one serial line, on port " + have
                                                          : "has serial lines on ports " + have;
      fault(lines.panels[i], "panel " + panel.name + " is on port " + std::to_string(panel.port) + " of board " +
                                 std::to_string(panel.board) + ", which " + serialLines);
    }
  }
  // A board reads its panels' overrides in the long form and their sequences in its own
  // element size: wide on a router board or a matrix controller, long on any other.
  for (std::size_t i = 0; i < set.panels.size(); ++i) {
    const Panel& panel = set.panels[i];
    const auto board =
        std::find_if(set.boards.begin(), set.boards.end(), [&](const Board& b) { return b.number == panel.board; });
    if (board == set.boards.end())
      continue;
    for (const SequenceList& list : set.sequenceLists) {
      if (list.name != panel.sequences || list.sequences.empty())
        continue;
      const bool wide = board->type == 'W' || board->type == 'Z';
      if (list.form != (wide ? SequenceList::WIDE : SequenceList::LONG))
        fault(lines.panels[i], "panel " + panel.name + "'s sequence list " + list.name +
                                   " must have form=" + (wide ? "wide" : "long") + ": board " +
                                   std::to_string(panel.board) + " reads no other");
    }
    for (const OverrideList& list : set.overrideLists) {
      if (list.name == panel.overrides && !list.overrides.empty() && !list.longForm)
        fault(lines.panels[i], "panel " + panel.name + "'s override list " + list.name + " must be long=yes: board " +
                                   std::to_string(panel.board) + " reads no other");
    }
  }
}

std::optional<SetDescription> ParseLines(const std::string& text, std::string* error, ItemLines* itemLines);

}  // namespace

SetDescription::SetDescription() = default;
SetDescription::SetDescription(const SetDescription&) = default;
SetDescription::SetDescription(SetDescription&&) noexcept = default;
SetDescription& SetDescription::operator=(const SetDescription&) = default;
SetDescription& SetDescription::operator=(SetDescription&&) noexcept = default;
SetDescription::~SetDescription() = default;

std::optional<SetDescription> SetDescription::Parse(const std::string& text, std::string* error) {
  return ParseLines(text, error, nullptr);
}

std::optional<SetDescription> SetDescription::ParseAndCheck(const std::string& text, std::string* error) {
  ItemLines lines;
  auto set = ParseLines(text, error, &lines);
  if (!set) {
    return set;
  }
  try {
    CheckMeaning(*set, lines);
  } catch (const std::exception& e) {
    if (error)
      *error = e.what();
    return std::nullopt;
  }
  return set;
}

namespace {

std::optional<SetDescription> ParseLines(const std::string& text, std::string* error, ItemLines* itemLines) {
  SetDescription set;
  std::vector<std::string> inputNames, outputNames;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos)
      line.erase(hash);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind))
      continue;
    try {
      Item item(Split(line.substr(line.find(kind) + kind.size())));
      rc::setbuilder::Parse(set, kind, item, inputNames, outputNames);
    } catch (const std::exception& e) {
      if (error)
        *error = "line " + std::to_string(number) + ": " + e.what();
      return std::nullopt;
    }
    if (itemLines) {
      for (auto [list, size] : {std::pair{&itemLines->boards, set.boards.size()},
                                {&itemLines->levels, set.levels.size()},
                                {&itemLines->inputs, set.inputs.size()},
                                {&itemLines->outputs, set.outputs.size()},
                                {&itemLines->panels, set.panels.size()}}) {
        list->resize(size, number);
      }
    }
  }
  return set;
}

}  // namespace

}  // namespace rc::setbuilder
