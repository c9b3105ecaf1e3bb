#pragma once
// A compiled set holding every list that the configuration server's tables read: the
// router system of RouterSet.h with two switchers of three levels and a tie-line group,
// the panels and panel sets of PanelSet.h with a model of mnemonic length 6, and the
// master-control lists. With its "cp_info" and a "CPIO.CFG" holding a newer "CAMS".

#include <string>

#include "Orin/crvtabs32/test/PanelSet.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs::test {

// The models of PanelSet.h and "SIX", whose mnemonics are 6 characters long.
inline const char* const kTableSetCpInfo =
    "6\r\n"
    "KP8 8 8 2 1A2B 8 INCAT none\r\n"
    "KP4 4 4 2 3c4d 4 none OUTCAT\r\n"
    "SERIAL 4 4 1 EEEE 4 none none\r\n"
    "BIG 8 8 21 5E6F 8 none none\r\n"
    "TWENTY 8 8 20 7A7B 8 none none\r\n"
    "SIX 6 8 2 6A6B 6 none none\r\n";

// SW1: VID, AUD1, AUD2 and SW2: VIDEO, AUDIO, DATA; level n on board 0x0A0n.
inline Bytes twoSwitchers() {
  const auto level = [](const char* sw, const char* lv, std::uint8_t n) {
    return concat({name8(sw),
                   name8(lv),
                   {'V', 'R', 'M', 0x00},
                   {0x0A, n, 0x0B, n, 0x00, static_cast<std::uint8_t>(0x40 + n), 0x00,
                    static_cast<std::uint8_t>(0x20 + n), 0x0C, n},
                   {'D', 'T'},
                   {0x0D, n, 0x0E, n, 0x0F, n}});
  };
  return concat({level("SW1", "VID", 0), level("SW1", "AUD1", 1), level("SW1", "AUD2", 2), level("SW2", "VIDEO", 3),
                 level("SW2", "AUDIO", 4), level("SW2", "DATA", 5)});
}

// 20 categories: "NEWS" with 2 inputs, one marked unused (0xFFFF), "PROMOS" with 1, the
// rest empty; then three inputs: selection, alias, internal mark and input per level.
inline Bytes masterInputSet() {
  Bytes bytes = concat({category8("NEWS", 0, 2), category8("UNUSED", 0, 0xFFFF), category8(" PROMOS", 2, 1)});
  for (int i = 3; i < 20; ++i) bytes = concat({bytes, category8("", 0, 0)});
  const char* aliases[] = {"AB", "", "SRC3"};
  for (std::uint8_t n = 0; n < 3; ++n) {
    bytes = concat({bytes,
                    {0x50, n},
                    name8(aliases[n]),
                    {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                    {0x60, n, 0x61, n, 0x62, n, 0x63, n, 0x64, n, 0x65, n, 0x66, n}});
  }
  return bytes;
}

// Big-endian words 0x<hi><n>, 0x<hi+1><n>, ...
inline Bytes words(std::uint8_t hi, std::uint8_t n, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(hi + i), n});
  return bytes;
}

inline Bytes tableSet() {
  return container({
      {"networkd", networkd()},
      {"sw_descr", twoSwitchers()},
      {"aud_mode", {'L', 'l', 'R', 'r', 'S', 's'}},
      {"sw_descr.flg", {'u', 'v', 'w', 'x', 'y', 'z'}},
      {"sw_input", concat({swInput("CAM1", {{0, 0x0102}, {1, 0x0304}}), swInput("__G02_00", {{0, 0x0010}}),
                           swInput("__G02_01", {{3, 0x0011}}, 'G'), swInput("__G02_05", {{5, 0x0015}}),
                           swInput("VTR1", {{2, 0x0201}}, 'I'), swInput("ODD", {{2, 0x0202}}, 'X')})},
      {"sw_outpu", concat({swOutput("MON1", {{0, 0x0A0B}}), swOutput("PGM", {{1, 0x0B0C}}),
                           swOutput("__G02_00", {{1, 0x0030}}), swOutput("__G02_01", {{4, 0x0031}})})},
      {"tal_depn", {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A}},
      {"tal_rely", {0x21, 0x22, 0x23, 0x24, 0x25, 0x26}},
      {"sb_portp", {0x00, 0x05, 0x02, 0x33, 0x00, 0x05, 0x03, 0x44}},
      {"baudrate", {0x00, 0x05, 0x00, 0x02, 0x00, 0x01, 0xC2, 0x00}},
      {"password", concat({{'1', '2', '3', ' ', ' ', ' ', 0x05, 0}, {'A', 'B', 0x00, 'D', 'E', 'F', 0x63, 0}})},
      {"dev_type", devTypes()},
      {"dev_spec", devSpec()},
      {"pathdata", pathdata()},
      {"nseqpath", nseqpath()},
      {"cp_spec0", concat({panels(), panel("DESK6", 0x6A6B, "CAMS", "MONS", "LEV6", 8)})},
      {"CAMS", camsSet()},
      {"MONS", monsSet()},
      {"MONS.lst", monsLevels()},
      {"LEVS", levsSet()},
      {"LEVS.FLG", levsFlags()},
      {"LEV4", lev4Set()},
      {"LEV6", concat({name8("LEVEL6", 6), {0x00, 0x05}})},
      {"MONS4", concat({name8("MONA", 4), be16(0), be16(1), name8("MONB", 4), be16(1), be16(0), name8("", 4), be16(0),
                        be16(0), be16(0x0A01), name8("MON1"), name8("Mon-", 4), be16(0x0031)})},
      {"SER", category8("", 0, 0)},
      {"MCIN", masterInputSet()},
      {"MCSHORT", category8("A", 0, 1)},
      {"MCLEV", concat({words(0x10, 1, 7), words(0x20, 1, 7), words(0x10, 2, 7), words(0x20, 2, 7)})},
      {"mcs_syst",
       concat({{0x00, 0x07}, name8("AB"), name8(""), name8("MCTBL"), name8(" IN"), name8("OUT"), name8("LEVSET")})},
      {"mcs_cpdc", words(0x30, 1, 10)},
      {"mcs_desc",
       concat({name8("MCR1"), words(0x40, 1, 18), {0xEE, 0xEE}, name8(" MCR2"), words(0x40, 2, 18), {0xEE, 0xEE}})},
      {"sys_delg", words(0x70, 1, 16)},
  });
}

// "CPIO.CFG": the newer copy of the input set "CAMS".
inline Bytes cpioSet() {
  return container({{"CAMS", camsSet("Cpio-One")}});
}

}  // namespace suite::crvtabs::test
