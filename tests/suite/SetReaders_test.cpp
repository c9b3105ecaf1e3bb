// One compiled set, one reading: the sample set STUDIO compiled by the set compiler and the
// two-router set written by the set builder are each read through every reader the project
// has for their lists (a board of the set in virtual time with its images, the PC's set
// library, the configuration server's components in a real setupserver on the set as the
// active set, and cfgdump's dump), and every reader's fields are compared with what the
// editor's tables (for STUDIO) or the set's description (for the two-router set) hold: board
// names and redundancy, levels, outputs with their password levels, input names, passwords
// and their levels, the serial ports' baud rates and protocol numbers, the panels, and each
// panel's sequences (take by take) and overrides as the board that serves it reads them, one
// board of each element size. Passwords are compared without being printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/test/StudioSet.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/crvtabs32/SetDump.h"
#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/sets/CPInfo.h"
#include "Orin/crvtabs32/tables/BaudRate.h"
#include "Orin/crvtabs32/tables/KPDDevices.h"
#include "Orin/crvtabs32/tables/MachineControlTable.h"
#include "Orin/crvtabs32/tables/NetworkDescription.h"
#include "Orin/crvtabs32/tables/Password.h"
#include "Orin/crvtabs32/tables/PathData.h"
#include "Orin/crvtabs32/tables/SerialProtocol.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "Orin/crvtabs32/tables/SwitcherInput.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "Orin/crvtabs32/tables/TallyDependency.h"
#include "Orin/crvtabs32/tables/TallyRelay.h"
#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/images/machines/machineControlImage.h"
#include "RouterControl/config/images/machines/tallyDependImage.h"
#include "RouterControl/config/images/machines/tallyRelayImage.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/network/timeStandardImage.h"
#include "RouterControl/config/images/panels/passwordImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/host.h"
#include "formats/listContainer.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "suite/lib/common/ConfigurationLock.h"
#include "suite/schema/tables.capnp.h"
#include "tests/suite/ComponentCall.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;
namespace cells = orin::setcompiler::cells;
using namespace orin::model;

struct BoardRow {
  std::string name;
  bool redundant = false;
  bool operator==(const BoardRow&) const = default;
};
struct LevelRow {
  std::string switcher, name;
  int board = 0, physical = 0, inputs = 0, outputs = 0;
  bool operator==(const LevelRow&) const = default;
};
struct OutputRow {
  std::string name;
  int password = 0;
  bool operator==(const OutputRow&) const = default;
};
struct PasswordRow {
  std::string text;
  int level = 0;
  bool operator==(const PasswordRow&) const = default;
};
// A panel's entry ("cp_spec0"): -1 or "-" where a reader does not give a field.
struct PanelRow {
  std::string name;
  int board = 0, port = 0;
  std::string sequences, overrides;  // the set names
  int model = -1, password = -1;
  std::string input = "-", output = "-", levels = "-";
  bool operator==(const PanelRow&) const = default;
};
// A sequence: its name and its takes (logical input, logical output, levels 0 to 31 as bits).
struct SequenceRow {
  std::string name;
  std::vector<std::array<unsigned, 3>> takes;
  bool operator==(const SequenceRow&) const = default;
};
struct OverrideRow {
  std::string name;
  unsigned source = 0, levels = 0;  // logical input, levels 0 to 31 as bits
  bool operator==(const OverrideRow&) const = default;
};
// A tie-line group ("pathdata"): its lines, the first line's physical and logical input and
// output, and the source and destination levels; -1 where a reader does not give a field.
struct PathRow {
  int count = 0, physicalInput = 0, logicalInput = 0, physicalOutput = 0, logicalOutput = 0, from = 0, to = 0;
  bool operator==(const PathRow&) const = default;
};
// A board's time standard ("timestd"): its zone, its daylight saving's start and end (month,
// day, hour from midnight) and its NTP server.
struct TimeRow {
  std::string zone;
  std::array<int, 6> dst{};
  std::string ntpName, ntpAddress;
  bool operator==(const TimeRow&) const = default;
};
// A controlled device ("dev_spec"): name, board, port, address, device type, expansion type,
// driver, delegation groups, logical input and output, preroll (frames); -1 where a reader or
// the expectation does not give a field.
struct MachineRow {
  std::string name;
  std::array<long long, 10> fields{};
};
using Port = std::pair<int, int>;  // board, port

std::ostream& operator<<(std::ostream& out, const BoardRow& b) {
  return out << b.name << (b.redundant ? " (redundant)" : "");
}
std::ostream& operator<<(std::ostream& out, const LevelRow& l) {
  return out << l.switcher << "/" << l.name << " board " << l.board << " physical " << l.physical << " " << l.inputs
             << "x" << l.outputs;
}
std::ostream& operator<<(std::ostream& out, const OutputRow& o) {
  return out << o.name << " pw " << o.password;
}
std::ostream& operator<<(std::ostream& out, const PanelRow& p) {
  return out << p.name << " board " << p.board << " port " << p.port << " model " << p.model << " password "
             << p.password << " sets " << p.input << "/" << p.output << "/" << p.levels << "/" << p.sequences << "/"
             << p.overrides;
}
std::ostream& operator<<(std::ostream& out, const SequenceRow& q) {
  out << "\"" << q.name << "\"";
  for (const auto& t : q.takes) out << " " << t[0] << ">" << t[1] << "@" << std::hex << t[2] << std::dec;
  return out;
}
std::ostream& operator<<(std::ostream& out, const OverrideRow& o) {
  return out << "\"" << o.name << "\" " << o.source << "@" << std::hex << o.levels << std::dec;
}
std::ostream& operator<<(std::ostream& out, const PathRow& g) {
  return out << g.count << " lines from level " << g.from << " outputs " << g.physicalOutput << " (" << g.logicalOutput
             << ") to level " << g.to << " inputs " << g.physicalInput << " (" << g.logicalInput << ")";
}
std::ostream& operator<<(std::ostream& out, const TimeRow& t) {
  out << t.zone << " dst";
  for (int v : t.dst) out << " " << v;
  return out << " ntp " << t.ntpName << " " << t.ntpAddress;
}
// A password is never printed: only its length and level.
std::ostream& operator<<(std::ostream& out, const PasswordRow& p) {
  return out << "(" << p.text.size() << " characters) level " << p.level;
}

// What one reader (or the editor) holds of a set; a reader leaves empty what it cannot read.
struct Reading {
  std::optional<std::vector<BoardRow>> boards;
  std::optional<std::vector<LevelRow>> levels;
  std::optional<std::vector<std::string>> inputs;
  std::optional<std::vector<OutputRow>> outputs;
  std::optional<std::vector<PasswordRow>> passwords;
  std::optional<std::map<Port, std::uint32_t>> bauds;  // of the ports given
  std::optional<std::map<Port, int>> protocolNumbers;  // "sb_portp", of the ports given
  // The names of the tie lines' ends, group by group and line by line.
  std::vector<std::string> tieLines;
  std::optional<std::vector<PanelRow>> panels;
  std::optional<std::vector<PathRow>> paths;
  std::optional<std::map<int, TimeRow>> times;  // by board (a board: its own)
  std::optional<std::vector<MachineRow>> machines;
  // "tal_rely": device (panel), relay, logical input; "tal_depn": opto device, opto, logical
  // output, relay device, relay (0xFFFF for none).
  std::optional<std::vector<std::array<int, 3>>> tallyRelays;
  std::optional<std::vector<std::array<int, 5>>> tallyDepends;
  // By panel: its sequences and its overrides (a board: of the panels it serves).
  std::optional<std::map<std::string, std::vector<SequenceRow>>> sequences;
  std::optional<std::map<std::string, std::vector<OverrideRow>>> overrides;
  // The lists' lengths in bytes, by name (cfgdump's list of lists).
  std::optional<std::map<std::string, long>> listBytes;
};

