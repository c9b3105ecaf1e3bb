#include "Orin/TableModel/enums/EnumerationMapBuilder.h"

#include <cstdio>
#include <iterator>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"

namespace orin::model {
namespace {

// One Add call: value, table text, and the export value (nullptr: none given,
// so the item exports its table text).
struct MapRow {
  int32_t value;
  const char* text;
  const char* exportValue;
};

// One item of a panel set-type map: its text is the control-panel type's name
// in ENUM_CPTYPES followed by the suffix.
struct SetTypeRow {
  int32_t value;
  CPTypes cpType;
  const char* suffix;
  const char* exportValue;
};

struct Defaults {
  int32_t id;
  const char* exportText;
  int32_t import;
  int32_t value;
};

// ENUM_AUDIO_CONFIGURATION
const MapRow kAudioConfiguration[] = {
    {0, "<None>", ""},
    {1, "M1 (Mode 1)", "M1"},
    {2, "M2 (Mode 2)", "M2"},
    {3, "M3 (Mode 3)", "M3"},
};

// ENUM_CATSET_CPTYPES
const SetTypeRow kCatsetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},
    {15, CPTYPE_540, " Out", "Ocp540"},
    {16, CPTYPE_560, " In", "Icp560"},
    {17, CPTYPE_560, " Out", "Ocp560"},
    {18, CPTYPE_568, " In", "Icp568"},
    {19, CPTYPE_568, " Out", "Ocp568"},
    {1, CPTYPE_5206B, " In", "Icp5206b"},
    {2, CPTYPE_5206B, " Out", "Ocp5206b"},
    {3, CPTYPE_6100, " In", "Icp6100"},
    {4, CPTYPE_6100, " Out", "Ocp6100"},
    {5, CPTYPE_6108, " In", "Icp6108"},
    {6, CPTYPE_6108, " Out", "Ocp6108"},
    {20, CPTYPE_6350, " In", "Icp6350"},
    {21, CPTYPE_6350, " Out", "Ocp6350"},
    {9, CPTYPE_7100, " In", "Icp7100"},
    {10, CPTYPE_7100, " Out", "Ocp7100"},
    {34, CPTYPE_ESXTND, " In", "IcpESXTND"},
    {35, CPTYPE_ESXTND, " Out", "OcpESXTND"},
    {11, CPTYPE_7108, " In", "Icp7108"},
    {12, CPTYPE_7108, " Out", "Ocp7108"},
    {30, CPTYPE_7124, " In", "Icp7124"},
    {31, CPTYPE_7124, " Out", "Ocp7124"},
    {13, CPTYPE_7130, " In", "Icp7130"},
    {14, CPTYPE_7130, " Out", "Ocp7130"},
    {32, CPTYPE_7132, " In", "Icp7132"},
    {33, CPTYPE_7132, " Out", "Ocp7132"},
    {24, CPTYPE_ZUDE, " In", "Idova"},
    {25, CPTYPE_ZUDE, " Out", "Odova"},
    {22, CPTYPE_VANTOR, " In", "Icpvantr"},
    {23, CPTYPE_VANTOR, " Out", "Ocpvantr"},
    {26, CPTYPE_SERIAL, " In", "Iserial"},
    {27, CPTYPE_SERIAL, " Out", "Oserial"},
    {28, CPTYPE_UMD7C, " In", "Iumd7c"},
    {29, CPTYPE_UMD7C, " Out", "Oumd7c"},
};

// ENUM_CP6350_COMMANDS
const MapRow kCp6350Commands[] = {
    {0, "", nullptr},
    {1, "#", nullptr},
};

// ENUM_CPDEFAULT_MCFUNCTIONS
const MapRow kCpdefaultMcfunctions[] = {
    {0, "UND", nullptr},  {1, "Ready", nullptr}, {2, "Stop", nullptr},
    {3, "Play", nullptr}, {4, "FF", nullptr},    {5, "Rew", nullptr},
    {6, "Mark", nullptr}, {7, "Cue", nullptr},   {8, "Record (Not Implemented)", "Record"},
};

// ENUM_CPTYPES
const MapRow kCptypes[] = {
    {0, "<None>", nullptr},   {1, "CP 540", nullptr},    {2, "CP 560", nullptr},  {3, "CP 568", nullptr},
    {4, "CP5206B", nullptr},  {5, "CP6100", nullptr},    {6, "CP6108", nullptr},  {8, "CP6350", nullptr},
    {9, "CP7100", nullptr},   {10, "CPESXTND", nullptr}, {12, "CP7108", nullptr}, {13, "CP7124", nullptr},
    {14, "CP7130", nullptr},  {15, "CP7132", nullptr},   {16, "DOVA", nullptr},   {17, "VANTR", nullptr},
    {18, "MC6120D", nullptr}, {19, "MC6120L", nullptr},  {20, "SERIAL", nullptr}, {21, "UMD7C", nullptr},
};

// ENUM_DAP_INRESOLUTIONS
const MapRow kDapInresolutions[] = {
    {1, "Auto 24-bit", "Auto 24"},
    {2, "Force 24-bit", "Force 24"},
    {3, "Force 20-bit", "Force 20"},
};

// ENUM_DAP_RATECONVERTS
const MapRow kDapRateconverts[] = {
    {1, "Auto sense", "Auto"},
    {2, "Force conversion", "Force"},
};

