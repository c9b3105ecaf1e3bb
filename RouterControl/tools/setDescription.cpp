#include "RouterControl/tools/setDescription.h"

#include <arpa/inet.h>

#include <charconv>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace rc::setbuilder {
namespace {

using Fields = std::map<std::string, std::string>;

// Splits "key=value key="quoted value"" into fields.
Fields Split(const std::string& line) {
  Fields fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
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
      if (close == std::string::npos) throw std::runtime_error("unterminated quote");
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t end = line.find_first_of(" \t", i);
      value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    if (!fields.emplace(key, value).second) throw std::runtime_error("\"" + key + "\" given twice");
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
      if (otherwise == "\x01") throw std::runtime_error("\"" + key + "\" is missing");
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
      if (!otherwise) throw std::runtime_error("\"" + key + "\" is missing");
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
      if (!used_.count(k)) rest.emplace_back(k, v);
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
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) throw std::runtime_error("\"" + text + "\" is not an IPv4 address");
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
    if (v[i] > 255) throw std::runtime_error("\"" + text + "\" is not an Ethernet address");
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
std::uint16_t LevelKey(const std::string& key) {
  if (key.size() < 2 || key[0] != 'L') throw std::runtime_error("unknown field \"" + key + "\"");
  return static_cast<std::uint16_t>(Item::ParseNumber(key, key.substr(1), 0, 95));
}

std::uint16_t ByName(const std::string& text, const std::vector<std::string>& names, const char* what) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<std::uint16_t>(i);
  }
  return static_cast<std::uint16_t>(Item::ParseNumber(what, text, 0, 0xFFFE));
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
    if (item.Has("ip")) b.ip = Address(item.Text("ip", 15));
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
    l.inputs = static_cast<std::uint16_t>(item.Number("inputs", 0, 0xFFFF));
    l.outputs = static_cast<std::uint16_t>(item.Number("outputs", 0, 0xFFFF));
    l.follow = static_cast<std::uint16_t>(item.Number("follow", 0, 0xFFFF, static_cast<long>(set.levels.size())));
    l.driver = item.Letter("driver", 'B');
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
      in.levels[LevelKey(key)] = e;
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
      out.levels[LevelKey(key)] = static_cast<std::uint16_t>(Item::ParseNumber(key, value, 0, 0xFFFE));
    }
    outputNames.push_back(out.name);
    set.outputs.push_back(out);
    return;
  } else if (kind == "exclude") {
    set.exclusions.push_back({ByName(item.Text("input", 8), inputNames, "input"),
                              ByName(item.Text("output", 8), outputNames, "output")});
  } else if (kind == "tieline") {
    std::array<std::uint16_t, 8> g{};
    const char* keys[] = {"count", "physical-input", "logical-input", "physical-output", "logical-output",
                          "from",  "to",             "safe"};
    for (int i = 0; i < 8; ++i) {
      g[i] = static_cast<std::uint16_t>(item.Number(keys[i], 0, 0xFFFF, i == 7 ? std::optional<long>(0xFFFF)
                                                                                : std::nullopt));
    }
    set.tieLines.push_back(g);
  } else if (kind == "password") {
    set.passwords.emplace_back(item.Text("text", 6), static_cast<std::uint8_t>(item.Number("level", 0, 255)));
  } else if (kind == "timestd") {
    TimeStandard t;
    t.board = static_cast<std::uint16_t>(item.Number("board", 0, 0xFFFE));
    t.zone = item.Text("zone", 7);
    t.minutes = static_cast<std::uint16_t>(item.Number("minutes", 0, 1440));
    if (item.Has("start")) Date3(item.Text("start", 8), t.dst.data());
    if (item.Has("stop")) Date3(item.Text("stop", 8), t.dst.data() + 3);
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

}  // namespace

std::optional<SetDescription> SetDescription::Parse(const std::string& text, std::string* error) {
  SetDescription set;
  std::vector<std::string> inputNames, outputNames;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    try {
      Item item(Split(line.substr(line.find(kind) + kind.size())));
      rc::setbuilder::Parse(set, kind, item, inputNames, outputNames);
    } catch (const std::exception& e) {
      if (error) *error = "line " + std::to_string(number) + ": " + e.what();
      return std::nullopt;
    }
  }
  return set;
}

}  // namespace rc::setbuilder