// The name of line `line` of tie-line group `group` as an input or output of the set.
std::string TieLineName(int group, int line) {
  char name[16];
  std::snprintf(name, sizeof name, "__G%02d_%02d", group, line);
  return name;
}

std::string Trimmed(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The bits of the levels a Y/N text selects (levels 0 to 31).
unsigned LevelBits(const std::string& yn) {
  unsigned bits = 0;
  for (std::size_t l = 0; l < yn.size() && l < 32; ++l)
    if (yn[l] == 'Y')
      bits |= 1u << l;
  return bits;
}

// A board of the set to boot, and the panels whose sequences and overrides it serves.
struct BoardToRead {
  std::array<std::uint8_t, 6> mac{};
  std::vector<std::string> panels;
};

// One compiled set: the file as the PC reads it, the file as its board reads it, the board
// that reads it, and what the editor or the description holds.
struct CompiledSet {
  std::string name;
  std::vector<std::uint8_t> pcFile;     // with the file header
  std::vector<std::uint8_t> boardFile;  // without it
  std::array<std::uint8_t, 6> mac{};
  int thisBoard = 0;
  Reading expected;
  // The boards booted for the panels' sequences and overrides (each reads them in its own
  // element size): one of each size.
  std::vector<BoardToRead> panelBoards;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// STUDIO compiled by the set compiler; the expectation read from the editor's tables.
CompiledSet Studio() {
  using orin::setcompiler::test::Installation;
  CompiledSet set;
  set.name = "STUDIO";
  Installation installation;
  // SOFT1, the ES panel on CTRLA (a router board), gets sequences of two takes and one, and
  // STUDIO's overrides; PANEL1, on the SB board KELVOR1, has the sample's SEQ1 and OVR1.
  {
    auto edited = orin::setcompiler::test::ImportSet(installation.Set());
    EXPECT_TRUE(edited);
    if (!edited)
      return set;
    const auto named = [&](int32_t table, const std::string& name) {
      for (const RowPtr& row : edited->Table(table)->Rows())
        if (row->Name() == name)
          return row;
      return RowPtr();
    };
    TablePtr salvos = edited->CreateTable(TABLE_SEQUENCESET);
    salvos->SetValue(SEQUENCESET_TPROP_NAME, Value(std::string("SOFTSEQ")));
    salvos->SetValue(SEQUENCESET_TPROP_CPSETTYPE, Value(int32_t{CPSEQSETTYPE_7100}));
    edited->AddTable(salvos, EVENTSOURCE_TABLEVIEW);
    for (const auto& [mnemonic, input, output, levels] : {std::array<const char*, 4>{"OPEN", "CAM1", "TX1", "YYNNN"},
                                                          {"CLOSE", "BLACK", "TX1", "YNNNN"},
                                                          {"OPEN", "CAM2", "MON2", "YNYNN"}}) {
      const RowPtr row = salvos->CreateRow();
      row->SetValue(SEQUENCESET_PROP_NAME, Value(std::string(mnemonic)));
      row->SetValue(SEQUENCESET_PROP_LOGICALINPUT, Value(named(TABLE_LOGICALINPUT, input)));
      row->SetValue(SEQUENCESET_PROP_LOGICALOUTPUT, Value(named(TABLE_LOGICALOUTPUT, output)));
      row->SetValue(SEQUENCESET_PROP_LEVELS, Value(std::string(levels)));
      salvos->AddRow(row, EVENTSOURCE_TABLEVIEW);
    }
    const RowPtr soft1 = named(TABLE_KPDDEVICES, "SOFT1");
    soft1->SetValue(KPDDEVICES_PROP_SEQUENCESET, Value(salvos));
    soft1->SetValue(KPDDEVICES_PROP_OVERRIDESET, Value(edited->Table(TABLE_OVERRIDESET, Value(std::string("OVR1")))));
    soft1->Update(EVENTSOURCE_TABLEVIEW);
    EXPECT_TRUE(orin::setcompiler::test::ExportSet(edited, installation.Set()));
    orin::setcompiler::test::Shut(*edited);
  }
  int32_t errors = 0;
  orin::setcompiler::test::Compile(installation, "STUDIO", &errors);
  EXPECT_EQ(errors, 0);
  set.pcFile = ReadBytes(installation.Compiled());
  EXPECT_GT(set.pcFile.size(), formats::kContainerHeaderSize);
  set.boardFile.assign(set.pcFile.begin() + formats::kContainerHeaderSize, set.pcFile.end());
  set.mac = {0x00, 0x00, 0x0a, 0x0a, 0x01, 0x0b};  // CTRLA, reached by IP

  auto document = orin::setcompiler::test::ImportSet(installation.Set());
  EXPECT_TRUE(document);
  if (!document)
    return set;
  Reading& e = set.expected;
  e.boards.emplace();
  std::map<const IRow*, int> boardNumbers;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_NETWORKDESCRIPTION)) {
    boardNumbers[row.get()] = static_cast<int>(e.boards->size());
    e.boards->push_back({cells::Text(*row, NETDESC_PROP_NAME), false});
    if (!cells::Text(*row, NETDESC_PROP_REDUNDANTADDRESS).empty())
      e.boards->push_back({cells::Text(*row, NETDESC_PROP_NAME), true});
  }
  e.levels.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_SWITCHERDESCRIPTION)) {
    const RowPtr board = cells::RowRef(*row, SWITDESC_PROP_BOARD);
    e.levels->push_back({cells::Text(*row, SWITDESC_PROP_SWITCHER), cells::Text(*row, SWITDESC_PROP_LEVEL),
                         board ? boardNumbers.at(board.get()) : 0xFFFF,
                         static_cast<int>(cells::Integer(*row, SWITDESC_PROP_PHYSICALLEVEL).value_or(-1)),
                         static_cast<int>(cells::Integer(*row, SWITDESC_PROP_INPUTS).value_or(-1)),
                         static_cast<int>(cells::Integer(*row, SWITDESC_PROP_OUTPUTS).value_or(-1))});
  }
  e.inputs.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALINPUT))
    e.inputs->push_back(cells::Text(*row, LOGINP_PROP_NAME));
  e.outputs.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALOUTPUT))
    e.outputs->push_back({cells::Text(*row, LOGOUT_PROP_NAME),
                          static_cast<int>(cells::Integer(*row, LOGOUT_PROP_PASSWORD).value_or(0))});
  // Each sequential tie-line group adds its lines' ends after the logical inputs and outputs.
  int group = 0;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_PATHFINDINGSEQ)) {
    for (int line = 0; line < cells::Integer(*row, PATHFINDINGSEQ_PROP_COUNT).value_or(0); ++line)
      e.tieLines.push_back(TieLineName(group, line));
    ++group;
  }
  e.passwords.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_PASSWORD))
    e.passwords->push_back({cells::Text(*row, PASSWORD_PROP_PASSWORD),
                            static_cast<int>(cells::Integer(*row, PASSWORD_PROP_LEVEL).value_or(-1))});
  // The protocol of each port pair that has one, on both of the pair's ports.
  e.protocolNumbers.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_SERIALPROTOCOL)) {
    const RowPtr board = cells::RowRef(*row, SERPROT_PROP_BOARD);
    for (int pair = 1; board && pair <= 8; ++pair) {
      const auto protocol = cells::Integer(*row, SERPROT_PROP_PROTOCOL1 + pair - 1).value_or(SERPROT_PROTOCOL_NONE);
      if (protocol == SERPROT_PROTOCOL_NONE)
        continue;
      for (int port : {2 * pair - 2, 2 * pair - 1})
        (*e.protocolNumbers)[{boardNumbers.at(board.get()), port}] = static_cast<int>(protocol);
    }
  }
  // The tie-line groups: each group's lines numbered after the named inputs and outputs and
  // the earlier groups' lines.
  e.paths.emplace();
  std::map<const IRow*, int> levelNumbers;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_SWITCHERDESCRIPTION))
    levelNumbers.emplace(row.get(), static_cast<int>(levelNumbers.size()));
  {
    int logicalInput = static_cast<int>(e.inputs->size()), logicalOutput = static_cast<int>(e.outputs->size());
    for (const RowPtr& row : cells::RowsOf(*document, TABLE_PATHFINDINGSEQ)) {
      const int count = static_cast<int>(cells::Integer(*row, PATHFINDINGSEQ_PROP_COUNT).value_or(0));
      const auto level = [&](int32_t property) {
        const RowPtr l = cells::RowRef(*row, property);
        return l ? levelNumbers.at(l.get()) : -1;
      };
      e.paths->push_back(
          {count, static_cast<int>(cells::Integer(*row, PATHFINDINGSEQ_PROP_PHYSICALINPUT).value_or(-1)), logicalInput,
           static_cast<int>(cells::Integer(*row, PATHFINDINGSEQ_PROP_PHYSICALOUTPUT).value_or(-1)), logicalOutput,
           level(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL), level(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL)});
      logicalInput += count;
      logicalOutput += count;
    }
  }
  // The controlled devices: their mnemonics and associated input and output (the rest comes
  // from the devices they control, which the readers compare among themselves).
  e.machines.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_MACHINECONTROL)) {
    const auto number = [&](int32_t property, int32_t table) -> long long {
      const RowPtr ref = cells::RowRef(*row, property);
      if (!ref)
        return 0xFFFF;
      long long n = 0;
      for (const RowPtr& r : cells::RowsOf(*document, table)) {
        if (r == ref)
          return n;
        ++n;
      }
      return -1;
    };
    MachineRow m{cells::Text(*row, MACHINECONTROL_PROP_MNEMONIC), {}};
    m.fields.fill(-1);
    m.fields[7] = number(MACHINECONTROL_PROP_ASSOCLOGICALINPUT, TABLE_LOGICALINPUT);
    m.fields[8] = number(MACHINECONTROL_PROP_ASSOCLOGICALOutput, TABLE_LOGICALOUTPUT);
    e.machines->push_back(m);
  }
  // The boards' time standards (the editor counts the hours from 1, 0 for none).
  e.times.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_TIMESTANDARD)) {
    const RowPtr board = cells::RowRef(*row, TIMESTANDARD_PROP_BOARD);
    if (!board)
      continue;
    TimeRow t{cells::Text(*row, TIMESTANDARD_PROP_TIMEZONE), {}, {}, cells::Text(*row, TIMESTANDARD_PROP_NTPADDRESS)};
    const int32_t fields[6] = {TIMESTANDARD_PROP_DSTSTARTMONTH, TIMESTANDARD_PROP_DSTSTARTDAY,
                               TIMESTANDARD_PROP_DSTSTARTHOUR,  TIMESTANDARD_PROP_DSTENDMONTH,
                               TIMESTANDARD_PROP_DSTENDDAY,     TIMESTANDARD_PROP_DSTENDHOUR};
    for (int i = 0; i < 6; ++i) {
      const int v = static_cast<int>(std::max<int64_t>(cells::Integer(*row, fields[i]).value_or(0), 0));
      t.dst[i] = i % 3 == 2 && v > 0 ? v - 1 : v;
    }
    const RowPtr ntp = cells::RowRef(*row, TIMESTANDARD_PROP_NTPHOST);
    t.ntpName = ntp ? ntp->Name() : cells::Text(*row, TIMESTANDARD_PROP_NTPHOST);
    (*e.times)[boardNumbers.at(board.get())] = t;
  }
  // The tally relays and dependencies: devices are panels, numbered as the panel table.
  std::map<const IRow*, int> panelNumbers;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_KPDDEVICES))
    panelNumbers.emplace(row.get(), static_cast<int>(panelNumbers.size()));
  const auto ref = [](const std::map<const IRow*, int>& numbers, const RowPtr& row) {
    return row && numbers.count(row.get()) ? numbers.at(row.get()) : 0xFFFF;
  };
  std::map<const IRow*, int> inputNumbers, outputNumbers;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALINPUT))
    inputNumbers.emplace(row.get(), static_cast<int>(inputNumbers.size()));
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALOUTPUT))
    outputNumbers.emplace(row.get(), static_cast<int>(outputNumbers.size()));
  e.tallyRelays.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_TALLYRELAY))
    e.tallyRelays->push_back({ref(panelNumbers, cells::RowRef(*row, TALLYRELAY_PROP_TALLYDEVICE)),
                              static_cast<int>(cells::Integer(*row, TALLYRELAY_PROP_RELAYNUMBER).value_or(0)),
                              ref(inputNumbers, cells::RowRef(*row, TALLYRELAY_PROP_LOGICALINPUT))});
  e.tallyDepends.emplace();
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_TALLYDEPENDENCY)) {
    const RowPtr relay = cells::RowRef(*row, TALLYDEPENDENCY_PROP_TALLYRELAY);
    const int64_t opto = cells::Integer(*row, TALLYDEPENDENCY_PROP_OPTONUMBER).value_or(-1);
    e.tallyDepends->push_back(
        {ref(panelNumbers, cells::RowRef(*row, TALLYDEPENDENCY_PROP_OPTODEVICE)),
         opto < 0 ? 0xFFFF : static_cast<int>(opto),
         ref(outputNumbers, cells::RowRef(*row, TALLYDEPENDENCY_PROP_LOGICALOUTPUT)),
         relay ? ref(panelNumbers, cells::RowRef(*relay, TALLYRELAY_PROP_TALLYDEVICE)) : 0xFFFF,
         relay ? static_cast<int>(cells::Integer(*relay, TALLYRELAY_PROP_RELAYNUMBER).value_or(0)) : 0xFFFF});
  }
  // The panels, and the sequences and overrides of the sets they name: every row of a
  // mnemonic one take of its sequence, in row order.
  std::map<const IRow*, unsigned> inputs, outputs;
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALINPUT))
    inputs.emplace(row.get(), static_cast<unsigned>(inputs.size()));
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_LOGICALOUTPUT))
    outputs.emplace(row.get(), static_cast<unsigned>(outputs.size()));
  const auto number = [](const std::map<const IRow*, unsigned>& numbers, const RowPtr& row) {
    return row && numbers.count(row.get()) ? numbers.at(row.get()) : 0xFFFFu;
  };
  const auto setName = [](const IRow& row, int32_t property) {
    const Value v = row.GetValue(property);
    const auto table = v.IsTable() && v.Table() ? AsIMultiTable(v.Table()) : nullptr;
    return table ? table->Name() : std::string();
  };
  e.panels.emplace();
  e.sequences.emplace();
  e.overrides.emplace();
  const crvtabs::CPInfo models((installation.Root() / "Config/Common/cp_info").string());
  for (const RowPtr& row : cells::RowsOf(*document, TABLE_KPDDEVICES)) {
    const RowPtr board = cells::RowRef(*row, KPDDEVICES_PROP_BOARD);
    const auto firstSet = [&](std::initializer_list<int32_t> properties) {
      for (int32_t property : properties)
        if (const std::string name = setName(*row, property); !name.empty())
          return name;
      return std::string();
    };
    const std::string type = cells::ExportText(*document, ENUM_KPDDEVICES_PANELTYPES, *row, KPDDEVICES_PROP_PANELTYPE);
    int model = -1;
    for (int m = 0; m < models.GetNumCPs() && model < 0; ++m)
      if (models[m] == std::string_view(type).substr(0, crvtabs::cpitem::kNameLength))
        model = models[m].GetModelNo();
    e.panels->push_back(
        {cells::Text(*row, KPDDEVICES_PROP_NAME), board ? boardNumbers.at(board.get()) : 0xFFFF,
         static_cast<int>(cells::Integer(*row, KPDDEVICES_PROP_PORT).value_or(0xFFFF)),
         setName(*row, KPDDEVICES_PROP_SEQUENCESET), setName(*row, KPDDEVICES_PROP_OVERRIDESET), model,
         static_cast<int>(std::max<int64_t>(cells::Integer(*row, KPDDEVICES_PROP_PASSWORD).value_or(0), 0)),
         firstSet({KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350}),
         firstSet({KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_OUTPUTSET6120D, KPDDEVICES_PROP_OUTPUTSET6120L,
                   KPDDEVICES_PROP_OUTPUTSET6350}),
         setName(*row, KPDDEVICES_PROP_LEVELSET)});
    const std::string panel = e.panels->back().name;
    const auto tableIn = [&](int32_t property) {
      const Value v = row->GetValue(property);
      return v.IsTable() ? v.Table() : nullptr;
    };
    if (const TablePtr set = tableIn(KPDDEVICES_PROP_SEQUENCESET)) {
      auto& sequences = (*e.sequences)[panel];
      for (const RowPtr& action : set->Rows()) {
        const std::string mnemonic = cells::Text(*action, SEQUENCESET_PROP_NAME);
        auto at = std::find_if(sequences.begin(), sequences.end(), [&](const auto& q) { return q.name == mnemonic; });
        if (at == sequences.end())
          at = sequences.insert(sequences.end(), SequenceRow{mnemonic, {}});
        at->takes.push_back({number(inputs, cells::RowRef(*action, SEQUENCESET_PROP_LOGICALINPUT)),
                             number(outputs, cells::RowRef(*action, SEQUENCESET_PROP_LOGICALOUTPUT)),
                             LevelBits(cells::Text(*action, SEQUENCESET_PROP_LEVELS))});
      }
    }
    if (const TablePtr set = tableIn(KPDDEVICES_PROP_OVERRIDESET)) {
      auto& overrides = (*e.overrides)[panel];
      for (const RowPtr& o : set->Rows())
        overrides.push_back({cells::Text(*o, OVERRIDESET_PROP_NAME),
                             number(inputs, cells::RowRef(*o, OVERRIDESET_PROP_LOGICALINPUT)),
                             LevelBits(cells::Text(*o, OVERRIDESET_PROP_LEVELS))});
    }
  }
  // A list of sequences holds 1610 bytes a sequence for a router board's panel, 410 for
  // another board's: SOFTSEQ (SOFT1 on CTRLA) and SEQ1 (PANEL1 on KELVOR1).
  e.listBytes = {{"SOFTSEQ", 2 * 1610}, {"SEQ1", 2 * 410}, {"OVR1", 24}};
  // CTRLA reads SOFT1's; KELVOR1 (10.10.1.21) PANEL1's.
  set.panelBoards = {{set.mac, {"SOFT1"}}, {{0x00, 0x00, 0x0a, 0x0a, 0x01, 0x15}, {"PANEL1"}}};
  orin::setcompiler::test::Shut(*document);
  return set;
}