// ENUM_DAP_REFERENCEMODES
const MapRow kDapReferencemodes[] = {
    {1, "48 kHz narrow", "48K nrw"},       {2, "48 kHz NTSC video", "48K NTSC"},  {3, "48 kHz PAL video", "48K PAL"},
    {4, "48 kHz internal", "48K int"},     {5, "48 kHz AES auto", "48K AES"},     {6, "44.1 kHz narrow", "44.1K nrw"},
    {7, "44.1 kHz internal", ""},          {8, "44.1 kHz AES auto", "44.1K AES"}, {9, "AES automatic", "AES auto"},
    {10, "AES variable speed", "AES var"}, {11, "Manual selection", "Manual"},
};

// ENUM_DAP_OUTRESOLUTIONS
const MapRow kDapOutresolutions[] = {
    {1, "16sig/20sent (16 significant bits, 20 bits sent)", "16sig/20sent"},
    {2, "17sig/20sent (17 significant bits, 20 bits sent)", "17sig/20sent"},
    {3, "18sig/20sent (18 significant bits, 20 bits sent)", "18sig/20sent"},
    {4, "19sig/20sent (19 significant bits, 20 bits sent)", "19sig/20sent"},
    {5, "20sig/20sent (20 significant bits, 20 bits sent)", "20sig/20sent"},
    {6, "24sig/20sent (Dither off, 20 bits sent)", "24sig/20sent"},
    {7, "20sig/24sent (20 significant bits, 24 bits sent)", "20sig/24sent"},
    {8, "22sig/24sent (22 significant bits, 24 bits sent)", "22sig/24sent"},
    {9, "24sig/24sent (Dither off, 24 bits sent)", "24sig/24sent"},
};

// ENUM_END_TRANSITION
const MapRow kEndTransition[] = {
    {0, "<None>", ""},
    {1, "F/F (Flip-flop)", "F/F"},
    {2, "A/C (Auto Cancel)", "A/C"},
};

// ENUM_HORIZONTAL
const MapRow kHorizontal[] = {
    {1, "9.5 (5.5 PAL)", nullptr},  {2, "10 (6.0 PAL)", nullptr},   {3, "10.5 (6.5 PAL)", nullptr},
    {4, "11 (7.0 PAL)", nullptr},   {5, "11.5 (7.5 PAL)", nullptr}, {6, "12 (8.0 PAL)", nullptr},
    {7, "12.5 (8.5 PAL)", nullptr}, {8, "13 (9.0 PAL)", nullptr},
};

// ENUM_INPSET_CPTYPES
const SetTypeRow kInpsetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},           {9, CPTYPE_560, "", "cp560"},
    {10, CPTYPE_568, "", "cp568"},      {1, CPTYPE_5206B, "", "cp5206b"},
    {2, CPTYPE_6100, "", "cp6100"},     {3, CPTYPE_6108, "", "cp6108"},
    {17, CPTYPE_6350, "", "cp6350"},    {5, CPTYPE_7100, "", "cp7100"},
    {6, CPTYPE_ESXTND, "", "cpESXTND"}, {7, CPTYPE_7108, "", "cp7108"},
    {15, CPTYPE_7124, "", "cp7124"},    {8, CPTYPE_7130, "", "cp7130"},
    {16, CPTYPE_7132, "", "cp7132"},    {12, CPTYPE_ZUDE, "", "dova"},
    {11, CPTYPE_VANTOR, "", "cpvantr"}, {18, CPTYPE_MC6120L, "", "mc6120L"},
    {13, CPTYPE_SERIAL, "", "serial"},  {14, CPTYPE_UMD7C, "", "umd7c"},
};

// ENUM_LEVSET_CPTYPES
const SetTypeRow kLevsetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},
    {1, CPTYPE_6100, "", "cp6100"},
    {3, CPTYPE_7100, "", "cp7100"},
};

// ENUM_MACHINE_DEVICETYPES
const MapRow kMachineDevicetypes[] = {
    {0, "<None>", ""},
    {1, "Ampx Mch", nullptr},
    {2, "Sony Mch", nullptr},
};

// ENUM_MACHINECONTROL_DEVICETYPES
const MapRow kMachinecontrolDevicetypes[] = {
    {0, "<None>", ""},
    {18, "Ampx Mch", nullptr},
    {1, "CP-6100E", nullptr},
    {3, "CP-7100", nullptr},
    {2, "CP-7100E", nullptr},
    {4, "CP-7110", nullptr},
    {22, "ES Mch", nullptr},
    {23, "ES Pnl", nullptr},
    {5, "MC-6100", nullptr},
    {6, "MC-6100E", nullptr},
    {7, "MC-6110", nullptr},
    {8, "MC-6110E", nullptr},
    {9, "MC-6140/2", "MC6140/2"},
    {10, "MC-6140/4", "MC6140/4"},
    {11, "MC-6140/8", "MC6140/8"},
    {12, "MI-6140/2", "MI6140/2"},
    {13, "MI-6140/4", "MI6140/4"},
    {14, "MI-6140/8", "MI6140/8"},
    {20, "Vantor", nullptr},
    {19, "Sony Mch", nullptr},
    {24, "DXC1-CP", nullptr},
    {26, "DXC2-CP", nullptr},
    {25, "DXC1-MI", nullptr},
    {15, "VCP-6100E", "VCP6100E"},
    {16, "VMC-6100", nullptr},
    {17, "VMC-6100E", "VMC6100E"},
};

