#include "formats/setbuilder/setWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/listContainer.h"
#include "formats/littleEndian.h"
#include "formats/setLists.h"

namespace rc::setbuilder {
namespace {

// One list being built: records appended back to back.
class ListBytes {
 public:
  explicit ListBytes(std::size_t recordSize) : recordSize_(recordSize) {}

  // Starts a new zeroed record.
  void Next() {
    base_ = bytes_.size();
    bytes_.resize(base_ + recordSize_, 0);
  }
  void U8(std::size_t at, std::uint8_t v) { bytes_[base_ + at] = v; }
  void U16(std::size_t at, std::uint16_t v) { formats::writeBigEndian16(&bytes_[base_ + at], v); }
  void U32(std::size_t at, std::uint32_t v) { formats::writeBigEndian32(&bytes_[base_ + at], v); }
  void Mask(std::size_t at, const LevelMask& mask) {
    for (std::size_t i = 0; i < mask.size(); ++i) U8(at + i, mask[i]);
  }
  // Text of 8 characters with the two characters of each pair exchanged.
  void PairSwapped(std::size_t at, std::string_view text, std::size_t width) {
    Text(at, text, width, ' ');
    for (std::size_t i = 0; i + 1 < width; i += 2) std::swap(bytes_[base_ + at + i], bytes_[base_ + at + i + 1]);
  }
  void Text(std::size_t at, std::string_view text, std::size_t width, char pad) {
    for (std::size_t i = 0; i < width; ++i) {
      bytes_[base_ + at + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : pad);
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::size_t recordSize_;
  std::size_t base_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// The CRC-32 of the board's images: most significant bit first over the generator
// 0xEDB88320 as it stands, seed 0, no final XOR.
std::uint32_t CardCrc(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0xEDB88320u : crc << 1;
  }
  return crc;
}

// The lists of the panel sets: serial sets of one u16 a button; _8 and Cp7100 sets with
// their category table and 20-byte buttons; level sets with their flag lists; the
// level-set names lists of output sets; override and sequence sets.
void AddPanelSets(const SetDescription& set, std::vector<formats::ContainerList>& lists) {
  const auto add = [&lists](const std::string& name, ListBytes& list) { lists.push_back({name, list.Take()}); };
  for (const SetList& s : set.setLists) {
    if (s.format == SetList::SERIAL) {
      ListBytes list(2);
      for (std::uint16_t v : s.values) list.Next(), list.U16(0, v);
      add(s.name, list);
      continue;
    }
    const bool eight = s.format == SetList::EIGHT;
    const std::size_t slot = eight ? 8 : 12;
    ListBytes table(slot * ((s.wide ? 98 : 20) + 1));
    table.Next();
    for (std::size_t i = 0; i < s.categories.size(); ++i) {
      const SetCategory& c = s.categories[i];
      if (eight) {
        table.PairSwapped(slot * i, c.mnemonic, 4);
      } else {
        table.Text(slot * i, c.mnemonic, 8, ' ');
      }
      table.U16(slot * i + slot - 4, c.start);
      table.U16(slot * i + slot - 2, c.count);
    }
    // Bytes 2 to 9 of a button name the logical input or output it stands for, as the PC's set
    // components read them: a set that a panel uses as its output set names outputs, any
    // other inputs.
    bool outputSet = false;
    for (const Panel& p : set.panels) outputSet = outputSet || p.output == s.name;
    ListBytes buttons(20);
    for (const SetButton& b : s.buttons) {
      buttons.Next();
      buttons.U16(0, b.word);
      if (outputSet && b.logical < set.outputs.size()) {
        buttons.Text(2, set.outputs[b.logical].name, 8, ' ');
      } else if (!outputSet && b.logical < set.inputs.size()) {
        buttons.Text(2, set.inputs[b.logical].name, 8, ' ');
      }
      if (eight) {
        buttons.PairSwapped(10, b.name, 8);
      } else {
        buttons.Text(10, b.name, 8, ' ');
      }
      buttons.U16(18, b.logical);
    }
    std::vector<std::uint8_t> bytes = table.Take();
    const std::vector<std::uint8_t> entries = buttons.Take();
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    lists.push_back({s.name, std::move(bytes)});
  }
  for (const LevelSet& l : set.levelSets) {
    const std::size_t mnemonic = l.longForm ? 8 : 4;
    ListBytes keys(mnemonic + 2), flags(4);
    for (const LevelKey& k : l.keys) {
      keys.Next();
      keys.Text(0, k.mnemonic, mnemonic, ' ');
      keys.U16(mnemonic, k.level);
      flags.Next();
      flags.U8(0, k.breakaway ? 1 : 0);
      flags.U8(1, k.sw ? 1 : 0);
    }
    add(l.name, keys);
    if (l.flags)
      add(l.name + ".flg", flags);
  }
  for (const ButtonLevels& b : set.buttonLevels) {
    ListBytes names(12);
    for (const auto& [levels, expansion] : b.buttons) {
      names.Next();
      names.Text(0, levels, 8, ' ');
      names.U16(8, expansion);
    }
    add(b.set + ".lst", names);
  }
  for (const OverrideList& o : set.overrideLists) {
    const std::size_t mnemonic = o.longForm ? 8 : 4;
    ListBytes list(mnemonic + 16);
    for (const Override& e : o.overrides) {
      list.Next();
      list.Text(0, e.mnemonic, mnemonic, ' ');
      list.U16(mnemonic, e.source);
      list.Mask(mnemonic + 2, e.levels);
    }
    add(o.name, list);
  }
  for (const SequenceList& s : set.sequenceLists) {
    const std::size_t mnemonic = s.form == SequenceList::SHORT ? 4 : 8;
    const std::size_t takes = s.form == SequenceList::WIDE ? 100 : 25;
    const std::size_t sources = mnemonic + 2, destinations = sources + 2 * takes, masks = destinations + 2 * takes;
    ListBytes list(masks + 12 * takes);
    for (const Sequence& q : s.sequences) {
      list.Next();
      list.Text(0, q.mnemonic, mnemonic, ' ');
      list.U16(mnemonic, static_cast<std::uint16_t>(q.takes.size()));
      for (std::size_t t = 0; t < q.takes.size(); ++t) {
        list.U16(sources + 2 * t, q.takes[t].source);
        list.U16(destinations + 2 * t, q.takes[t].destination);
        list.Mask(masks + 12 * t, q.takes[t].levels);
      }
    }
    add(s.name, list);
  }
}

// The master-control lists, written only for a set with master-control channels.
void AddMasterControl(const SetDescription& set, std::vector<formats::ContainerList>& lists) {
  if (set.mcsChannels.empty())
    return;
  const auto add = [&lists](const std::string& name, ListBytes& list) { lists.push_back({name, list.Take()}); };
  ListBytes channels(46);
  for (const McsChannel& c : set.mcsChannels) {
    channels.Next();
    channels.Text(0, c.name, 8, ' ');
    for (std::size_t b = 0; b < c.boards.size(); ++b) channels.U16(8 + 2 * b, c.boards[b]);
    channels.U16(16, c.endTransition);
    for (std::size_t d = 0; d < c.durations.size(); ++d) channels.U16(18 + 2 * d, c.durations[d]);
    channels.U16(28, c.keyStyles);
    channels.U16(30, c.audioConfiguration);
    channels.U16(40, c.presetSelect);
    channels.U16(42, c.sameBackground);
  }
  add("mcs_desc", channels);
  ListBytes systems(50);
  for (const McsSystem& s : set.mcsSystems) {
    systems.Next();
    systems.U16(0, s.channel);
    std::size_t at = 2;
    for (const std::string* name :
         {&s.videoTable, &s.audioTable, &s.machineTable, &s.inputSet, &s.outputSet, &s.levelSet}) {
      systems.Text(at, *name, 8, ' ');
      at += 8;
    }
  }
  add("mcs_syst", systems);
  ListBytes delegations(32);
  for (const McsDelegation& d : set.mcsDelegations) {
    delegations.Next();
    delegations.U16(0, d.board);
    for (std::size_t k = 0; k < d.channels.size(); ++k) delegations.U16(2 + 2 * k, d.channels[k]);
  }
  add("sys_delg", delegations);
  ListBytes defaults(20);
  for (const McsPanelDefault& d : set.mcsPanelDefaults) {
    defaults.Next();
    defaults.U16(0, d.board);
    defaults.U16(2, d.channel);
    for (std::size_t b = 0; b < d.buttons.size(); ++b) defaults.U16(4 + 2 * b, d.buttons[b]);
  }
  add("mcs_cpdc", defaults);
  for (const McsLevelSet& l : set.mcsLevelSets) {
    ListBytes levels(28);
    levels.Next();
    for (std::size_t i = 0; i < 7; ++i) {
      levels.U16(2 * i, l.external[i]);
      levels.U16(14 + 2 * i, l.internal[i]);
    }
    add(l.name, levels);
  }
  for (const McsInputSet& s : set.mcsInputSets) {
    // Twenty category records of 12 bytes; one the set leaves out has no entries.
    ListBytes table(240);
    table.Next();
    for (std::size_t c = 0; c < 20; ++c) {
      const bool given = c < s.categories.size() && s.categories[c].count > 0;
      table.Text(12 * c, given ? s.categories[c].mnemonic : "", 8, ' ');
      table.U16(12 * c + 8, given ? s.categories[c].start : 0);
      table.U16(12 * c + 10, given ? s.categories[c].count : 0xFFFF);
    }
    ListBytes entries(38);
    for (const McsEntry& e : s.entries) {
      entries.Next();
      entries.U16(0, e.selection);
      entries.Text(2, e.alias, 8, ' ');
      for (std::size_t i = 0; i < 7; ++i) {
        entries.U16(10 + 2 * i, e.internal[i]);
        entries.U16(24 + 2 * i, e.input[i]);
      }
    }
    std::vector<std::uint8_t> bytes = table.Take();
    const std::vector<std::uint8_t> rest = entries.Take();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    lists.push_back({s.name, std::move(bytes)});
  }
}

}  // namespace

std::vector<std::uint8_t> SetWriter::Write(const SetDescription& set) {
  return formats::encodeContainer(Lists(set), false);
}

std::vector<formats::ContainerList> SetWriter::Lists(const SetDescription& set) {
  std::vector<formats::ContainerList> lists;
  const auto add = [&lists](const char* name, ListBytes& list) { lists.push_back({name, list.Take()}); };

  // The network description is indexed by board number: element n describes board n. A number
  // the description leaves out gets an element of its own with a blank name and type.
  ListBytes networkd(18), ip(4);
  std::uint16_t boardCount = 0;
  for (const Board& b : set.boards) boardCount = std::max<std::uint16_t>(boardCount, b.number + 1);
  for (std::uint16_t n = 0; n < boardCount; ++n) {
    const auto found =
        std::find_if(set.boards.begin(), set.boards.end(), [n](const Board& b) { return b.number == n; });
    networkd.Next();
    ip.Next();
    networkd.U16(0, n);
    if (found == set.boards.end()) {
      networkd.Text(2, "", 8, ' ');
      networkd.U8(16, ' ');
      networkd.U8(17, ' ');
      continue;
    }
    const Board& b = *found;
    networkd.Text(2, b.name, 8, ' ');
    const auto* a = reinterpret_cast<const std::uint8_t*>(&b.ip);
    if (b.byIp) {
      networkd.U8(10, 0);
      networkd.U8(11, 0);
      for (int i = 0; i < 4; ++i) networkd.U8(12 + i, a[i]);
    } else {
      for (int i = 0; i < 6; ++i) networkd.U8(10 + i, b.mac[i]);
    }
    networkd.U8(16, static_cast<std::uint8_t>(b.type));
    networkd.U8(17, static_cast<std::uint8_t>(b.redundant));
    for (int i = 0; i < 4; ++i) ip.U8(i, a[i]);
  }
  add("networkd", networkd);
  add("ip", ip);

  ListBytes descr(38), audio(1), flags(1);
  for (const Level& l : set.levels) {
    descr.Next();
    descr.Text(0, l.switcher, 8, ' ');
    descr.Text(8, l.name, 8, ' ');
    descr.U8(16, static_cast<std::uint8_t>(l.v));
    descr.U8(17, static_cast<std::uint8_t>(l.r));
    descr.U8(18, static_cast<std::uint8_t>(l.m));
    descr.U16(20, l.board);
    descr.U16(22, l.physical);
    descr.U16(24, l.inputs);
    descr.U16(26, l.outputs);
    descr.U16(28, l.follow);
    descr.U8(30, static_cast<std::uint8_t>(l.driver));
    descr.U16(32, l.option1);
    descr.U16(34, l.option2);
    descr.U16(36, l.offTime);
    audio.Next();
    audio.U8(0, static_cast<std::uint8_t>(l.audio));
    flags.Next();
    flags.U8(0, static_cast<std::uint8_t>(l.flag));
  }
  add("sw_descr", descr);
  add("aud_mode", audio);
  add("sw_descr.flg", flags);

  ListBytes inputs(396);
  for (const Input& in : set.inputs) {
    inputs.Next();
    inputs.Text(0, in.name, 8, ' ');
    for (std::uint16_t level = 0; level < 96; ++level) {
      const auto found = in.levels.find(level);
      const Entry e = found == in.levels.end() ? Entry{} : found->second;
      inputs.U16(12 + 4 * level, e.value);
      inputs.U8(14 + 4 * level, static_cast<std::uint8_t>(e.type));
    }
  }
  add("sw_input", inputs);

  ListBytes outputs(208);
  for (const Output& out : set.outputs) {
    outputs.Next();
    outputs.Text(0, out.name, 8, ' ');
    outputs.U16(12, out.security);
    outputs.U8(14, static_cast<std::uint8_t>(out.type));
    outputs.U8(15, out.password);
    for (std::uint16_t level = 0; level < 96; ++level) {
      const auto found = out.levels.find(level);
      outputs.U16(16 + 2 * level, found == out.levels.end() ? 0xFFFF : found->second);
    }
  }
  add("sw_outpu", outputs);

  auto exclusions = set.exclusions;
  std::stable_sort(exclusions.begin(), exclusions.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
  ListBytes exclusin(4);
  for (const auto& pair : exclusions) {
    exclusin.Next();
    exclusin.U16(0, pair[0]);
    exclusin.U16(2, pair[1]);
  }
  add("exclusin", exclusin);

  using PasswordRecord = formats::setlists::Password;
  ListBytes passwords(PasswordRecord::kSize);
  for (const auto& [text, level] : set.passwords) {
    passwords.Next();
    passwords.Text(PasswordRecord::kText, text, PasswordRecord::kTextLength, '\0');
    passwords.U8(PasswordRecord::kLevel, level);
  }
  add(PasswordRecord::kList, passwords);

  ListBytes timestd(270);
  for (const TimeStandard& t : set.timeStandards) {
    timestd.Next();
    timestd.U16(0, t.board);
    timestd.Text(2, t.zone, 8, '\0');
    timestd.U16(10, t.minutes);
    for (int i = 0; i < 6; ++i) timestd.U8(12 + i, t.dst[i]);
    timestd.Text(18, t.ntpName, 66, '\0');
    timestd.Text(84, t.ntpAddr, 18, '\0');
    timestd.Text(102, t.tcrName, 66, '\0');
    timestd.Text(168, t.tcrAddr, 18, '\0');
    timestd.Text(186, t.rtcName, 66, '\0');
    timestd.Text(252, t.rtcAddr, 18, '\0');
  }
  add("timestd", timestd);

  ListBytes videoref(4);
  const auto reference = set.videoReference.value_or(std::array<std::int16_t, 2>{0, 2});
  videoref.Next();
  videoref.U16(0, static_cast<std::uint16_t>(reference[0]));
  videoref.U16(2, static_cast<std::uint16_t>(reference[1]));
  add("videoref", videoref);

  ListBytes version(43);
  version.Next();
  version.Text(0, set.date, 24, '\0');
  version.Text(26, set.name, 8, ' ');
  add("testlist", version);

  ListBytes relays(6), depends(10), paths(16);
  for (const auto& r : set.tallyRelays) {
    relays.Next();
    for (int i = 0; i < 3; ++i) relays.U16(2 * i, r[i]);
  }
  for (const auto& d : set.tallyDepends) {
    depends.Next();
    for (int i = 0; i < 5; ++i) depends.U16(2 * i, d[i]);
  }
  for (const auto& g : set.tieLines) {
    paths.Next();
    for (int i = 0; i < 8; ++i) paths.U16(2 * i, g[i]);
  }
  add("tal_rely", relays);
  add("tal_depn", depends);
  add("pathdata", paths);
  if (!set.movedTieLines.empty()) {
    ListBytes moved(12);
    for (const auto& line : set.movedTieLines) {
      moved.Next();
      for (int i = 0; i < 6; ++i) moved.U16(2 * i, line[i]);
    }
    add("nseqpath", moved);
  }
  ListBytes panels(72);
  for (const Panel& p : set.panels) {
    panels.Next();
    panels.U16(0, p.number);
    panels.Text(2, p.name, 8, ' ');
    panels.U16(10, p.board);
    panels.U16(12, p.port);
    panels.U32(14, static_cast<std::uint32_t>(p.id));
    panels.U16(18, p.model);
    panels.U16(20, 0xFFFF);
    panels.U8(22, p.password);
    panels.U8(23, ' ');
    // Set names are NUL padded, so that a panel without a set has an empty name.
    panels.Text(24, p.input, 8, '\0');
    panels.Text(32, p.output, 8, '\0');
    panels.Text(40, p.levels, 8, '\0');
    panels.Text(48, p.sequences, 8, '\0');
    panels.Text(56, p.overrides, 8, '\0');
  }
  add("cp_spec0", panels);
  if (!set.panelModelsWithoutSets.empty()) {
    ListBytes types(6);
    for (const std::uint16_t model : set.panelModelsWithoutSets) {
      types.Next();
      types.U16(0, model);
      types.U16(2, 1);  // panels of this model need no input set
    }
    add("cp_type.exp", types);
  }

  // Serial ports, in two lists of the same ports: "sbprtnew" (board, port, the board's
  // protocol code) as the boards read it, and "sb_portp" (board, port, the protocol's number)
  // as the PC's tables read it; "baudrate" (board, port, baud rate). No port at all leaves the
  // lists out.
  if (!set.serialPorts.empty()) {
    ListBytes protocols(4), numbers(4), bauds(8);
    for (const SerialPort& s : set.serialPorts) {
      protocols.Next();
      protocols.U16(0, s.board);
      protocols.U8(2, static_cast<std::uint8_t>(s.port));
      protocols.U8(3, static_cast<std::uint8_t>(s.protocol));
      numbers.Next();
      numbers.U16(0, s.board);
      numbers.U8(2, static_cast<std::uint8_t>(s.port));
      numbers.U8(3, s.number);
      bauds.Next();
      bauds.U16(0, s.board);
      bauds.U16(2, s.port);
      bauds.U32(4, s.baud);
    }
    add("sbprtnew", protocols);
    add("sb_portp", numbers);
    add("baudrate", bauds);
    // "protonew": per protocol the name of its program list (8 characters, an unread
    // byte, the protocol code).
    ListBytes programs(10);
    std::string named;
    for (const SerialPort& s : set.serialPorts) {
      if (s.program.empty() || named.find(s.protocol) != std::string::npos)
        continue;
      named += s.protocol;
      programs.Next();
      programs.Text(0, s.program, 8, ' ');
      programs.U8(9, static_cast<std::uint8_t>(s.protocol));
    }
    if (!named.empty())
      add("protonew", programs);
  }

  for (const CardImage& c : set.cardImages) lists.push_back({c.list, CardImageBytes(c)});
  // The programs read whole, and "protocol": per protocol number the program list of its
  // ports (9 characters, zero-padded, then the number), for the PC's per-board lists.
  for (const CardFile& c : set.cardFiles) lists.push_back({c.list, c.bytes});
  if (!set.cardFiles.empty()) {
    ListBytes programs(10);
    std::vector<std::uint8_t> named;
    for (const SerialPort& s : set.serialPorts) {
      const bool carried = std::any_of(set.cardFiles.begin(), set.cardFiles.end(),
                                       [&](const CardFile& c) { return !s.program.empty() && c.list == s.program; });
      if (!carried || std::find(named.begin(), named.end(), s.number) != named.end())
        continue;
      named.push_back(s.number);
      programs.Next();
      programs.Text(0, s.program, 9, '\0');
      programs.U8(9, s.number);
    }
    if (!named.empty())
      add("protocol", programs);
  }

  ListBytes machines(34), types(12);
  for (const Machine& m : set.machines) {
    machines.Next();
    machines.Text(0, m.name, 8, ' ');
    machines.U16(8, m.board);
    machines.U16(10, m.port);
    machines.U16(12, m.driver);
    machines.U16(14, m.device);
    machines.U16(16, m.expansion);
    machines.U32(18, m.address);
    machines.U16(22, m.local);
    machines.U32(24, m.groups);
    machines.U16(28, m.input);
    machines.U16(30, m.output);
    machines.U16(32, m.preroll);
  }
  for (const MachineType& t : set.machineTypes) {
    types.Next();
    types.Text(0, t.name, 8, ' ');
    types.U16(8, t.number);
    types.U16(10, t.flag);
  }
  add("dev_spec", machines);
  add("dev_type", types);
  AddPanelSets(set, lists);
  AddMasterControl(set, lists);
  return lists;
}

std::uint32_t SetWriter::ImageCrc(const std::uint8_t* bytes, std::size_t count) {
  return CardCrc(bytes, count);
}

std::vector<std::uint8_t> SetWriter::CardImageBytes(const CardImage& image) {
  std::vector<std::uint8_t> bytes(kCardRecordBytes + image.bytes, 0);
  std::uint8_t* data = bytes.data() + kCardRecordBytes;
  for (std::uint32_t i = 0; i < image.bytes; ++i) data[i] = static_cast<std::uint8_t>(image.seed + i * 7);
  formats::writeLittleEndian32(bytes.data(), CardCrc(data, image.bytes));
  formats::writeLittleEndian32(bytes.data() + 4, image.bytes);
  const auto text = [&](std::size_t at, const std::string& value, std::size_t width) {
    std::memcpy(bytes.data() + at, value.data(), std::min(value.size(), width - 1));
  };
  text(8, image.type, 9);
  text(17, image.name, 66);
  text(83, image.text, 17);
  return bytes;
}

}  // namespace rc::setbuilder
