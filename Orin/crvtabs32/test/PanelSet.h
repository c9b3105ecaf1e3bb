#pragma once
// Hand-made control panels, panel models and panel sets, written field by field from
// the record layouts with distinct bytes per field.

#include <string>

#include "Orin/crvtabs32/test/TestFiles.h"

namespace suite::crvtabs::test {

// "cp_info": name, mnemonic length, category length, categories, model (hex), level
// length, input and output category names.
inline const char* const kCpInfo =
    "5\r\n"
    "KP8 8 8 2 1A2B 8 INCAT none\r\n"
    "KP4 4 4 2 3c4d 4 none OUTCAT\r\n"
    "SERIAL 4 4 1 EEEE 4 none none\r\n"
    "BIG 8 8 21 5E6F 8 none none\r\n"
    "TWENTY 8 8 20 7A7B 8 none none\r\n";

// "cp_spec0": unread word, name, board, port, address, model, expansion model, password
// level, unread byte, input, output, level, sequence and override set names, 8 unread.
inline Bytes panel(const char* name, std::uint16_t model, const char* in, const char* out, const char* lev,
                   std::uint8_t n) {
  return concat({{0xE1, 0xE2},
                 name8(name),
                 {0x01, n, 0x03, n},
                 {0x05, 0x06, 0x07, n},
                 be16(model),
                 {0x09, n},
                 {static_cast<std::uint8_t>(0x40 + n), 0xEE},
                 name8(in),
                 name8(out),
                 name8(lev),
                 name8("SEQ" + std::to_string(n)),
                 name8("OVR" + std::to_string(n)),
                 Bytes(8, 0xEE)});
}

inline Bytes panels() {
  return concat({
      panel("DESK1", 0x1A2B, "CAMS", "MONS", "LEVS", 1),
      panel("desk2", 0x3C4D, "cams", "MONS4", "LEV4", 2),
      panel("UNKNOWN", 0x9999, "NOLIST", "", "", 3),
      panel("SERIAL", 0xEEEE, "SER", "", "", 4),
      panel("SER2", 0xEEEE, "SER2", "", "", 5),
      panel("BIG", 0x5E6F, "BIG", "", "", 6),
      panel("TWENTY", 0x7A7B, "TWENTY", "", "", 7),
  });
}

// 8-character category record: name, first entry, entries.
inline Bytes category8(const char* name, std::uint16_t first, std::uint16_t count) {
  return concat({name8(name), be16(first), be16(count)});
}

// 8-character entry record: entry number, I/O name, mnemonic, I/O number.
inline Bytes entry8(std::uint16_t number, const char* io, const char* mnemonic, std::uint16_t logical) {
  return concat({be16(number), name8(io), name8(mnemonic), be16(logical)});
}

// The input set "CAMS" as the set file holds it: two categories and a closing record
// whose count must never be added, then three entries.
inline Bytes camsSet(const char* firstMnemonic = "Cam-One") {
  return concat({category8("CAMERAS", 0, 2), category8("VTRS", 2, 1), category8("", 0xFFFF, 9),
                 entry8(0x0101, "CAM1", firstMnemonic, 0x0011), entry8(0x0202, "CAM2", "Cam-Two", 0x0022),
                 entry8(0x0303, "VTR1", "Vtr-One", 0x0011)});
}

// The output set "MONS": one category in use, one marked unused, the closing record.
inline Bytes monsSet() {
  return concat({category8("MONITORS", 0, 2), category8("UNUSED", 0, 0xFFFF), category8("", 0, 0),
                 entry8(0x0A01, "MON1", "Mon-A", 0x0031), entry8(0x0A02, "MON2", "Mon-B", 0x0032)});
}

// 21 category records: "CAMERAS" with two entries, "EMPTY" with none, the rest unused.
inline Bytes wideSet() {
  Bytes bytes = concat({category8("CAMERAS", 0, 2), category8("EMPTY", 2, 0)});
  for (int i = 2; i < 21; ++i) {
    bytes = concat({bytes, category8("", 0, 0xFFFF)});
  }
  return concat({bytes, entry8(0x0101, "CAM1", "Cam-One", 0x0011), entry8(0x0202, "CAM2", "Cam-Two", 0x0022)});
}

inline Bytes twentySet() {
  Bytes bytes;
  for (int i = 0; i < 21; ++i) {
    bytes = concat({bytes, category8("", 0, 0)});
  }
  return bytes;
}

// "MONS.lst": the level set name and button number of each entry of "MONS".
inline Bytes monsLevels() {
  return concat({name8("LEVS"), {0x00, 0x21, 0xEE, 0xEE}, name8(" L2"), {0x00, 0x22, 0xEE, 0xEE}});
}

// The level set "LEVS" with its flags list, and "LEV4" of 4-character mnemonics.
inline Bytes levsSet() {
  return concat({name8("VIDEO"), {0x00, 0x01}, name8("AUDIO"), {0x01, 0x02}});
}
inline Bytes levsFlags() {
  return {1, 0, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE};
}
inline Bytes lev4Set() {
  return concat({name8("VID", 4), {0x00, 0x03}, name8("AUD", 4), {0x00, 0x04}});
}

inline Bytes panelSet() {
  return container({
      {"cp_spec0", panels()},
      {"CAMS", camsSet()},
      {"MONS", monsSet()},
      {"MONS.lst", monsLevels()},
      {"LEVS", levsSet()},
      {"LEVS.FLG", levsFlags()},
      {"LEV4", lev4Set()},
      {"ORPHAN", concat({name8("LONGNAME"), {0x00, 0x05}})},
      {"ORPHAN4", concat({name8("ABCD", 4), {0x00, 0x06}})},
      {"SER", category8("", 0, 0)},
      {"SER2",
       concat({name8("A", 4), be16(0), be16(0), name8("B", 4), be16(0), be16(0), name8("", 4), be16(0), be16(0)})},
      {"BIG", category8("", 0, 0)},
      {"TWENTY", twentySet()},
      {"WIDE", wideSet()},
      {"WIDE.lst", concat({name8("LEVS"), {0x00, 0x31, 0xEE, 0xEE}, name8("LEV4"), {0x00, 0x32, 0xEE, 0xEE}})},
      {"WIDE3", wideSet()},
      {"WIDE3.ls3", concat({name8("THREE"), {0x00, 0x33, 0xEE, 0xEE}, name8("THREE"), {0x00, 0x34, 0xEE, 0xEE}})},
  });
}

// A test with the installation's "cp_info" and the panel set above as a compiled set.
class PanelSetTest : public InstallRootTest {
 protected:
  void SetUp() override {
    InstallRootTest::SetUp();
    const std::string info = kCpInfo;
    writeFile(root_ / "Config" / "Common" / "cp_info", Bytes(info.begin(), info.end()));
    path_ = root_ / "Comp" / "PANELS.cfg";
    writeFile(path_, panelSet());
  }
  std::filesystem::path path_;
};

}  // namespace suite::crvtabs::test
