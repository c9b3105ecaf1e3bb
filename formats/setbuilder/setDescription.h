#pragma once
// A configuration set described in readable text, one item to a line:
//
//   set      name=DEMO date="Wed Dec 16 12:00:00 2026"
//   board    number=0 name=STUDIO mac=02:00:00:00:00:01 type=W [redundant=R] [ip=10.0.0.1]
//   level    switcher=MAIN name=VIDEO board=0 physical=0 inputs=16 outputs=16 [driver=B]
//            [follow=N] [flags=VRM] [option1=N] [option2=N] [offtime=N] [audio=L] [enforce=E|A]
//   input    name=CAM1 L0=5 L1=5P L2=7G ...      (per logical level: number and type letter, P by default)
//   output   name=MON1 L0=5 ... [security=0] [type=W] [password=0]
//   exclude  input=CAM1 output=MON1              (names or numbers)
//   tieline  count=4 physical-input=12 logical-input=12 physical-output=12 logical-output=12
//            from=0 to=1 [safe=0]
//   password text=SECRET level=99
//   timestd  board=0 zone=EST minutes=300 [start=4/1/2] [stop=10/31/2] [ntp=name] [ntp-addr=a.b.c.d]
//   videoref sync=0 line=2
//   tally-relay  device=1 relay=2 input=3
//   tally-depend device=1 opto=2 output=3 relay-id=4 relay=5
//   panel    number=0 name=DESK1 board=0 port=0 model=61166 [id=1] [input=INS] [output=OUTS] [levels=KEYS]
//            [sequences=SEQS] [overrides=OVRS] [password=N]   (N: the panel's password level)
//   serial   board=0 port=0 protocol=, baud=38400 [program=ESSW] [number=N]
//            (a board's ports in port order; protocol c = none; program: the name of the
//            protocol's program list, written to "protonew" once per protocol; number: the
//            protocol's number in the PC's serial protocol list "sb_portp", default 0)
//   card-image list=cf_loadr type=LOADER bytes=4000 [name=LOADER] [text="v1"] [seed=1]
//            (a serial-processor card's program, written as the list `list`: its 100-byte
//            attribute record, then `bytes` bytes of a pattern from `seed`; cf_loadr is the
//            cards' loader, type LOADER, at most 12288 bytes; cf_seril their application,
//            type APP; any other list a protocol's program, type PROTOCOL, named by the
//            program= of its serial lines; at most 262144 bytes)
//   machine  name=VTR1 board=0 port=1 [driver=N] [device=N] [expansion=N] [address=N] [local=N]
//            [groups=N] [input=N] [output=N] [preroll=N]
//   machine-type name=DECK number=N [flag=0|1]
//   audio-mode   level=N mode=L                    (the audio mode letter of a level given before)
//   set-list name=INS format=serial values=0,1,-,3 (one logical number a button position, - for none)
//   set-list name=CAMS format=8|cp7100 [wide=yes] [categories=CAMERAS:0:2,...] buttons=CAM1:3[:word],...
//            (wide: the category table of the wide panel models)
//   level-set name=KEYS [long=yes] keys=VID:0[:SB],AUD:1,...  (mnemonic, logical level, S switch and
//            B breakaway flags; a flag list "KEYS.flg" is written when a key names a flag)
//   button-levels set=OUTS levels=XTRA[:expansion],-,...      (the level set of every button of an
//            output set, "-" for the panel's own; written as "OUTS.lst")
//   override list=OVRS name=BARS source=3 levels=0+1 [long=yes]
//   sequence list=SEQS name=OPEN takes=0>1@0+1,2>3@0 [form=short|long|wide]
//            (source>destination@levels per take; wide: 100 takes a sequence. A board reads its
//            panels' sequences wide on a router board or a matrix controller, long on any other,
//            and their overrides long: the check refuses a panel's list of another form)
//
// '#' starts a comment; values with blanks go in double quotes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc::setbuilder {

struct Board {
  std::uint16_t number = 0;
  std::string name;
  std::array<std::uint8_t, 6> mac{};
  bool byIp = false;  // reached by IP: the address field holds 00 00 and the address
  char type = 'W';
  char redundant = ' ';
  std::uint32_t ip = 0;  // network order; 0 = none
};

struct Level {
  std::string switcher, name;
  char v = ' ', r = ' ', m = ' ';
  std::uint16_t board = 0, physical = 0, inputs = 0, outputs = 0, follow = 0xFFFF;
  char driver = 'B';
  std::uint16_t option1 = 0, option2 = 0, offTime = 0;
  char audio = ' ', flag = ' ';
};