// ENUM_MACHINECONTROL_INOUT
const MapRow kMachinecontrolInout[] = {
    {0, "<None>", ""},
    {1, "In", nullptr},
    {2, "Out", nullptr},
    {3, "Def", nullptr},
};

// ENUM_KPDDEVICES_PANELTYPES
const MapRow kKpddevicesPaneltypes[] = {
    {0, "<None>", ""},
    {1, "CP-500", nullptr},
    {2, "CP-500/S", nullptr},
    {3, "CP-540", nullptr},
    {4, "CP-540/S", nullptr},
    {5, "CP-560", nullptr},
    {6, "CP-560/S", nullptr},
    {7, "CP-568", nullptr},
    {8, "CP-568/S", nullptr},
    {9, "CP-570", nullptr},
    {10, "CP-570/6", nullptr},
    {11, "CP-570/S", nullptr},
    {12, "CP-5206B", nullptr},
    {13, "CP-5206D", nullptr},
    {14, "CP-6100", nullptr},
    {15, "CP-6108", nullptr},
    {16, "CP-6120", nullptr},
    {17, "CP-6130", nullptr},
    {19, "CP-6350/5", "CP6350/5"},
    {20, "CP-6350/8", "CP6350/8"},
    {21, "CP-6360", "CP6360"},
    {22, "CP-6340/X", "CP6340/X"},
    {23, "CP-7100", nullptr},
    {24, "CP-7108", nullptr},
    {25, "CP-7109", nullptr},
    {26, "CP-7110", nullptr},
    {27, "CP-7110L", nullptr},
    {28, "CP-7110S", nullptr},
    {29, "CP-7124", nullptr},
    {30, "CP-7130", nullptr},
    {31, "CP-7130P", nullptr},
    {32, "CP-7132", nullptr},
    {33, "CP-7132L", nullptr},
    {34, "CP-7132P", nullptr},
    {35, "CP-7132S", nullptr},
    {36, "CP-7164", nullptr},
    {37, "CP-7164L", nullptr},
    {38, "CP-7164P", nullptr},
    {39, "CP-ESLAN", nullptr},
    {40, "CPESXTND", nullptr},
    {41, "CPES-SER", nullptr},
    {42, "CP-VANTR", nullptr},
    {43, "Halvern", nullptr},
    {44, "ES-LAN", nullptr},
    {45, "ES-RMTR", nullptr},
    {46, "ES-TRIB", nullptr},
    {47, "VRK-6476", "VRK6476"},
    {48, "VRK-6477", "VRK6477"},
    {49, "VRK-6496", "VRK6496"},
    {50, "VRK-6560", nullptr},
    {51, "VRK-6563", nullptr},
    {52, "TWG-740", "TWG740"},
    {53, "TKS-UMD", nullptr},
    {54, "MANAGER", nullptr},
    {55, "MC-6100", nullptr},
    {56, "MC-6110", nullptr},
    {57, "MC-6120D", nullptr},
    {58, "MC-6120L", nullptr},
    {60, "MC-6140/2", "MC6140/2"},
    {61, "MC-6140/4", "MC6140/4"},
    {62, "MC-6140/8", "MC6140/8"},
    {59, "MCS-TALY", "MCS_TALY"},
    {63, "MESS-UMD", "MESS_UMD"},
    {64, "6140-LOCK", "6140LOCK"},
    {65, "6140-SLCT", "6140SLCT"},
    {66, "MI-6140/T", "MI6140/T"},
    {67, "MI-6140/2", "MI6140/2"},
    {68, "MI-6140/4", "MI6140/4"},
    {69, "MI-6140/8", "MI6140/8"},
    {70, "MI-6140IO", "MI6140IO"},
    {71, "MNF", nullptr},
    {72, "NP-LAN", nullptr},
    {73, "OSD", nullptr},
    {74, "SD-3x", nullptr},
    {75, "Serial", nullptr},
    {76, "TALLY_EX", nullptr},
    {77, "TSL-UMD", nullptr},
    {78, "UMD7C", nullptr},
    {82, "WPE", nullptr},
    {79, "VC-6120", nullptr},
    {80, "VCP-6100", nullptr},
    {81, "VMC-6100", nullptr},
};

// ENUM_NETDESC_BOARDTYPES
const MapRow kNetdescBoardtypes[] = {
    {0, "<None>", ""},
    {5, "LX (LX 5300)", "LX"},
    {6, "SI (SI 6100)", "SI"},
    {8, "CP (Vantor Panel)", "CP"},
    {9, "AV (Vantor Analog Video)", "AV"},
    {10, "DV (Vantor Digital Video)", "DV"},
    {11, "AA (Vantor Analog Audio)", "AA"},
    {12, "DA (Vantor Digital Audio)", "DA"},
    {14, "HD (Vantor HD Video)", "HD"},
    {15, "RV (KX 7000 Ravelin)", "RV"},
    {13, "PC (TKS PC)", "PC"},
    {18, "MX (Matrix Controller)", "MX"},
    {17, "MN (Modular Network Card)", "MN"},
    {16, "SB (KX 7000 Corvane Kelvor)", "SB"},
    {20, "ES (ES-LAN Protocol Board)", "ES"},
    {21, "NO (Native Protocol Control Board)", "NO"},
    {19, "NP (Native Protocol Board)", "NP"},
};