// The two-router set written by the set builder; the expectation read from its description.
CompiledSet TwoRouter() {
  CompiledSet set;
  set.name = "two-router";
  std::ifstream in(sourceFile("examples/two-router/facility.txt"));
  std::stringstream text;
  text << in.rdbuf();
  // Every list kind: DESK3 (board 1, a router board) gets sequences in the wide form and
  // overrides, and a panel of the legacy board 5 sequences in the long form.
  std::string lines;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("panel number=3 "))
      line += " sequences=WIDESEQ overrides=OVS";
    lines += line + "\n";
  }
  lines +=
      "sequence list=WIDESEQ form=wide name=EVENING takes=7>3@0+1,8>4@0,6>5@0\n"
      "sequence list=WIDESEQ form=wide name=MORNING takes=2>3@0\n"
      "override list=OVS long=yes name=STUDIO source=6 levels=0+2\n"
      "sequence list=LONGSEQ form=long name=NOON takes=1>2@1,3>4@0+1\n"
      "panel number=15 name=LEGDESK board=5 model=61167 id=20 sequences=LONGSEQ\n"
      "serial board=5 port=1 protocol=, baud=38400 program=ESSW\n"  // a board needs a port to start
      "machine name=VTR1 board=1 port=1 driver=2 device=3 expansion=4 address=5 groups=6 input=7 output=8 "
      "preroll=9\n"
      "machine-type name=DECK number=3\n"
      "tally-relay device=3 relay=2 input=7\n"
      "tally-relay device=4 relay=1 input=8\n"
      "tally-depend device=3 opto=2 output=3 relay-id=4 relay=1\n";
  std::string error;
  const auto description = rc::setbuilder::SetDescription::ParseAndCheck(lines, &error);
  EXPECT_TRUE(description) << error;
  if (!description)
    return set;
  set.boardFile = rc::setbuilder::SetWriter::Write(*description);
  set.pcFile = formats::encodeContainer(rc::setbuilder::SetWriter::Lists(*description), true);
  set.mac = {0x02, 0, 0, 0, 0, 0x01};
  set.thisBoard = 1;
  Reading& e = set.expected;
  e.boards.emplace();
  // A board's entry is its number; the numbers no board has are empty entries.
  for (const auto& b : description->boards) {
    if (e.boards->size() <= b.number)
      e.boards->resize(b.number + 1);
    (*e.boards)[b.number] = {b.name, b.redundant == 'R'};
  }
  e.levels.emplace();
  for (const auto& l : description->levels)
    e.levels->push_back({l.switcher, l.name, l.board, l.physical, l.inputs, l.outputs});
  e.inputs.emplace();
  for (const auto& i : description->inputs) e.inputs->push_back(i.name);
  e.outputs.emplace();
  for (const auto& o : description->outputs) e.outputs->push_back({o.name, o.password});
  e.passwords.emplace();
  for (const auto& [t, level] : description->passwords) e.passwords->push_back({t, level});
  e.bauds.emplace();
  e.protocolNumbers.emplace();
  for (const auto& s : description->serialPorts) {
    (*e.bauds)[{s.board, s.port}] = s.baud;
    (*e.protocolNumbers)[{s.board, s.port}] = s.number;
  }
  e.paths.emplace();
  for (const auto& g : description->tieLines) e.paths->push_back({g[0], g[1], g[2], g[3], g[4], g[5], g[6]});
  e.machines.emplace();
  for (const auto& m : description->machines)
    e.machines->push_back(
        {m.name,
         {m.board, m.port, m.address, m.device, m.expansion, m.driver, m.groups, m.input, m.output, m.preroll}});
  e.times.emplace();
  for (const auto& t : description->timeStandards)
    (*e.times)[t.board] = {t.zone, {t.dst[0], t.dst[1], t.dst[2], t.dst[3], t.dst[4], t.dst[5]}, t.ntpName, t.ntpAddr};
  e.tallyRelays.emplace();
  for (const auto& t : description->tallyRelays) e.tallyRelays->push_back({t[0], t[1], t[2]});
  e.tallyDepends.emplace();
  for (const auto& t : description->tallyDepends) e.tallyDepends->push_back({t[0], t[1], t[2], t[3], t[4]});
  const auto bits = [](const rc::setbuilder::LevelMask& mask) {
    return static_cast<unsigned>(mask[0] | mask[1] << 8 | mask[2] << 16 | mask[3] << 24);
  };
  e.panels.emplace();
  e.sequences.emplace();
  e.overrides.emplace();
  e.listBytes.emplace();
  for (const auto& p : description->panels) {
    // A panel's entry is its number; the numbers no panel has are empty entries.
    if (e.panels->size() <= p.number)
      e.panels->resize(p.number + 1);
    (*e.panels)[p.number] = {p.name,  p.board,    p.port,  p.sequences, p.overrides,
                             p.model, p.password, p.input, p.output,    p.levels};
    for (const auto& list : description->sequenceLists) {
      if (list.name != p.sequences)
        continue;
      auto& sequences = (*e.sequences)[p.name];
      for (const auto& q : list.sequences) {
        SequenceRow row{q.mnemonic, {}};
        for (const auto& t : q.takes) row.takes.push_back({t.source, t.destination, bits(t.levels)});
        sequences.push_back(row);
      }
      (*e.listBytes)[list.name] =
          static_cast<long>(list.sequences.size()) * (list.form == rc::setbuilder::SequenceList::WIDE ? 1610 : 410);
    }
    for (const auto& list : description->overrideLists) {
      if (list.name != p.overrides)
        continue;
      auto& overrides = (*e.overrides)[p.name];
      for (const auto& o : list.overrides) overrides.push_back({o.mnemonic, o.source, bits(o.levels)});
      (*e.listBytes)[list.name] = static_cast<long>(list.overrides.size()) * 24;
    }
  }
  set.panelBoards = {{set.mac, {"DESK3"}}, {{0x02, 0, 0, 0, 0, 0x05}, {"LEGDESK"}}};
  return set;
}

