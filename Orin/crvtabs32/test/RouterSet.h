#pragma once
// Hand-made lists of a small router system, written field by field from the record
// layouts. Every multi-byte field has bytes that differ from each other and from their
// neighbours, so a wrong swap or offset shows.

#include <map>

#include "Orin/crvtabs32/test/TestFiles.h"

namespace suite::crvtabs::test {

// "networkd": number, name, 6-byte address, type, redundancy.
inline Bytes networkd() {
  return concat({
      {0x01, 0x02},
      name8("FRAME1"),
      {0x0A, 0x0B, 0xC0, 0xA8, 0x01, 0x0F},
      {'E', 'r'},
      {0x03, 0x04},
      name8("PANEL2"),
      {0x1A, 0x1B, 0xC0, 0xA8, 0x01, 0x1F},
      {'N', 'x'},
  });
}

// "sw_descr": SW1 VIDEO, SW1 AUDIO, SW2 VIDEO.
inline Bytes swDescr() {
  // vertical interval, reverse audio, machine control, unread | board, physical level,
  // inputs, outputs, follow level | driver, three-stage | in, out, QL700 off time
  const auto level = [](const char* sw, const char* lv, std::uint8_t n) {
    return concat({name8(sw),
                   name8(lv),
                   {'V', 'R', 'M', 0x00},
                   {0x0A, n, 0x0B, n, 0x00, static_cast<std::uint8_t>(0x40 + n), 0x00,
                    static_cast<std::uint8_t>(0x20 + n), 0x0C, n},
                   {'D', 'T'},
                   {0x0D, n, 0x0E, n, 0x0F, n}});
  };
  return concat({level("SW1", "VIDEO", 1), level("SW1", "AUDIO", 2), level("SW2", "VIDEO", 3)});
}

// "sw_input" / "sw_outpu" records: physical numbers per level (others 0xFFFF).
inline Bytes swInput(const char* name, const std::map<int, std::uint16_t>& physical, char kind = 'P') {
  Bytes record = concat({name8(name), {0xEE, 0xEE, 0xEE, 0xEE}});
  for (int level = 0; level < 96; ++level) {
    const auto found = physical.find(level);
    const std::uint16_t number = found == physical.end() ? 0xFFFF : found->second;
    record.insert(record.end(), {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number),
                                 static_cast<std::uint8_t>(found == physical.end() ? ' ' : kind), 0xEE});
  }
  return record;
}

inline Bytes swOutput(const char* name, const std::map<int, std::uint16_t>& physical) {
  // security board 0x5152, type 'S', password level 0x07
  Bytes record = concat({name8(name), {0xEE, 0xEE, 0xEE, 0xEE}, {0x51, 0x52, 'S', 0x07}});
  for (int level = 0; level < 96; ++level) {
    const auto found = physical.find(level);
    const std::uint16_t number = found == physical.end() ? 0xFFFF : found->second;
    record.insert(record.end(), {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)});
  }
  return record;
}

// "pathdata": count, physical input, logical input, physical output, logical output,
// input level (source), output level (destination), safe input.
inline Bytes pathdata() {
  return concat({
      {0x00, 0x08, 0x00, 0x10, 0x71, 0x72, 0x00, 0x28, 0x73, 0x74, 0x00, 0x01, 0x00, 0x02, 0x75, 0x76},
      {0x00, 0x04, 0x01, 0x00, 0x81, 0x82, 0x02, 0x00, 0x83, 0x84, 0x00, 0x02, 0x00, 0x01, 0x85, 0x86},
  });
}

// "nseqpath": group, line, physical input, logical input, physical output, logical output.
inline Bytes nseqpath() {
  return concat({
      {0x00, 0x00, 0x00, 0x03, 0x00, 0x13, 0x91, 0x92, 0x00, 0x3C, 0x93, 0x94},
      {0x00, 0x00, 0x00, 0x09, 0x00, 0x64, 0xA1, 0xA2, 0x00, 0x46, 0xA3, 0xA4},
  });
}

// "dev_type": VTR (type 7) is a machine, TALLY (type 8) is not.
inline Bytes devTypes() {
  return concat({name8("VTR"), {0x00, 0x07, 0x00, 0x01}, name8("TALLY"), {0x00, 0x08, 0x00, 0x00}});
}

// "dev_spec": VTR1 of device type 7, OTHER of type 0x63; name, board, port, driver type,
// device type, expansion type, address, local device number and the rest.
inline Bytes devSpec() {
  return concat({name8("VTR1"),
                 {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x07, 0x09, 0x0A},
                 {0x11, 0x12, 0x13, 0x14},
                 {0x15, 0x16},
                 {0x21, 0x22, 0x23, 0x24},
                 {0x31, 0x32, 0x33, 0x34, 0x35, 0x36},
                 name8("OTHER"),
                 {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x63, 0x09, 0x0A},
                 {0x11, 0x12, 0x13, 0x14},
                 {0x15, 0x16},
                 {0x21, 0x22, 0x23, 0x24},
                 {0x31, 0x32, 0x33, 0x34, 0x35, 0x36}});
}

inline Bytes routerSet() {
  return container({
      {"networkd", networkd()},
      {"sw_descr", swDescr()},
      {"aud_mode", {'L', 'l', 'R'}},
      {"sw_descr.flg", {'x', 'y', 'z'}},
      {"sw_input",
       concat({swInput("CAM1", {{0, 0x0102}, {1, 0x0304}}), swInput("__G03_00", {{2, 0x0010}}),
               swInput("__G03_01", {{4, 0x0011}}, 'G'), swInput("__G03_05", {{5, 0x0015}}), swInput("__G04_00", {})})},
      {"sw_outpu", concat({swOutput("MON1", {{0, 0x0A0B}}), swOutput("__G03_00", {{1, 0x0030}})})},
      {"tal_depn", {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A}},
      {"tal_rely", {0x21, 0x22, 0x23, 0x24, 0x25, 0x26}},
      {"sb_portp", {0x00, 0x05, 0x02, 0x33, 0x00, 0x05, 0x03, 0x44}},
      {"baudrate", {0x00, 0x05, 0x00, 0x02, 0x00, 0x01, 0xC2, 0x00}},
      {"password", concat({{'1', '2', '3', 0, 0, 0, 0x05, 0}, {'A', 'B', 'C', 'D', 'E', 'F', 0x63, 0}})},
      {"dev_type", devTypes()},
      {"dev_spec", devSpec()},
      {"pathdata", pathdata()},
      {"nseqpath", nseqpath()},
  });
}

}  // namespace suite::crvtabs::test

namespace suite::crvtabs::test {

// A test with the router system above written as a compiled set.
class RouterSetTest : public InstallRootTest {
 protected:
  void SetUp() override {
    InstallRootTest::SetUp();
    path_ = root_ / "Comp" / "ROUTER.cfg";
    writeFile(path_, routerSet());
  }
  std::filesystem::path path_;
};

}  // namespace suite::crvtabs::test