// ENUM_OUTSET_CPTYPES
const SetTypeRow kOutsetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},           {9, CPTYPE_540, "", "cp540"},        {10, CPTYPE_560, "", "cp560"},
    {11, CPTYPE_568, "", "cp568"},      {1, CPTYPE_5206B, "", "cp5206b"},    {2, CPTYPE_6100, "", "cp6100"},
    {3, CPTYPE_6108, "", "cp6108"},     {18, CPTYPE_6350, "", "cp6350"},     {5, CPTYPE_7100, "", "cp7100"},
    {6, CPTYPE_ESXTND, "", "cpESXTND"}, {7, CPTYPE_7108, "", "cp7108"},      {16, CPTYPE_7124, "", "cp7124"},
    {8, CPTYPE_7130, "", "cp7130"},     {17, CPTYPE_7132, "", "cp7132"},     {13, CPTYPE_ZUDE, "", "dova"},
    {12, CPTYPE_VANTOR, "", "cpvantr"}, {19, CPTYPE_MC6120D, "", "mc6120D"}, {20, CPTYPE_MC6120L, "", "mc6120L"},
    {14, CPTYPE_SERIAL, "", "serial"},  {15, CPTYPE_UMD7C, "", "umd7c"},
};

// ENUM_OVERSET_CPTYPES
const SetTypeRow kOversetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},
    {1, CPTYPE_6100, "", "cp6100"},
    {2, CPTYPE_7100, "", "cp7100"},
};

// ENUM_PLPROTOCOLTYPES
const MapRow kPlprotocoltypes[] = {
    {1, "S (Super)", "S"},
    {2, "E (Extended)", "E"},
};

// ENUM_PROTODEP_DEVICETYPES
const MapRow kProtodepDevicetypes[] = {
    {0, "<None>", ""},       {2, "ES Mch", nullptr},  {3, "ES Pnl", nullptr},
    {4, "DXC1-CP", nullptr}, {5, "DXC1-MI", nullptr}, {6, "DXC2-CP", nullptr},
};

// ENUM_VANTORCONTROLDEFAULT_METERGAIN
const MapRow kVantorcontroldefaultMetergain[] = {
    {1, "+8 dBu", nullptr},
    {2, "+4 dBu", nullptr},
    {3, "0 dBu", nullptr},
    {4, "-3 dBu", nullptr},
};

// ENUM_VANTORCONTROLDEFAULT_VS
const MapRow kVantorcontroldefaultVs[] = {
    {0, "<None>", ""},
    {1, "480I@59.94 (4x3, 270 Mbits)", nullptr},
    {2, "480I@60 (4x3, 270 Mbits)", nullptr},
    {3, "575I@50 (4x3, 270 Mbits)", nullptr},
    {4, "720P@59.94 (16x9, 1.5 Gbits)", nullptr},
    {5, "720P@60 (16x9, 1.5 Gbits)", nullptr},
    {6, "1035I@59.94 (16x9, 1.5 Gbits)", nullptr},
    {7, "1035I@60 (16x9, 1.5 Gbits)", nullptr},
    {8, "1080I@50 (16x9, 1.5 Gbits)", nullptr},
    {9, "1080I@59.94 (16x9, 1.5 Gbits)", nullptr},
    {10, "1080I@60 (16x9, 1.5 Gbits)", nullptr},
    {11, "H/W Selectable", nullptr},
    {12, "525 Composite (DVP/AVP only)", nullptr},
};

// ENUM_VANTORFILLTYPES
const MapRow kVantorfilltypes[] = {
    {0, "", nullptr},
    {1, "KEY1_DIR", nullptr},
    {2, "KEY2_DIR", nullptr},
};

// ENUM_VANTORKEYTYPES
const MapRow kVantorkeytypes[] = {
    {0, "", nullptr},         {1, "ISO1_DIR", nullptr}, {2, "ISO2_DIR", nullptr},
    {3, "ISO3_DIR", nullptr}, {4, "ISO4_DIR", nullptr},
};

// ENUM_VANOUTSETTYPES
const MapRow kVanoutsettypes[] = {
    {0, " ", nullptr},         {1, "Video", nullptr},     {2, "Audio 1/2", nullptr},
    {3, "Audio 3/4", nullptr}, {4, "Audio 5/6", nullptr},
};

// ENUM_VANTRANTYPES
const MapRow kVantrantypes[] = {
    {0, "", nullptr},         {1, "Fade-fade", nullptr},  {2, "Cut-fade", nullptr},
    {3, "Fade-Cut", nullptr}, {4, "Cross-fade", nullptr},
};

// ENUM_SEQSET_CPTYPES
const SetTypeRow kSeqsetCptypes[] = {
    {0, CPTYPE_NONE, "", ""},
    {1, CPTYPE_6100, "", "cp6100"},
    {3, CPTYPE_7100, "", "cp7100"},
    {4, CPTYPE_VANTOR, "", "cpvantr"},
};