// What `show` prints on standard output (the board's shell output outside a command).
std::string Printed(const std::function<void()>& show) {
  std::fflush(stdout);
  const fs::path file = fs::path(::testing::TempDir()) / ("printed-" + std::to_string(::getpid()));
  const int saved = ::dup(1);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(fd, 1);
  ::close(fd);
  show();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(file);
  return text.str();
}

// The board's images: a board of the set in virtual time (the board of `mac`) restores the
// board's file; the sequences and overrides of `panels`, which it serves, as it reads them.
Reading ReadByBoard(const CompiledSet& set, const fs::path& folder, const std::array<std::uint8_t, 6>& mac,
                    const std::vector<std::string>& panels) {
  Reading r;
  const fs::path dir = folder / ("board-" + std::to_string(mac[5]));
  fs::create_directories(dir / "ata0");
  fs::create_directories(dir / "ata1");
  std::ofstream(dir / "ata0" / "CONFIG.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(set.boardFile.data()), static_cast<std::streamsize>(set.boardFile.size()));
  rtos::HostOptions options;
  options.virtualTime = true;
  options.board.dir = dir;
  options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS";
  options.identity.mac = mac;
  rtos::Host::start(options);
  struct Stop {
    ~Stop() {
      rc::BoardConfig::Reset();
      rc::BootNames::Reset();
      bsp::boardStop();
      rtos::Host::stop();
    }
  } stop;
  if (bsp::boardStart(options.board) != 0) {
    ADD_FAILURE() << "the board did not start";
    return r;
  }
  if (rc::configRestore(rc::configName(), 1) != 0) {
    ADD_FAILURE() << "the board refused the set";
    return r;
  }
  rc::BoardConfig& config = rc::BoardConfig::Instance();
  char buf[32];
  const rc::NetworkDescriptionImage& network = *config.GetNetworkDescriptionImage();
  r.boards.emplace();
  for (unsigned long b = 0; b < network.GetNumberOfBoards(); ++b) {
    std::memset(buf, 0, sizeof buf);
    network.GetBoardName(static_cast<std::uint16_t>(b), buf);
    r.boards->push_back({Trimmed(buf), network.GetRedundant(static_cast<std::uint16_t>(b))});
  }
  const rc::SwitcherDescriptionImage& levels = *config.GetSwitcherDescriptionImage();
  r.levels.emplace();
  for (unsigned long l = 0; l < levels.GetNoSystemLevels(); ++l) {
    const auto level = static_cast<std::uint16_t>(l);
    char switcher[32] = {}, name[32] = {};
    levels.GetSwitcherName(level, switcher);
    levels.GetLevelName(level, name);
    r.levels->push_back({Trimmed(switcher), Trimmed(name), levels.GetMBoardNo(level), levels.GetPhysLevel(level),
                         levels.GetNoOfInp(level), levels.GetNoOfOutp(level)});
  }
  const rc::SwitcherOutputImage& outputs = *config.GetSwitcherOutputImage();
  r.outputs.emplace();
  for (unsigned long o = 0; o < outputs.GetLogicalOutputCount(); ++o) {
    std::memset(buf, 0, sizeof buf);
    outputs.GetLogicalOutputName(static_cast<std::uint16_t>(o), buf);
    r.outputs->push_back({Trimmed(buf), outputs.GetPasswordLevel(static_cast<std::uint16_t>(o))});
  }
  // Every password by index; its level is the one whose last password it is.
  const rc::PasswordImage& passwords = *config.GetPasswordImage();
  r.passwords.emplace();
  for (std::uint16_t i = 0;; ++i) {
    char text[8] = {};
    passwords.GetPassword(i, text);
    if (text[0] == '\0')
      break;
    int level = -1;
    for (int candidate = 0; candidate < 256 && level < 0; ++candidate) {
      char byLevel[8] = {};
      passwords.GetPasswordPerLevel(static_cast<std::uint16_t>(candidate), byLevel);
      if (std::string_view(byLevel) == std::string_view(text))
        level = candidate;
    }
    r.passwords->push_back({text, level});
  }
  // The board's own time standard.
  {
    const rc::TimeStandardImage& time = *config.GetTimeStandardImage();
    char zone[16] = {}, name[80] = {}, address[32] = {};
    time.GetTimeZoneName(zone);
    time.GetNTPServerHostName(name);
    time.GetNTPServerHostDotDecAddr(address);
    r.times = {{rc::ConfigData::GetMyBoardNumber(),
                {Trimmed(std::string_view(zone, 8)),
                 {time.GetDaylightStartMonth(), time.GetDaylightStartDay(), time.GetDaylightStartHour(),
                  time.GetDaylightStopMonth(), time.GetDaylightStopDay(), time.GetDaylightStopHour()},
                 Trimmed(name),
                 Trimmed(address)}}};
  }
  // The controlled devices as the image lists them, every board's.
  r.machines.emplace();
  const std::string devices =
      Printed([&] { config.GetMachineControlImage()->ListShow(rc::ConfigData::CURRENT_IMAGE, 1); });
  static const std::regex device(
      R"(\n     Name: ([^\n]*)\n Board No: ([0-9]+)\n  Port No: ([0-9]+)\n  Address: 0x([0-9A-F]+)\n Dev Type: )"
      R"(0x([0-9A-F]+)\n Exp Type: 0x([0-9A-F]+)\nDrvr Type: ([0-9]+)\nDeleg Grp: 0x([0-9A-F]+)\n Input No: )"
      R"(([0-9]+)\nOutput No: ([0-9]+)\n  Preroll: ([0-9]+)\n)");
  for (std::sregex_iterator it(devices.begin(), devices.end(), device), end; it != end; ++it) {
    const auto n = [&](int i, int base = 10) { return std::stoll((*it)[i], nullptr, base); };
    r.machines->push_back(
        {Trimmed((*it)[1].str()), {n(2), n(3), n(4, 16), n(5, 16), n(6, 16), n(7), n(8, 16), n(9), n(10), n(11)}});
  }
  // The tallies as the images list them.
  r.tallyRelays.emplace();
  const std::string relays = Printed([&] { config.GetTallyRelayImage()->ListShow(rc::ConfigData::CURRENT_IMAGE, 1); });
  static const std::regex relay(R"((?:^|\n) *([0-9]+) +([0-9]+) +([0-9]+)(?=\n))");
  for (std::sregex_iterator it(relays.begin(), relays.end(), relay), end; it != end; ++it)
    r.tallyRelays->push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
  r.tallyDepends.emplace();
  const std::string depends =
      Printed([&] { config.GetTallyDependImage()->ListShow(rc::ConfigData::CURRENT_IMAGE, 1); });
  static const std::regex depend(R"((?:^|\n) *([0-9]+) +([0-9]+) +([0-9]+) +(-?[0-9]+) +(-?[0-9]+)(?=\n))");
  for (std::sregex_iterator it(depends.begin(), depends.end(), depend), end; it != end; ++it)
    r.tallyDepends->push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                               std::stoi((*it)[4]) & 0xFFFF, std::stoi((*it)[5]) & 0xFFFF});
  const rc::PathDataImage& paths = *config.GetPathDataImage();
  r.paths.emplace();
  for (unsigned long g = 0; g < paths.GetNumberOfGroups(); ++g) {
    const auto group = static_cast<std::uint16_t>(g);
    r.paths->push_back({paths.GetGroupCount(g), paths.GetStartingPhysicalInput(group),
                        paths.GetStartingLogicalInput(group), paths.GetStartingPhysicalOutput(group),
                        paths.GetStartingLogicalOutput(group), paths.GetSourceLevel(group),
                        paths.GetDestinationLevel(group)});
  }
  // The panels, and the lists of those it serves as it reads them.
  const rc::SwitcherCpSpecImage& cps = *config.GetSwitcherCpSpecImage();
  r.panels.emplace();
  r.sequences.emplace();
  r.overrides.emplace();
  for (unsigned long p = 0; p < cps.GetCurCpCount(); ++p) {
    const auto cp = static_cast<std::uint16_t>(p);
    char name[16] = {};
    cps.GetLogicalCpName(cp, name);
    r.panels->push_back({Trimmed(name), cps.GetCpBoardNo(cp), cps.GetCurSbPortNo(cp), "-", "-",
                         cps.GetCpModelNumber(cp), cps.GetCpPasswordLevel(cp)});
    if (std::find(panels.begin(), panels.end(), Trimmed(name)) == panels.end())
      continue;
    const auto levels = [](const auto& has) {
      unsigned bits = 0;
      for (std::uint16_t l = 0; l < 32; ++l)
        if (has(l))
          bits |= 1u << l;
      return bits;
    };
    auto& sequences = (*r.sequences)[Trimmed(name)];
    for (std::uint16_t q = 0; q < cps.GetNoOfSequences(cp); ++q) {
      char sequence[16] = {};
      cps.GetSequenceName(cp, q, sequence);
      SequenceRow row{Trimmed(sequence), {}};
      for (std::uint16_t t = 0; t < cps.GetNoSeqTakes(cp, q); ++t)
        row.takes.push_back({cps.GetSeqSource(cp, q, t), cps.GetSeqDest(cp, q, t),
                             levels([&](std::uint16_t l) { return cps.CheckSeqLevel(cp, q, t, l); })});
      sequences.push_back(row);
    }
    auto& overrides = (*r.overrides)[Trimmed(name)];
    std::vector<char> names(8 * static_cast<std::size_t>(cps.GetNoOfOverrides(cp)) + 1, '\0');
    if (cps.GetNoOfOverrides(cp) > 0)
      cps.GetOverrideNames(cp, 0, names.data());
    for (std::uint16_t o = 0; o < cps.GetNoOfOverrides(cp); ++o)
      overrides.push_back({Trimmed(std::string_view(names.data() + 8 * o, 8)), cps.GetOverrideSource(cp, o),
                           levels([&](std::uint16_t l) { return cps.CheckOverrideLevel(cp, o, l); })});
    if (sequences.empty())
      r.sequences->erase(Trimmed(name));
    if (overrides.empty())
      r.overrides->erase(Trimmed(name));
  }
  // The board's own ports.
  const rc::SerialProtocolImage& serial = *config.GetSerialProtocolImage();
  r.bauds.emplace();
  for (unsigned long k = 0; k < serial.GetPortCount(rc::ConfigData::CURRENT_IMAGE); ++k) {
    const auto port = static_cast<std::uint16_t>(k);
    (*r.bauds)[{serial.GetBoardNo(port, rc::ConfigData::CURRENT_IMAGE),
                serial.GetPortNo(port, rc::ConfigData::CURRENT_IMAGE)}] =
        serial.GetBaudrate(port, rc::ConfigData::CURRENT_IMAGE);
  }
  return r;
}