struct Entry {
  std::uint16_t value = 0xFFFF;
  char type = ' ';
};

struct Input {
  std::string name;
  std::map<std::uint16_t, Entry> levels;
};

struct Output {
  std::string name;
  std::map<std::uint16_t, std::uint16_t> levels;
  std::uint16_t security = 0xFFFF;
  char type = ' ';
  std::uint8_t password = 0;
};

struct TimeStandard {
  std::uint16_t board = 0;
  std::string zone;
  std::uint16_t minutes = 0;
  std::array<std::uint8_t, 6> dst{};
  std::string ntpName, ntpAddr, tcrName, tcrAddr, rtcName, rtcAddr;
};

struct Panel {
  std::uint16_t number = 0, board = 0, port = 0xFFFF, model = 0xFFFF;
  std::int32_t id = 0;
  std::uint8_t password = 0;
  std::string name, input, output, levels, sequences, overrides;
};

struct SerialPort {
  std::uint16_t board = 0, port = 0;
  char protocol = 'c';  // the board's protocol code ("sbprtnew")
  // The protocol as the PC's tables number it ("sb_portp"): the editor's protocol value.
  std::uint8_t number = 0;
  std::uint32_t baud = 0;
  std::string program;
};

// A card program carried in the set (see "card-image" above).
struct CardImage {
  static constexpr std::uint32_t kLoaderMaxBytes = 0x3000;
  static constexpr std::uint32_t kMaxBytes = 0x40000;
  std::string list, type, name, text;
  std::uint32_t bytes = 0;
  std::uint8_t seed = 1;
};

// A card program read whole from elsewhere (the set compiler takes them from its
// installation): its list name and its bytes as a card takes them, the attribute record
// and then the program. A set that carries such programs also gets the list "protocol",
// which names, per protocol number of "sb_portp", the program list of its ports.
struct CardFile {
  std::string list;
  std::vector<std::uint8_t> bytes;
};

struct Machine {
  std::string name;
  std::uint16_t board = 0, port = 0xFFFF, driver = 0, device = 0, expansion = 0, local = 0;
  std::uint32_t address = 0, groups = 0;
  std::uint16_t input = 0xFFFF, output = 0xFFFF, preroll = 0;
};

struct MachineType {
  std::string name;
  std::uint16_t number = 0, flag = 0;
};

// A button of an _8 or Cp7100 set: its name, logical input or output and entry word.
struct SetButton {
  std::string name;
  std::uint16_t logical = 0xFFFF, word = 0;
};

struct SetCategory {
  std::string mnemonic;
  std::uint16_t start = 0, count = 0;
};

struct SetList {
  enum Format { SERIAL, EIGHT, CP7100 };
  std::string name;
  Format format = SERIAL;
  bool wide = false;
  std::vector<std::uint16_t> values;  // serial
  std::vector<SetCategory> categories;
  std::vector<SetButton> buttons;
};

struct LevelKey {
  std::string mnemonic;
  std::uint16_t level = 0;
  bool sw = false, breakaway = false;
};

struct LevelSet {
  std::string name;
  bool longForm = false, flags = false;
  std::vector<LevelKey> keys;
};

// The level set of every button of an output set; an empty name is the panel's own.
struct ButtonLevels {
  std::string set;
  std::vector<std::pair<std::string, std::uint16_t>> buttons;  // level set, expansion button
};

using LevelMask = std::array<std::uint8_t, 12>;

struct Override {
  std::string mnemonic;
  std::uint16_t source = 0;
  LevelMask levels{};
};

struct OverrideList {
  std::string name;
  bool longForm = false;
  std::vector<Override> overrides;
};

struct Take {
  std::uint16_t source = 0, destination = 0;
  LevelMask levels{};
};

struct Sequence {
  std::string mnemonic;
  std::vector<Take> takes;
};

struct SequenceList {
  enum Form { SHORT, LONG, WIDE };
  std::string name;
  Form form = SHORT;
  std::vector<Sequence> sequences;
};

// The master-control switcher's lists, made by the set compiler only (the text form has no
// lines for them). A board or level number of 0xFFFF is none.
constexpr std::uint16_t kMcsNone = 0xFFFF;

