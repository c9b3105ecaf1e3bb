#include "RouterControl/tools/setWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/listContainer.h"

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

}  // namespace

std::vector<std::uint8_t> SetWriter::Write(const SetDescription& set) {
  std::vector<formats::ContainerList> lists;
  const auto add = [&lists](const char* name, ListBytes& list) { lists.push_back({name, list.Take()}); };

  ListBytes networkd(18), ip(4);
  for (const Board& b : set.boards) {
    networkd.Next();
    networkd.U16(0, b.number);
    networkd.Text(2, b.name, 8, ' ');
    if (b.byIp) {
      networkd.U8(10, 0);
      networkd.U8(11, 0);
      const auto* a = reinterpret_cast<const std::uint8_t*>(&b.ip);
      for (int i = 0; i < 4; ++i) networkd.U8(12 + i, a[i]);
    } else {
      for (int i = 0; i < 6; ++i) networkd.U8(10 + i, b.mac[i]);
    }
    networkd.U8(16, static_cast<std::uint8_t>(b.type));
    networkd.U8(17, static_cast<std::uint8_t>(b.redundant));
  }
  std::uint16_t boardCount = 0;
  for (const Board& b : set.boards) boardCount = std::max<std::uint16_t>(boardCount, b.number + 1);
  for (std::uint16_t n = 0; n < boardCount; ++n) {
    ip.Next();
    for (const Board& b : set.boards) {
      if (b.number == n) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(&b.ip);
        for (int i = 0; i < 4; ++i) ip.U8(i, a[i]);
      }
    }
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

  ListBytes passwords(8);
  for (const auto& [text, level] : set.passwords) {
    passwords.Next();
    passwords.Text(0, text, 6, '\0');
    passwords.U8(6, level);
  }
  add("password", passwords);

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
  return formats::encodeContainer(lists, false);
}

}  // namespace rc::setbuilder