// The PC's set library.
Reading ReadByLibrary(const fs::path& file) {
  Reading r;
  crvtabs::CompositeFile composite(file.string());
  const crvtabs::NetworkDescription boards(composite);
  r.boards.emplace();
  for (int b = 0; b < boards.GetNumElements(); ++b)
    r.boards->push_back({Trimmed(std::string_view(boards.GetBoardName(b), 8)), boards.IsRedundant(b) != 0});
  const crvtabs::SwitcherDescription levels(composite);
  r.levels.emplace();
  for (int l = 0; l < levels.GetNumElements(); ++l)
    r.levels->push_back({Trimmed(std::string_view(levels.GetSwitcherName(l), 8)),
                         Trimmed(std::string_view(levels.GetLevelName(l), 8)), levels.GetBoardNum(l),
                         levels.GetPhysicalLevel(l), levels.GetNumInputs(l), levels.GetNumOutputs(l)});
  const crvtabs::SwitcherInput inputs(composite);
  r.inputs.emplace();
  for (int i = 0; i < inputs.GetNumElements(); ++i)
    r.inputs->push_back(Trimmed(std::string_view(inputs.GetInputName(i), 8)));
  const crvtabs::SwitcherOutput outputs(composite);
  r.outputs.emplace();
  for (int o = 0; o < outputs.GetNumElements(); ++o)
    r.outputs->push_back({Trimmed(std::string_view(outputs.GetOutputName(o), 8)), outputs.PasswordLevel(o)});
  const crvtabs::Password passwords(composite);
  r.passwords.emplace();
  for (int p = 0; p < passwords.GetNumElements(); ++p)
    r.passwords->push_back({Trimmed(std::string_view(passwords.GetPassword(p), 6)), passwords.GetLevel(p)});
  const crvtabs::MachineControlTable machines(composite);
  r.machines.emplace();
  for (int m = 0; m < machines.GetNumElements(); ++m)
    r.machines->push_back(
        {Trimmed(machines.GetDeviceName(m)),
         {machines.GetBoard(m), machines.GetPort(m), machines.GetAddress(m), machines.GetDeviceType(m),
          machines.GetExpansionType(m), machines.GetDriverType(m), machines.GetDelegGrp(m), machines.GetInputNum(m),
          machines.GetOutputNum(m), machines.GetPreRoll(m)}});
  const crvtabs::TallyRelay relays(composite);
  r.tallyRelays.emplace();
  for (int t = 0; t < relays.GetNumElements(); ++t)
    r.tallyRelays->push_back({relays.GetTallyNo(t), relays.GetRelay(t), relays.GetInput(t)});
  const crvtabs::TallyDependency depends(composite);
  r.tallyDepends.emplace();
  for (int t = 0; t < depends.GetNumElements(); ++t)
    r.tallyDepends->push_back(
        {depends.GetTallyNo(t), depends.GetOpto(t), depends.GetOutput(t), depends.GetDevice(t), depends.GetRelay(t)});
  const crvtabs::PathData paths(composite);
  r.paths.emplace();
  for (int g = 0; g < paths.GetNumElements(); ++g)
    r.paths->push_back({paths.GetCount(g), paths.GetPhysicalInput(g), paths.GetLogicalInput(g),
                        paths.GetPhysicalOutput(g), paths.GetLogicalOutput(g), paths.GetInputLevel(g),
                        paths.GetOutputLevel(g)});
  const crvtabs::KPDDevices panels(composite, std::make_shared<crvtabs::CPInfo>());
  r.panels.emplace();
  for (std::uint16_t p = 0; p < panels.GetNumPanels(); ++p)
    r.panels->push_back({panels.GetPanelName(p), panels.GetBoardNum(p), panels.GetPort(p),
                         panels.GetPanelSequenceSetName(p), panels.GetPanelOverrideSetName(p), panels.GetPanelModel(p),
                         panels.GetPasswordLevel(p), panels.GetPanelInputSetName(p), panels.GetPanelOutputSetName(p),
                         panels.GetPanelLevelSetName(p)});
  const crvtabs::SerialProtocol protocols(composite);
  const crvtabs::BaudRate bauds(composite);
  r.protocolNumbers.emplace();
  r.bauds.emplace();
  for (int b = 0; b < boards.GetNumElements(); ++b) {
    for (int port = 0; port < 16; ++port) {
      const auto number = protocols.GetProtocol(static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(port));
      if (number != 0xFFFF)
        (*r.protocolNumbers)[{b, port}] = number;
      const auto baud = bauds.GetBaudRate(static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(port));
      if (baud != 0xFFFFFFFF)
        (*r.bauds)[{b, port}] = baud;
    }
  }
  return r;
}