// ENUM_SERPROT_PROTOCOL
const MapRow kSerprotProtocol[] = {
    {0, "UND (Undefined)", "UND"},
    {1, "ASC (ASCII)", "ASC"},
    {2, "ALP (AlphImage)", "ALP"},
    {3, "AMP (Ampex)", "AMP"},
    {4, "DTK (DataTek)", "DTK"},
    {5, "HLV (Halvern)", "HLV"},
    {6, "VEX (TWG 30/40)", "VEX"},
    {7, "740 (TWG 740)", "740"},
    {8, "ES (ES-Bus)", "ES"},
    {9, "ESC (ES-Control)", "ESC"},
    {10, "Nv (NVision)", "Nv"},
    {11, "ESW (ES-Switch)", "ESW"},
    {12, "ESP (ES-Physical)", "ESP"},
    {13, "LMB (Lumbard)", "LMB"},
    {15, "KPD (KPD)", "KPD"},
    {16, "PL (PartyLine)", "PL"},
    {17, "QWF (QWF)", "QWF"},
    {14, "RPX (RP-0000)", "RPX"},
    {18, "SNY (Sony VTR)", "SNY"},
    {19, "SCT (Sony PURS Router)", "SCT"},
    {20, "DXC (DXC1)", "DXC"},
    {21, "DX2 (DXC2)", "DX2"},
    {22, "PLM (Pellam)", "PLM"},
    {23, "U12 (Utah 1200 Baud)", "U12"},
    {24, "U96 (Utah 9600 Baud)", "U96"},
    {25, "VTK (Vistek)", "VTK"},
    {26, "DEC", "DEC"},
    {27, "VT_ (VT220)", "VT_"},
    {28, "WKN (Welkin)", "WKN"},
    {29, "NVT (Novotronic)", "NVT"},
    {30, "MVD (MicroVideo)", "MVD"},
    {31, "KST (Kestle)", "KST"},
    {32, "CET (ES-Tributary)", "CET"},
    {33, "LCH (Leitch)", "LCH"},
    {34, "WST (Welkin Star)", "WST"},
    {35, "TNP (TWG Native Protocol)", "TNP"},
    {36, "TSL (TSL-UMD)", "TSL"},
    {37, "ESCP (ES-Control Panel)", "ECP"},
    {38, "P08 (SWP08 Control Panel)", "P08"},
    {39, "P8R (SWP08 Router Control)", "P8R"},
};

// ENUM_SERPROT_BAUDRATE
const MapRow kSerprotBaudrate[] = {
    {0, "UND", "UND"},   {8, "230K", nullptr}, {7, "115K", nullptr}, {6, "38400", "38.4"}, {5, "19200", "19.2"},
    {4, "9600", "9600"}, {3, "4800", "4800"},  {2, "2400", "2400"},  {1, "1200", "1200"},
};

// ENUM_SHADOW_BORDER_STYLE
const MapRow kShadowBorderStyle[] = {
    {0, "<None>", ""},
    {1, "2LRO (2-line right opaque shadow)", "2LRO"},
    {2, "4LRO (4-line right opaque)", "4LRO"},
    {3, "6LRO (6-line right opaque)", "6LRO"},
    {4, "4LLO (4-line left opaque)", "4LLO"},
    {5, "2LRT (2-line right translucent)", "2LRT"},
    {6, "4LRT (4-line right translucent)", "4LRT"},
    {7, "6LRT (6-line right translucent)", "6LRT"},
    {8, "4LLT (4-line left translucent)", "4LLT"},
};

// ENUM_SWITDESC_DRIVER
const MapRow kSwitdescDriver[] = {
    {0, "<None>", ""},
    {12, "40-Vex", "2"},
    {5, "Alpha", "A"},
    {2, "Binary", "B"},
    {23, "Bin Confirm All", "c"},
    {6, "Datatek", "D"},
    {3, "QL700B", "d"},
    {7, "Kestle", "L"},
    {8, "ES Bus", "E"},
    {25, "ES_LAN (ES Protocol on LAN)", "e"},
    {24, "TNP(TWG Native Protocol)", "G"},
    {9, "Lumbard", "H"},
    {21, "Leitch", "l"},
    {20, "MVD", "M"},
    {26, "NP_LAN (Native Protocol on LAN)", "f"},
    {10, "NVision", "N"},
    {19, "NVT", "n"},
    {18, "WKN", "X"},
    {22, "WKN Star", "s"},
    {11, "QWF", "R"},
    {13, "Sony", "S"},
    {14, "Pellam", "t"},
    {4, "ZMR Confirm All", "C"},
    {1, "ZMR Prot", "T"},
    {16, "Utah 12", "U"},
    {17, "Utah 96", "u"},
    {15, "Vistek", "V"},
    {28, "SWP08", "P"},
};

// ENUM_SWITDESC_OPTION
const MapRow kSwitdescOption[] = {
    {0, " ", ""},
    {1, "Advise", "A"},
    {2, "Enforce", "E"},
};

// ENUM_SWITDESC_AUDIO
const MapRow kSwitdescAudio[] = {
    {0, "<None>", ""}, {1, "Normal", "N"}, {2, "Left", "L"}, {3, "Right", "R"}, {4, "Audio", "A"},
};

// ENUM_SWITOUT_SECURITYTYPE
const MapRow kSwitoutSecuritytype[] = {
    {0, "-", "-"},
    {5, "LX", "Q"},
    {6, "SI", "G"},
};

// ENUM_SYNCSTANDARD
const MapRow kSyncstandard[] = {
    {1, "NTSC", nullptr},       {2, "PAL", nullptr},           {3, "1080i 60Hz", nullptr},
    {4, "1080i 50Hz", nullptr}, {5, "1080i 59.94Hz", nullptr},
};

// ENUM_UNUSEDCHANNELS
const MapRow kUnusedchannels[] = {
    {0, "", "UND"}, {1, "<Lock>", "LOCK"}, {2, "<LockBreaker>", "ULCK"}, {3, "<Master>", "MAST"}, {4, "<Off>", "OFF"},
};