// A channel ("mcs_desc"): its video and three audio processor boards and its console's
// settings (durations in video frames).
struct McsChannel {
  std::string name;
  std::array<std::uint16_t, 4> boards{kMcsNone, kMcsNone, kMcsNone, kMcsNone};  // video, audio 1-2, 3-4, 5-6
  std::uint16_t endTransition = 0;
  std::array<std::uint16_t, 5> durations{};  // cut, fast, medium, slow, silent
  std::uint16_t keyStyles = 0;               // the border styles of keys 1 to 3, four bits each
  std::uint16_t audioConfiguration = 0;
  std::uint16_t presetSelect = 0;
  std::uint16_t sameBackground = 0;  // bit 0 on transitions, bit 1 on play
};

// A system ("mcs_syst"): the channel (its position among the channels) and the names of
// the tables and sets it uses.
struct McsSystem {
  std::uint16_t channel = 0;
  std::string videoTable, audioTable, machineTable, inputSet, outputSet, levelSet;
};

// A control panel's delegation ("sys_delg"): its board and the channel of each of its 15
// channel buttons.
struct McsDelegation {
  std::uint16_t board = 0;
  std::array<std::uint16_t, 15> channels{};
};

// A control panel's defaults ("mcs_cpdc"): its board, the channel it controls by default and
// the machine-control function of each of its eight buttons.
struct McsPanelDefault {
  std::uint16_t board = 0, channel = 0;
  std::array<std::uint16_t, 8> buttons{};
};

// A level set: the external and internal logical level of video and audio 1 to 6.
struct McsLevelSet {
  std::string name;
  std::array<std::uint16_t, 7> external{}, internal{};
};

struct McsEntry {
  std::uint16_t selection = 0;
  std::string alias;
  std::array<std::uint16_t, 7> internal{}, input{};  // per level: 1 when internal; the input number
};

// An input set: its 20 categories (first entry, number of entries) and its entries.
struct McsInputSet {
  std::string name;
  std::vector<SetCategory> categories;
  std::vector<McsEntry> entries;
};

struct SetDescription {
  // Made, copied, moved and destroyed out of line: its many lists would otherwise be made and
  // destroyed inline in every source that holds a description.
  SetDescription();
  SetDescription(const SetDescription&);
  SetDescription(SetDescription&&) noexcept;
  SetDescription& operator=(const SetDescription&);
  SetDescription& operator=(SetDescription&&) noexcept;
  ~SetDescription();

  std::string name = "SET";
  std::string date = "Thu Jan  1 00:00:00 1970";
  std::vector<Board> boards;
  std::vector<Level> levels;
  std::vector<Input> inputs;
  std::vector<Output> outputs;
  std::vector<std::array<std::uint16_t, 2>> exclusions;  // input, output
  std::vector<std::array<std::uint16_t, 8>> tieLines;
  // The tie lines off their group's sequence ("nseqpath", made by the set compiler only):
  // group, line, physical input, logical input, physical output, logical output.
  std::vector<std::array<std::uint16_t, 6>> movedTieLines;
  std::vector<std::pair<std::string, std::uint8_t>> passwords;
  std::vector<TimeStandard> timeStandards;
  std::optional<std::array<std::int16_t, 2>> videoReference;
  std::vector<std::array<std::uint16_t, 3>> tallyRelays;
  std::vector<std::array<std::uint16_t, 5>> tallyDepends;
  std::vector<Panel> panels;
  // Panel models that read no input set from the configuration ("cp_type.exp"): a set
  // naming one is not written, and selecting the set asks no input set list of them.
  std::vector<std::uint16_t> panelModelsWithoutSets;
  std::vector<SerialPort> serialPorts;
  std::vector<CardImage> cardImages;
  std::vector<CardFile> cardFiles;
  std::vector<Machine> machines;
  std::vector<MachineType> machineTypes;
  std::vector<SetList> setLists;
  std::vector<LevelSet> levelSets;
  std::vector<ButtonLevels> buttonLevels;
  std::vector<OverrideList> overrideLists;
  std::vector<SequenceList> sequenceLists;
  std::vector<McsChannel> mcsChannels;
  std::vector<McsSystem> mcsSystems;
  std::vector<McsDelegation> mcsDelegations;
  std::vector<McsPanelDefault> mcsPanelDefaults;
  std::vector<McsLevelSet> mcsLevelSets;
  std::vector<McsInputSet> mcsInputSets;

  // Empty with `error` ("line N: ...") on a line that cannot be read.
  static std::optional<SetDescription> Parse(const std::string& text, std::string* error);
  // Parse, then the set's meaning: every level on a board of the set, input and output
  // numbers within their level's size, board numbers and input and output names given once.
  static std::optional<SetDescription> ParseAndCheck(const std::string& text, std::string* error);
};

}  // namespace rc::setbuilder