// cfgdump's dump of the boards, the switcher levels and the serial ports.
Reading ReadByDump(const fs::path& file) {
  Reading r;
  crvtabs::CompositeFile composite(file.string());
  std::ostringstream out;
  crvtabs::SetDump dump(composite, out);
  dump.Lists();
  dump.Boards();
  dump.Switchers();
  dump.SerialPorts();
  dump.Panels();
  dump.Paths();
  const std::string text = out.str();
  static const std::regex path(
      R"(\n  group [0-9]+: ([0-9]+) lines from level ([0-9]+) outputs ([0-9]+)\.\. to level ([0-9]+) inputs ([0-9]+)\.\.)");
  r.paths.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it)
    r.paths->push_back({std::stoi((*it)[1]), std::stoi((*it)[5]), -1, std::stoi((*it)[3]), -1, std::stoi((*it)[2]),
                        std::stoi((*it)[4])});
  static const std::regex list(R"(\n  (\S+) +([0-9]+)  CRC 0x)");
  r.listBytes.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it)
    (*r.listBytes)[(*it)[1]] = std::stol((*it)[2]);
  static const std::regex panel(
      R"(\n +[0-9]+  (.{8})  board ([0-9]+) port ([0-9]+)  model \S+  sets ([^ \n]*) / ([^ \n]*) / ([^ \n]*)(?=\n))");
  r.panels.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), panel), end; it != end; ++it)
    r.panels->push_back({Trimmed((*it)[1].str()), std::stoi((*it)[2]), std::stoi((*it)[3]), "-", "-", -1, -1, (*it)[4],
                         (*it)[5], (*it)[6]});
  static const std::regex board(R"(\n +[0-9]+  (.{8})  type . +(single|redundant) )");
  static const std::regex level(
      R"(\n +[0-9]+  (\S+) +(\S+) +board ([0-9]+)  physical level ([0-9]+)  ([0-9]+) x ([0-9]+) )");
  static const std::regex port(R"(\n  board +([0-9]+)  \S+ +port +([0-9]+)  protocol .  baud +([0-9]+) )");
  r.boards.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), board), end; it != end; ++it)
    r.boards->push_back({Trimmed((*it)[1].str()), (*it)[2] == "redundant"});
  r.levels.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), level), end; it != end; ++it)
    r.levels->push_back(
        {(*it)[1], (*it)[2], std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5]), std::stoi((*it)[6])});
  r.bauds.emplace();
  for (std::sregex_iterator it(text.begin(), text.end(), port), end; it != end; ++it)
    (*r.bauds)[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = static_cast<std::uint32_t>(std::stoul((*it)[3]));
  return r;
}