// ENUM_VGASTAT_VIDMODE
const MapRow kVgastatVidmode[] = {
    {1, "VC8(Color 80)", "VC8"},
    {2, "VB8(B/W 80)", "VB8"},
};

// The defaults of every map, by id.
const Defaults kDefaults[] = {
    {0, "", 0, 0},      {1, "", 0, 0},    {2, "", 0, 0},    {3, "", 0, 0},    {4, "", 0, 0},    {5, "", 1, 1},
    {6, "", 5, 5},      {7, "", 1, 1},    {8, "", 5, 5},    {9, "", 5, 5},    {10, "", 0, 0},   {11, "", 0, 0},
    {12, "", 3, 3},     {13, "", 0, 0},   {14, "", 0, 0},   {15, "", 0, 0},   {16, "", 0, 0},   {17, "", 0, 0},
    {18, "", 0, 0},     {19, "", 0, 0},   {20, "", 0, 0},   {21, "", 0, 0},   {22, "", 0, 0},   {23, "", 0, 0},
    {24, "", -1, -1},   {25, "", 0, 1},   {26, "", 0, 0},   {27, "", 11, 11}, {28, "", 25, 25}, {29, "", 8, 8},
    {30, "", 2, 2},     {31, "", 61, 61}, {32, "", 8, 8},   {33, "", 0, 0},   {34, "", 0, 0},   {35, "", 0, 0},
    {36, "", 0, 0},     {37, "", 0, 0},   {38, "", -1, -1}, {39, "", -1, -1}, {40, "", 0, 0},   {41, "UND", 0, 0},
    {42, "UND", 0, 0},  {43, "", 0, 0},   {44, "", 0, 0},   {45, " ", 0, 0},  {46, " ", 0, 0},  {47, "-", 0, 0},
    {48, "NTSC", 1, 1}, {49, "", 0, 0},   {50, "", 1, 1},
};

template <size_t N>
void AddRows(EnumerationMap& map, const MapRow (&rows)[N]) {
  for (const auto& r : rows) {
    if (r.exportValue)
      map.Add(r.value, r.text, std::string(r.exportValue));
    else
      map.Add(r.value, r.text);
  }
}

template <size_t N>
void AddSetTypeRows(EnumerationMap& map, const SetTypeRow (&rows)[N], const EnumerationMap& cpTypes) {
  for (const auto& r : rows) map.Add(r.value, CPTypeName(cpTypes, r.cpType, r.suffix), std::string(r.exportValue));
}

std::string Number(int32_t n) {
  return std::to_string(n);
}

// Adds `text(v)` (and `exported(v)` when given) for every v from `first` to `last`.
template <class Text>
void AddRun(EnumerationMap& map, int32_t first, int32_t last, Text text) {
  for (int32_t v = first; v <= last; ++v) map.Add(v, text(v));
}