class SetReaders : public SuiteFixture {
 protected:
  void SetUp() override { prepare(false); }

  // The configuration server's components on `set` as the active set.
  Reading ReadByServer(const CompiledSet& set) {
    Reading r;
    // The set goes in under the set lock, as a set change does: the server may still hold
    // the previous set open for components whose release has not reached it yet, and must
    // not go on reading that one as the new set.
    {
      std::filesystem::create_directories(root_ / "run");
      suite::common::ConfigurationLock lock(root_ / "run" / suite::common::ConfigurationLock::kFileName);
      lock.Lock();
      std::ofstream(root_ / "active" / "COMPLETE.CFG", std::ios::binary)
          .write(reinterpret_cast<const char*>(set.pcFile.data()), static_cast<std::streamsize>(set.pcFile.size()));
      lock.Unlock();
    }
    auto passwords = CreateComponent<schema::IPassword>("Corvane.Password.Component");
    const Reply count = CallByName<schema::IPassword>(passwords, "getNumPasswords", {});
    EXPECT_EQ(count.code, S_OK) << count.text;
    std::smatch m;
    if (!std::regex_match(count.values, m, std::regex("numPasswords=([0-9]+)")))
      return r;
    r.passwords.emplace();
    for (int i = 0; i < std::stoi(m[1]); ++i) {
      const Reply level = CallByName<schema::IPassword>(passwords, "getLevel", {std::to_string(i)});
      const Reply text = CallByName<schema::IPassword>(passwords, "getPassword", {std::to_string(i)});
      std::smatch lm, tm;
      const bool read = level.code == S_OK && text.code == S_OK &&
                        std::regex_match(level.values, lm, std::regex("level=(-?[0-9]+)")) &&
                        std::regex_match(text.values, tm, std::regex("pSize=7 passwd=\"(.*)\""));
      EXPECT_TRUE(read) << "password " << i << " was not read: " << level.text << text.text;
      if (read)
        r.passwords->push_back({Trimmed(tm[1].str()), std::stoi(lm[1])});
    }
    auto boards = CreateComponent<schema::INetDescTable>("Corvane.Network.Description.Table");
    r.boards.emplace();
    for (std::size_t b = 0; b < set.expected.boards->size(); ++b) {
      const Reply name = CallByName<schema::INetDescTable>(boards, "getBoardName", {std::to_string(b)});
      const Reply redundant = CallByName<schema::INetDescTable>(boards, "isRedundant", {std::to_string(b)});
      std::smatch nm;
      if (name.code == S_OK && std::regex_search(name.values, nm, std::regex("boardName=\"([^\"]*)\"")))
        r.boards->push_back({Trimmed(nm[1].str()), redundant.values == "isRedundant=1"});
    }
    auto serial = CreateComponent<schema::ISerialProtocol>("Corvane.Serial.Protocol.Component");
    auto rates = CreateComponent<schema::IBaudRate>("Corvane.Serial.Protocol.Component");
    r.protocolNumbers.emplace();
    r.bauds.emplace();
    for (std::size_t b = 0; b < set.expected.boards->size(); ++b) {
      for (int port = 0; port < 16; ++port) {
        const std::vector<std::string> args = {std::to_string(b), std::to_string(port)};
        std::smatch pm, bm;
        const Reply protocol = CallByName<schema::ISerialProtocol>(serial, "getProtocol", args);
        if (std::regex_match(protocol.values, pm, std::regex("protocol=([0-9]+)")) && pm[1] != "65535")
          (*r.protocolNumbers)[{static_cast<int>(b), port}] = std::stoi(pm[1]);
        const Reply baud = CallByName<schema::IBaudRate>(rates, "getBaudRate", args);
        if (std::regex_match(baud.values, bm, std::regex("baudRate=(-?[0-9]+)")) && bm[1] != "-1")
          (*r.bauds)[{static_cast<int>(b), port}] = static_cast<std::uint32_t>(std::stol(bm[1]));
      }
    }
    return r;
  }
};

// The reader's fields against the expectation, list by list; the ports only of those both hold.
void Compare(const std::string& reader, const Reading& expected, const Reading& read) {
  SCOPED_TRACE(reader);
  if (read.boards) {
    EXPECT_EQ(*read.boards, *expected.boards) << "networkd";
  }
  if (read.levels) {
    EXPECT_EQ(*read.levels, *expected.levels) << "sw_descr";
  }
  // The editor's inputs and outputs, then the tie lines' ends the set adds after them.
  if (read.inputs) {
    ASSERT_GE(read.inputs->size(), expected.inputs->size()) << "sw_input";
    EXPECT_EQ(std::vector(read.inputs->begin(), read.inputs->begin() + expected.inputs->size()), *expected.inputs)
        << "sw_input";
    EXPECT_EQ(std::vector(read.inputs->begin() + expected.inputs->size(), read.inputs->end()), expected.tieLines)
        << "sw_input";
  }
  if (read.outputs) {
    ASSERT_GE(read.outputs->size(), expected.outputs->size()) << "sw_outpu";
    EXPECT_EQ(std::vector(read.outputs->begin(), read.outputs->begin() + expected.outputs->size()), *expected.outputs)
        << "sw_outpu";
    std::vector<std::string> ties;
    for (auto o = read.outputs->begin() + expected.outputs->size(); o != read.outputs->end(); ++o)
      ties.push_back(o->name);
    EXPECT_EQ(ties, expected.tieLines) << "sw_outpu";
  }
  if (read.passwords) {
    ASSERT_EQ(read.passwords->size(), expected.passwords->size()) << "password";
    for (std::size_t i = 0; i < expected.passwords->size(); ++i)
      EXPECT_TRUE((*read.passwords)[i] == (*expected.passwords)[i])
          << "password " << i << ": read " << (*read.passwords)[i] << ", held " << (*expected.passwords)[i];
  }
  if (read.protocolNumbers && expected.protocolNumbers) {
    for (const auto& [port, number] : *expected.protocolNumbers)
      EXPECT_EQ(read.protocolNumbers->count(port) ? read.protocolNumbers->at(port) : -1, number)
          << "sb_portp board " << port.first << " port " << port.second;
  }
  // A board's own time standard, where the set gives the board one.
  if (read.times) {
    for (const auto& [board, time] : *read.times)
      if (expected.times->count(board)) {
        EXPECT_EQ(time, expected.times->at(board)) << "timestd of board " << board;
      }
  }
  if (read.machines) {
    ASSERT_EQ(read.machines->size(), expected.machines->size()) << "dev_spec";
    for (std::size_t m = 0; m < expected.machines->size(); ++m) {
      const MachineRow &want = (*expected.machines)[m], &got = (*read.machines)[m];
      EXPECT_EQ(got.name, want.name) << "dev_spec device " << m;
      for (std::size_t f = 0; f < want.fields.size(); ++f)
        if (want.fields[f] >= 0 && got.fields[f] >= 0) {
          EXPECT_EQ(got.fields[f], want.fields[f]) << "dev_spec device " << m << " field " << f;
        }
    }
  }
  if (read.tallyRelays) {
    EXPECT_EQ(*read.tallyRelays, *expected.tallyRelays) << "tal_rely";
  }
  if (read.tallyDepends) {
    EXPECT_EQ(*read.tallyDepends, *expected.tallyDepends) << "tal_depn";
  }
  if (read.paths) {
    ASSERT_EQ(read.paths->size(), expected.paths->size()) << "pathdata";
    for (std::size_t g = 0; g < expected.paths->size(); ++g) {
      PathRow want = (*expected.paths)[g];
      const PathRow& got = (*read.paths)[g];
      if (got.logicalInput < 0)
        want.logicalInput = want.logicalOutput = -1;  // cfgdump gives no logical numbers
      EXPECT_EQ(got, want) << "pathdata group " << g;
    }
  }
  // A panel's entry: name, board and port from every reader, its model, password level and
  // set names from those that read them; a panel number no panel has is an empty entry.
  if (read.panels) {
    ASSERT_EQ(read.panels->size(), expected.panels->size()) << "cp_spec0";
    for (std::size_t p = 0; p < expected.panels->size(); ++p) {
      PanelRow want = (*expected.panels)[p];
      const PanelRow& got = (*read.panels)[p];
      if (want.name.empty())
        continue;
      // The fields the reader does not give.
      for (auto [field, wanted] : {std::pair{&got.sequences, &want.sequences},
                                   {&got.overrides, &want.overrides},
                                   {&got.input, &want.input},
                                   {&got.output, &want.output},
                                   {&got.levels, &want.levels}})
        if (*field == "-")
          *wanted = "-";
      if (got.model < 0)
        want.model = -1;
      if (got.password < 0)
        want.password = -1;
      EXPECT_EQ(got, want) << "cp_spec0 panel " << p;
    }
  }
  if (read.sequences) {
    for (const auto& [panel, sequences] : *read.sequences)
      EXPECT_EQ(sequences,
                expected.sequences->count(panel) ? expected.sequences->at(panel) : std::vector<SequenceRow>{})
          << "the sequences of panel " << panel;
  }
  if (read.overrides) {
    for (const auto& [panel, overrides] : *read.overrides)
      EXPECT_EQ(overrides,
                expected.overrides->count(panel) ? expected.overrides->at(panel) : std::vector<OverrideRow>{})
          << "the overrides of panel " << panel;
  }
  if (read.listBytes) {
    for (const auto& [list, bytes] : *expected.listBytes)
      EXPECT_EQ(read.listBytes->count(list) ? read.listBytes->at(list) : -1, bytes) << "the list " << list;
  }
  if (read.bauds && expected.bauds) {
    for (const auto& [port, baud] : *read.bauds) {
      if (expected.bauds->count(port)) {
        EXPECT_EQ(baud, expected.bauds->at(port)) << "baudrate board " << port.first << " port " << port.second;
      }
    }
  }
}

TEST_F(SetReaders, EveryReaderReadsEveryListOfBothSetsAsTheEditorOrTheDescriptionHoldsIt) {
  for (CompiledSet set : {Studio(), TwoRouter()}) {
    SCOPED_TRACE(set.name);
    ASSERT_FALSE(set.pcFile.empty());
    ASSERT_TRUE(set.expected.passwords && !set.expected.passwords->empty());
    const fs::path file = root_ / (set.name + ".cfg");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(set.pcFile.data()), static_cast<std::streamsize>(set.pcFile.size()));
    const Reading library = ReadByLibrary(file);
    // The serial settings the editor does not give directly (STUDIO's baud rates) are those
    // the PC's library reads; every other reader must agree with it.
    Reading expected = set.expected;
    if (!expected.bauds)
      expected.bauds = library.bauds;
    // Likewise the fields of the controlled devices the editor gives through their devices.
    if (library.machines && library.machines->size() == expected.machines->size())
      for (std::size_t m = 0; m < expected.machines->size(); ++m)
        for (std::size_t f = 0; f < expected.machines->at(m).fields.size(); ++f)
          if (expected.machines->at(m).fields[f] < 0)
            (*expected.machines)[m].fields[f] = library.machines->at(m).fields[f];
    Compare("the PC's set library", expected, library);
    Compare("cfgdump", expected, ReadByDump(file));
    const Reading board = ReadByBoard(set, root_ / set.name, set.mac, set.panelBoards.front().panels);
    ASSERT_TRUE(board.bauds && !board.bauds->empty()) << "the board has ports of its own";
    ASSERT_TRUE(board.times && board.times->size() == 1 && expected.times->count(board.times->begin()->first))
        << "the set gives the board a time standard";
    ASSERT_FALSE(expected.tallyRelays->empty() || expected.tallyDepends->empty() || expected.paths->empty() ||
                 expected.machines->empty());
    Compare("the board's images", expected, board);
    // Each panel's sequences and overrides as the board that serves it reads them, in its
    // own element size: every panel that has any is read by its board.
    std::set<std::string> served;
    for (std::size_t b = 0; b < set.panelBoards.size(); ++b) {
      const BoardToRead& to = set.panelBoards[b];
      const Reading lists = b == 0 ? board : ReadByBoard(set, root_ / set.name, to.mac, to.panels);
      Compare("the images of board " + std::to_string(b) + " of the panels' lists", expected, lists);
      const auto serves = [&](const auto& kind) {
        if (kind)
          for (const auto& [panel, rows] : *kind) served.insert(panel);
      };
      serves(lists.sequences);
      serves(lists.overrides);
    }
    const auto read = [&](const auto& kind) {
      for (const auto& [panel, rows] : *kind)
        EXPECT_TRUE(rows.empty() || served.contains(panel)) << "no board read the lists of panel " << panel;
    };
    read(expected.sequences);
    read(expected.overrides);
    Compare("the configuration server", expected, ReadByServer(set));
  }
}

}  // namespace
}  // namespace suite::testing