std::string TwoDigits(int32_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

void AddAudioBalance(EnumerationMap& map) {
  for (int32_t v = 1; v <= 10; ++v) map.Add(v, TwoDigits(11 - v) + " dB L(eft)", TwoDigits(11 - v) + " dB L");
  map.Add(11, "00 dB C(enter)", std::string("00 dB C"));
  for (int32_t v = 12; v <= 21; ++v) map.Add(v, TwoDigits(v - 11) + " dB R(ight)", TwoDigits(v - 11) + " dB R");
}

const char* const kMonths[] = {"", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The generated rows of the maps whose items follow a rule.
bool AddRuleRows(EnumerationMap& map, int32_t id) {
  switch (id) {
    case ENUM_DAP_METERREFERENCES:
      AddRun(map, 1, 13, [](int32_t v) { return "-" + Number(25 - v) + " dB"; });
      return true;
    case ENUM_DAYS:
      map.Add(0, "");
      AddRun(map, 1, 31, Number);
      return true;
    case ENUM_HOURS:
      map.Add(0, "");
      map.Add(1, "12AM");
      AddRun(map, 2, 12, [](int32_t v) { return Number(v - 1) + "AM"; });
      map.Add(13, "12PM");
      AddRun(map, 14, 24, [](int32_t v) { return Number(v - 13) + "PM"; });
      return true;
    case ENUM_MONTHS:
      AddRun(map, 0, 12, [](int32_t v) { return std::string(kMonths[v]); });
      return true;
    case ENUM_PERCENTS:
      map.Add(-1, " ");
      AddRun(map, 0, 100, Number);
      return true;
    case ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE:
      AddAudioBalance(map);
      return true;
    case ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL:
      AddRun(map, 1, 24, [](int32_t v) { return "+" + Number(25 - v) + " dB"; });
      map.Add(25, "+0 dB");
      AddRun(map, 26, 49, [](int32_t v) { return "-" + Number(v - 25) + " dB"; });
      return true;
    case ENUM_VANTORCONTROLDEFAULT_DIMLEVEL:
      AddRun(map, 1, 8, [](int32_t v) { return "-" + Number(5 * v) + " dB"; });
      map.Add(9, "Mute");
      return true;
    case ENUM_VANTORCONTROLDEFAULT_OFFAIRLEVEL:
      map.Add(1, "0 dB");
      AddRun(map, 2, 61, [](int32_t v) { return "-" + Number(v - 1) + " dB"; });
      map.Add(62, "mute");
      return true;
    case ENUM_VANTORCONTROLDEFAULT_OVERRATIO:
      map.Add(1, "+Infinit");
      AddRun(map, 2, 20, [](int32_t v) { return "+" + Number(20 - v) + " dB"; });
      AddRun(map, 21, 38, [](int32_t v) { return "-" + Number(v - 20) + " dB"; });
      return true;
    case ENUM_SECONDS_FRAMES_WITH_BLANK:
      map.Add(-1, " ");
      FillMapWithSecondsAndFrames(map, false);
      return true;
    case ENUM_SECONDS_FRAMES_WITH_SPEEDS:
      map.Add(-1, " ");
      map.Add(-2, "FAST");
      map.Add(-3, "MED");
      map.Add(-4, "SLOW");
      map.Add(-5, "CUT");
      FillMapWithSecondsAndFrames(map, false);
      return true;
    default:
      return false;
  }
}

void AddListedRows(EnumerationMap& map, int32_t id, const EnumerationMap& cpTypes) {
  switch (id) {
    case ENUM_AUDIO_CONFIGURATION:
      return AddRows(map, kAudioConfiguration);
    case ENUM_CATSET_CPTYPES:
      return AddSetTypeRows(map, kCatsetCptypes, cpTypes);
    case ENUM_CP6350_COMMANDS:
      return AddRows(map, kCp6350Commands);
    case ENUM_CPDEFAULT_MCFUNCTIONS:
      return AddRows(map, kCpdefaultMcfunctions);
    case ENUM_CPTYPES:
      return AddRows(map, kCptypes);
    case ENUM_DAP_INRESOLUTIONS:
      return AddRows(map, kDapInresolutions);
    case ENUM_DAP_RATECONVERTS:
      return AddRows(map, kDapRateconverts);
    case ENUM_DAP_REFERENCEMODES:
      return AddRows(map, kDapReferencemodes);
    case ENUM_DAP_OUTRESOLUTIONS:
      return AddRows(map, kDapOutresolutions);
    case ENUM_END_TRANSITION:
      return AddRows(map, kEndTransition);
    case ENUM_HORIZONTAL:
      return AddRows(map, kHorizontal);
    case ENUM_INPSET_CPTYPES:
      return AddSetTypeRows(map, kInpsetCptypes, cpTypes);
    case ENUM_LEVSET_CPTYPES:
      return AddSetTypeRows(map, kLevsetCptypes, cpTypes);
    case ENUM_MACHINE_DEVICETYPES:
      return AddRows(map, kMachineDevicetypes);
    case ENUM_MACHINECONTROL_DEVICETYPES:
      return AddRows(map, kMachinecontrolDevicetypes);
    case ENUM_MACHINECONTROL_INOUT:
      return AddRows(map, kMachinecontrolInout);
    case ENUM_KPDDEVICES_PANELTYPES:
      return AddRows(map, kKpddevicesPaneltypes);
    case ENUM_NETDESC_BOARDTYPES:
      return AddRows(map, kNetdescBoardtypes);
    case ENUM_OUTSET_CPTYPES:
      return AddSetTypeRows(map, kOutsetCptypes, cpTypes);
    case ENUM_OVERSET_CPTYPES:
      return AddSetTypeRows(map, kOversetCptypes, cpTypes);
    case ENUM_PLPROTOCOLTYPES:
      return AddRows(map, kPlprotocoltypes);
    case ENUM_PROTODEP_DEVICETYPES:
      return AddRows(map, kProtodepDevicetypes);
    case ENUM_VANTORCONTROLDEFAULT_METERGAIN:
      return AddRows(map, kVantorcontroldefaultMetergain);
    case ENUM_VANTORCONTROLDEFAULT_VS:
      return AddRows(map, kVantorcontroldefaultVs);
    case ENUM_VANTORFILLTYPES:
      return AddRows(map, kVantorfilltypes);
    case ENUM_VANTORKEYTYPES:
      return AddRows(map, kVantorkeytypes);
    case ENUM_VANOUTSETTYPES:
      return AddRows(map, kVanoutsettypes);
    case ENUM_VANTRANTYPES:
      return AddRows(map, kVantrantypes);
    case ENUM_SEQSET_CPTYPES:
      return AddSetTypeRows(map, kSeqsetCptypes, cpTypes);
    case ENUM_SERPROT_PROTOCOL:
      return AddRows(map, kSerprotProtocol);
    case ENUM_SERPROT_BAUDRATE:
      return AddRows(map, kSerprotBaudrate);
    case ENUM_SHADOW_BORDER_STYLE:
      return AddRows(map, kShadowBorderStyle);
    case ENUM_SWITDESC_DRIVER:
      return AddRows(map, kSwitdescDriver);
    case ENUM_SWITDESC_OPTION:
      return AddRows(map, kSwitdescOption);
    case ENUM_SWITDESC_AUDIO:
      return AddRows(map, kSwitdescAudio);
    case ENUM_SWITOUT_SECURITYTYPE:
      return AddRows(map, kSwitoutSecuritytype);
    case ENUM_SYNCSTANDARD:
      return AddRows(map, kSyncstandard);
    case ENUM_UNUSEDCHANNELS:
      return AddRows(map, kUnusedchannels);
    case ENUM_VGASTAT_VIDMODE:
      return AddRows(map, kVgastatVidmode);
    default:
      return;
  }
}

// The order in which the maps are built: ENUM_CPTYPES before the six panel
// set-type maps made from its names.
constexpr int32_t kBuildOrder[] = {0,  4,  1,  14, 15, 22, 23, 40, 2,  3,  6,  8,  5,  7,  9,  10, 11,
                                   12, 13, 16, 17, 18, 19, 21, 24, 26, 27, 28, 29, 30, 31, 32, 33, 41,
                                   42, 43, 44, 45, 46, 47, 48, 20, 50, 25, 36, 37, 38, 39, 49, 34, 35};
static_assert(std::size(kBuildOrder) == ENUM_END);

const char* const kMapNames[] = {
    "ENUM_AUDIO_CONFIGURATION",
    "ENUM_CATSET_CPTYPES",
    "ENUM_CP6350_COMMANDS",
    "ENUM_CPDEFAULT_MCFUNCTIONS",
    "ENUM_CPTYPES",
    "ENUM_DAP_INRESOLUTIONS",
    "ENUM_DAP_METERREFERENCES",
    "ENUM_DAP_RATECONVERTS",
    "ENUM_DAP_REFERENCEMODES",
    "ENUM_DAP_OUTRESOLUTIONS",
    "ENUM_DAYS",
    "ENUM_END_TRANSITION",
    "ENUM_HORIZONTAL",
    "ENUM_HOURS",
    "ENUM_INPSET_CPTYPES",
    "ENUM_LEVSET_CPTYPES",
    "ENUM_MACHINE_DEVICETYPES",
    "ENUM_MACHINECONTROL_DEVICETYPES",
    "ENUM_MACHINECONTROL_INOUT",
    "ENUM_MONTHS",
    "ENUM_KPDDEVICES_PANELTYPES",
    "ENUM_NETDESC_BOARDTYPES",
    "ENUM_OUTSET_CPTYPES",
    "ENUM_OVERSET_CPTYPES",
    "ENUM_PERCENTS",
    "ENUM_PLPROTOCOLTYPES",
    "ENUM_PROTODEP_DEVICETYPES",
    "ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE",
    "ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL",
    "ENUM_VANTORCONTROLDEFAULT_DIMLEVEL",
    "ENUM_VANTORCONTROLDEFAULT_METERGAIN",
    "ENUM_VANTORCONTROLDEFAULT_OFFAIRLEVEL",
    "ENUM_VANTORCONTROLDEFAULT_OVERRATIO",
    "ENUM_VANTORCONTROLDEFAULT_VS",
    "ENUM_VANTORFILLTYPES",
    "ENUM_VANTORKEYTYPES",
    "ENUM_VANOUTSETTYPES",
    "ENUM_VANTRANTYPES",
    "ENUM_SECONDS_FRAMES_WITH_BLANK",
    "ENUM_SECONDS_FRAMES_WITH_SPEEDS",
    "ENUM_SEQSET_CPTYPES",
    "ENUM_SERPROT_PROTOCOL",
    "ENUM_SERPROT_BAUDRATE",
    "ENUM_SHADOW_BORDER_STYLE",
    "ENUM_SWITDESC_DRIVER",
    "ENUM_SWITDESC_OPTION",
    "ENUM_SWITDESC_AUDIO",
    "ENUM_SWITOUT_SECURITYTYPE",
    "ENUM_SYNCSTANDARD",
    "ENUM_UNUSEDCHANNELS",
    "ENUM_VGASTAT_VIDMODE",
};
static_assert(std::size(kMapNames) == ENUM_END);

}  // namespace

std::string_view EnumerationMapName(int32_t id) {
  return id >= 0 && id < ENUM_END ? kMapNames[id] : "";
}

std::string CPTypeName(const EnumerationMap& cpTypes, int32_t cpType, const std::string& suffix) {
  return trace::Guard("Document", "Function CPTypeName", std::string(), [&] {
    auto item = cpTypes.ItemOf(cpType);
    if (!item)
      throw std::invalid_argument("Object variable not set (no control-panel type " + std::to_string(cpType) + ")");
    return item->TableText + suffix;
  });
}

void FillMapWithSecondsAndFrames(EnumerationMap& map, bool leadingZeroes) {
  trace::Guard("Document", "Sub FillMapWithSecondsAndFrames", [&] {
    for (int32_t i = 0; i < 300; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, leadingZeroes ? "%02d:%02d" : "%d:%02d", i / 30, i % 30);
      map.Add(i, text);
    }
  });
}

std::map<int32_t, std::shared_ptr<EnumerationMap>> BuildEnumerationMaps() {
  std::map<int32_t, std::shared_ptr<EnumerationMap>> maps;
  trace::Guard("Document", "Sub SetupEnumerationMaps", [&] {
    for (int32_t id : kBuildOrder) {
      auto map = std::make_shared<EnumerationMap>();
      const Defaults& d = kDefaults[id];
      map->SetDefaultExport(d.exportText);
      // The duration maps set their defaults after their rows; nothing reads them in between.
      map->SetDefaultImport(d.import);
      map->SetDefaultValue(d.value);
      if (!AddRuleRows(*map, id)) {
        // The set-type maps read the panel type names, built first.
        static const EnumerationMap kNoNames;
        auto names = maps.find(ENUM_CPTYPES);
        AddListedRows(*map, id, names == maps.end() ? kNoNames : *names->second);
      }
      maps[id] = std::move(map);
    }
  });
  return maps;
}

const SharedMaps& SharedEnumerationMaps() {
  static const SharedMaps maps = [] {
    SharedMaps shared;
    for (auto& [id, map] : BuildEnumerationMaps()) shared.emplace(id, std::move(map));
    return shared;
  }();
  return maps;
}

}  // namespace orin::model
