// The devices' lists: tally relays and dependencies, the boards' serial ports, the machines
// under control with the installation's device types, and the control panels.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "Orin/SetCompiler/DeviceTypes.h"
#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"
#include "Orin/crvtabs32/sets/CPInfo.h"
#include "formats/setLists.h"
#include "platform/sys/NameLookup.h"

namespace orin::setcompiler {

namespace {

using namespace orin::model;
using cells::Fits;
using cells::InRange;

void MapTallyRelay(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = row->Name();
  const RowPtr device = cells::RowRef(*row, TALLYRELAY_PROP_TALLYDEVICE);
  const RowPtr input = cells::RowRef(*row, TALLYRELAY_PROP_LOGICALINPUT);
  if (!device || !input) {
    // A name the import found no row for is named as the user wrote it (the device's field
    // is the set file's "Name").
    const std::string field = device ? "input" : "device", wrote = ctx.Dropped(*row, device ? "Input" : "Name");
    ctx.Refuse(index, name, field, wrote,
               wrote.empty() ? "a tally relay needs a device and an input"
                             : "not " + std::string(device ? "an " : "a ") + field + " of the set");
    return;
  }
  const auto d = cells::NumberOf(ctx, index, name, "device", ctx.numbers.panels, device);
  const auto i = cells::NumberOf(ctx, index, name, "input", ctx.numbers.inputs, input);
  const int64_t relay = cells::Integer(*row, TALLYRELAY_PROP_RELAYNUMBER).value_or(0);
  if (InRange(ctx, index, name, "relay", relay, 0, 0xFFFE) && d && i)
    ctx.set.tallyRelays.push_back({*d, static_cast<std::uint16_t>(relay), *i});
}

void MapTallyDependency(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = row->Name();
  const RowPtr device = cells::RowRef(*row, TALLYDEPENDENCY_PROP_OPTODEVICE);
  const RowPtr relay = cells::RowRef(*row, TALLYDEPENDENCY_PROP_TALLYRELAY);
  const auto d = cells::NumberOf(ctx, index, name, "opto device", ctx.numbers.panels, device);
  const auto o = cells::NumberOf(ctx, index, name, "output", ctx.numbers.outputs,
                                 cells::RowRef(*row, TALLYDEPENDENCY_PROP_LOGICALOUTPUT));
  const int64_t opto = cells::Integer(*row, TALLYDEPENDENCY_PROP_OPTONUMBER).value_or(-1);
  bool ok = d && o;
  ok &= opto < 0 || InRange(ctx, index, name, "opto", opto, 0, 0xFFFE);
  std::uint16_t relayDevice = 0xFFFF, relayNumber = 0xFFFF;
  if (relay) {
    const auto rd = cells::NumberOf(ctx, index, name, "relay device", ctx.numbers.panels,
                                    cells::RowRef(*relay, TALLYRELAY_PROP_TALLYDEVICE));
    const int64_t rn = cells::Integer(*relay, TALLYRELAY_PROP_RELAYNUMBER).value_or(0);
    ok &= rd.has_value() && InRange(ctx, index, name, "relay", rn, 0, 0xFFFE);
    if (rd)
      relayDevice = *rd;
    relayNumber = static_cast<std::uint16_t>(rn);
  }
  if (ok)
    ctx.set.tallyDepends.push_back(
        {*d, opto < 0 ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(opto), *o, relayDevice, relayNumber});
}

// The port protocol codes of the control processor, by the model's protocol; 0: none.
char ProtocolCode(int64_t protocol) {
  switch (protocol) {
    case SERPROT_PROTOCOL_NONE:
      return 'c';
    case SERPROT_PROTOCOL_ASC:
      return '.';
    case SERPROT_PROTOCOL_ALP:
      return 'X';
    case SERPROT_PROTOCOL_DTK:
      return 'R';
    case SERPROT_PROTOCOL_ESC:
      return '3';
    case SERPROT_PROTOCOL_ESW:
      return ',';
    case SERPROT_PROTOCOL_CET:
      return '-';
    case SERPROT_PROTOCOL_ECP:
      return 'W';
    case SERPROT_PROTOCOL_KPD:
      return '/';
    case SERPROT_PROTOCOL_SNY:
      return '1';
    case SERPROT_PROTOCOL_TNP:
      return 'P';
    case SERPROT_PROTOCOL_LMB:
      return 'Z';
    case SERPROT_PROTOCOL_NV:
      return '\\';
    case SERPROT_PROTOCOL_P08:
      return ']';
    case SERPROT_PROTOCOL_P8R:
      return '^';
    case SERPROT_PROTOCOL_U12:
      return 'S';
    case SERPROT_PROTOCOL_U96:
      return 'S';
    case SERPROT_PROTOCOL_WKN:
      return 'U';
    case SERPROT_PROTOCOL_WST:
      return 'Y';
    case SERPROT_PROTOCOL_PLM:
      return '2';
    default:
      return 0;
  }
}

// The list that holds a protocol's serial-processor program, named in "protonew" for the
// protocol's board code: the board's own name of the protocol. The set carries no programs;
// the installation supplies them under these names.
const char* ProgramName(char code) {
  switch (code) {
    case ',':
      return "ESSW";
    case '-':
      return "ESTR";
    case '.':
      return "ASCI";
    case ']':
      return "SWP08";
    case '^':
      return "SWP08R";
    case '/':
      return "KPD";
    case '1':
      return "SONY";
    case '3':
      return "ESCO";
    case 'P':
      return "TNP";
    case 'R':
      return "DTEK";
    case 'S':
      return "UTAH";
    case 'U':
      return "WKN";
    case 'W':
      return "ESCP";
    case 'X':
      return "ALPHA";
    case 'Y':
      return "WSTR";
    case 'Z':
      return "LMB";
    case '\\':
      return "NV";
    case '2':
      return "PLM";
    default:
      return "";
  }
}

// The protocol number "sb_portp" gives a port without protocol.
constexpr std::uint8_t kNoProtocolNumber = 99;

std::uint32_t BaudRate(int64_t rate) {
  static constexpr std::uint32_t kRates[] = {0, 1200, 2400, 4800, 9600, 19200, 38400, 115200, 230400};
  return rate >= 0 && rate < static_cast<int64_t>(std::size(kRates)) ? kRates[rate] : 0;
}

void MapSerialPorts(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const RowPtr board = cells::RowRef(*row, SERPROT_PROP_BOARD);
  const std::string name = board ? board->Name() : std::string();
  const auto number = cells::NumberOf(ctx, index, name, "board", ctx.numbers.boards, board);
  if (!board || !number) {
    if (!board)
      ctx.Refuse(index, name, "board", "", "the serial ports have no board");
    return;
  }
  const bool routing = cells::Integer(*board, NETDESC_PROP_TYPE) == NETDESC_TYPE_RV;
  // A board reads its k-th entry as its port k: the pairs up to the last one with a protocol
  // are written, a pair without one as two ports without protocol.
  int last = 0;
  for (int pair = 1; pair <= SERPROT_PORTPAIRS; ++pair)
    if (cells::Integer(*row, SERPROT_PROP_PROTOCOL1 + pair - 1).value_or(SERPROT_PROTOCOL_NONE) !=
        SERPROT_PROTOCOL_NONE)
      last = pair;
  for (int pair = 1; pair <= last; ++pair) {
    const int64_t protocol = cells::Integer(*row, SERPROT_PROP_PROTOCOL1 + pair - 1).value_or(SERPROT_PROTOCOL_NONE);
    char code = ProtocolCode(protocol);
    // A routing board opens each port with the port parameters it holds for the port's
    // protocol: a protocol it holds none for cannot run there either.
    // A warning, not a refusal: the set's devices on such a pair (the sample's machine and
    // tally devices among them) are served by what else runs the protocol, the PC's programs
    // read the pair's protocol from their own list, and the serial protocol table's
    // validation, which the editor runs before a compile, names the same pairs.
    if (code == 0 || (routing && !formats::setlists::HasPortParameters(static_cast<unsigned char>(code)))) {
      ctx.Note("warning: sbprtnew: board " + name + " port pair " + std::to_string(pair) + ": protocol " +
               cells::ExportText(ctx.doc, ENUM_SERPROT_PROTOCOL, *row, SERPROT_PROP_PROTOCOL1 + pair - 1) +
               " cannot run on the control processor; written as none");
      code = 'c';
    }
    const bool none = protocol == SERPROT_PROTOCOL_NONE;
    const std::uint32_t baud = none ? 0 : BaudRate(cells::Integer(*row, SERPROT_PROP_BAUDRATE1 + pair - 1).value_or(0));
    for (int port : {2 * pair - 2, 2 * pair - 1}) {
      rc::setbuilder::SerialPort s;
      s.board = *number;
      s.port = static_cast<std::uint16_t>(port);
      s.protocol = code;
      s.number = none ? kNoProtocolNumber : static_cast<std::uint8_t>(protocol);
      s.baud = baud;
      s.program = ProgramName(code);
      ctx.set.serialPorts.push_back(s);
    }
  }
}

// A routing board finds its own entries in "sbprtnew" and "baudrate" or refuses the whole
// set: once the lists are written, a routing board the serial ports give no port gets its
// first port pair without protocol (its redundant partner reads the same entries).
void RoutingBoardsWithoutPorts(MappingContext& ctx) {
  if (ctx.set.serialPorts.empty())
    return;  // no port lists: every board reads that it has no serial ports
  for (const rc::setbuilder::Board& board : ctx.set.boards) {
    if (board.type != 'W' || board.redundant == 'R')
      continue;
    const auto& ports = ctx.set.serialPorts;
    if (std::any_of(ports.begin(), ports.end(), [&](const auto& p) { return p.board == board.number; }))
      continue;
    ctx.Note("sbprtnew: board " + board.name + " has no serial ports in the set; its port pair 1 is written " +
             "without protocol");
    for (std::uint16_t port : {0, 1}) {
      rc::setbuilder::SerialPort s;
      s.board = board.number;
      s.port = port;
      s.protocol = 'c';
      s.number = kNoProtocolNumber;
      ctx.set.serialPorts.push_back(s);
    }
  }
}

// A device's board (its number) and port (none: 0xFFFF); false after a refusal.
bool BoardAndPort(MappingContext& ctx, std::size_t index, const std::string& name, const IRow& device,
                  int32_t boardProperty, int32_t portProperty, std::uint16_t& board, std::uint16_t& port) {
  bool ok = true;
  if (const auto b =
          cells::NumberOf(ctx, index, name, "board", ctx.numbers.boards, cells::RowRef(device, boardProperty)))
    board = *b;
  else
    ok = false;
  const int64_t given = cells::Integer(device, portProperty).value_or(-1);
  if (given >= 0 && InRange(ctx, index, name, "port", given, 0, 0xFFFE))
    port = static_cast<std::uint16_t>(given);
  else if (given >= 0)
    ok = false;
  return ok;
}

// The installation's device types from the common set's "dev_type"; nothing when the file is
// missing or unreadable.
std::optional<DeviceTypes> ReadDeviceTypes(const std::filesystem::path& common) {
  if (common.empty())
    return std::nullopt;
  const auto file = platform::sys::findIgnoringCase(common, "dev_type");
  if (!file)
    return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in)
    return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  return ParseDeviceTypes(text);
}

// Frames a second of the facility's video reference (PAL and 50 Hz: 25, else 30).
int64_t FramesPerSecond(MappingContext& ctx) {
  const auto rows = cells::RowsOf(ctx.doc, TABLE_VIDEOREFERENCE);
  const int64_t sync = rows.empty() ? 0 : cells::Integer(*rows[0], VIDEOREFERENCE_PROP_SYNCSTANDARD).value_or(0);
  return sync == SYNCSTANDARD_PAL || sync == SYNCSTANDARD_1080i50Hz ? 25 : 30;
}

void MapMachine(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string mnemonic = cells::Text(*row, MACHINECONTROL_PROP_MNEMONIC);
  const std::string name = mnemonic.empty() ? MachineControlName(row) : mnemonic;
  bool ok = Fits(ctx, index, name, "mnemonic", mnemonic, 8);
  rc::setbuilder::Machine m;
  m.name = mnemonic;
  m.driver = 0xFFFF;
  m.expansion = 0xFFFF;
  m.local = 0xFFFF;
  m.address = 0xFFFFFFFF;
  // The device's board, port and address, wherever the entry's device keeps them.
  int32_t boardProp = -1, portProp = -1, addressProp = -1;
  RowPtr device;
  int addressBase = 16;
  if ((device = cells::RowRef(*row, MACHINECONTROL_PROP_MACHINE))) {
    boardProp = MACHINES_PROP_BOARD, portProp = MACHINES_PROP_PORT, addressProp = MACHINES_PROP_ADDRESS;
  } else if ((device = cells::RowRef(*row, MACHINECONTROL_PROP_PROTODEPENDDEVICE))) {
    boardProp = PROTODEPENDDEVICES_PROP_BOARD, portProp = PROTODEPENDDEVICES_PROP_PORT;
    addressProp = PROTODEPENDDEVICES_PROP_ADDRESS;
  } else if ((device = cells::RowRef(*row, MACHINECONTROL_PROP_KPDDEVICE))) {
    boardProp = KPDDEVICES_PROP_BOARD, portProp = KPDDEVICES_PROP_PORT, addressProp = KPDDEVICES_PROP_ADDRESS;
    addressBase = 10;
    m.expansion = ToBoolean(device->GetValue(KPDDEVICES_PROP_EXPANSION)) ? 1 : 0;
  }
  if (device) {
    ok &= BoardAndPort(ctx, index, name, *device, boardProp, portProp, m.board, m.port);
    const std::string address = cells::Text(*device, addressProp);
    if (!address.empty()) {
      char* end = nullptr;
      const unsigned long long value = std::strtoull(address.c_str(), &end, addressBase);
      if (*end != '\0' || value > 0xFFFFFFFEull) {
        ctx.Refuse(index, name, "address", address, "not an address the board can hold");
        ok = false;
      } else {
        m.address = static_cast<std::uint32_t>(value);
      }
    }
  } else {
    m.board = 0xFFFF;
  }
  // The device type's number in the installation's list, by name.
  const std::string type =
      cells::ExportText(ctx.doc, ENUM_MACHINECONTROL_DEVICETYPES, *row, MACHINECONTROL_PROP_DEVICETYPE);
  bool found = false;
  for (const auto& t : ctx.set.machineTypes) {
    if (t.name.size() == std::min<std::size_t>(type.size(), 8) &&
        std::equal(t.name.begin(), t.name.end(), type.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      m.device = t.number;
      found = true;
      break;
    }
  }
  if (!found) {
    ctx.Refuse(index, name, "device type", type, "not in the installation's dev_type");
    ok = false;
  }
  if (const RowPtr group = cells::RowRef(*row, MACHINECONTROL_PROP_DELEGATIONGROUP)) {
    const auto groups = cells::RowsOf(ctx.doc, TABLE_DELEGATIONGROUPS);
    const auto at = std::find(groups.begin(), groups.end(), group) - groups.begin();
    if (InRange(ctx, index, name, "delegation group", at, 0, 31))
      m.groups = std::uint32_t{1} << at;
    else
      ok = false;
  }
  const auto io = [&](int32_t property, const char* field, const auto& numbers, std::uint16_t& out) {
    if (const RowPtr ref = cells::RowRef(*row, property)) {
      if (const auto n = cells::NumberOf(ctx, index, name, field, numbers, ref))
        out = *n;
      else
        ok = false;
    }
  };
  io(MACHINECONTROL_PROP_ASSOCLOGICALINPUT, "input", ctx.numbers.inputs, m.input);
  io(MACHINECONTROL_PROP_ASSOCLOGICALOutput, "output", ctx.numbers.outputs, m.output);
  const std::string preroll = cells::Text(*row, MACHINECONTROL_PROP_PREROLL);
  if (!preroll.empty()) {
    int seconds = 0, frames = 0;
    char colon = 0;
    if (std::sscanf(preroll.c_str(), "%d%c%d", &seconds, &colon, &frames) != 3 || colon != ':' || seconds < 0 ||
        frames < 0) {
      ctx.Refuse(index, name, "preroll", preroll, "not seconds:frames");
      ok = false;
    } else {
      const int64_t total = int64_t{seconds} * FramesPerSecond(ctx) + frames;
      if (InRange(ctx, index, name, "preroll", total, 0, 0xFFFF))
        m.preroll = static_cast<std::uint16_t>(total);
      else
        ok = false;
    }
  }
  if (ok)
    ctx.set.machines.push_back(m);
}

// The set a panel names on one side: whichever of its columns holds one.
std::string SetName(const IRow& panel, std::initializer_list<int32_t> properties) {
  for (int32_t property : properties) {
    const Value v = panel.GetValue(property);
    if (const auto set = AsIMultiTable(v.IsTable() ? v.Table() : nullptr))
      return set->Name();
  }
  return {};
}

void MapPanel(MappingContext& ctx, std::size_t index, const RowPtr& row, const suite::crvtabs::CPInfo* models) {
  const std::string name = cells::Text(*row, KPDDEVICES_PROP_NAME);
  if (index > 0xFFFE) {
    ctx.Refuse(index, name, "name", name, "more than 65535 panels");
    return;
  }
  rc::setbuilder::Panel p;
  p.number = static_cast<std::uint16_t>(index);
  p.name = name;
  bool ok = Fits(ctx, index, name, "name", name, 8);
  ok &= BoardAndPort(ctx, index, name, *row, KPDDEVICES_PROP_BOARD, KPDDEVICES_PROP_PORT, p.board, p.port);
  const std::string address = cells::Text(*row, KPDDEVICES_PROP_ADDRESS);
  if (!address.empty()) {
    char* end = nullptr;
    const long long id = std::strtoll(address.c_str(), &end, 10);
    if (*end != '\0' || id < INT32_MIN || id > INT32_MAX) {
      ctx.Refuse(index, name, "address", address, "not a number the board can hold");
      ok = false;
    } else {
      p.id = static_cast<std::int32_t>(id);
    }
  }
  const int64_t password = cells::Integer(*row, KPDDEVICES_PROP_PASSWORD).value_or(-1);
  if (password >= 0 && InRange(ctx, index, name, "password level", password, 0, 255))
    p.password = static_cast<std::uint8_t>(password);
  else if (password >= 0)
    ok = false;
  const std::string type = cells::ExportText(ctx.doc, ENUM_KPDDEVICES_PANELTYPES, *row, KPDDEVICES_PROP_PANELTYPE);
  int model = -1;
  if (models) {
    for (int i = 0; i < models->GetNumCPs() && model < 0; ++i)
      if ((*models)[i] == std::string_view(type).substr(0, suite::crvtabs::cpitem::kNameLength))
        model = (*models)[i].GetModelNo();
  }
  if (model < 0) {
    ctx.Refuse(index, name, "panel type", type, models ? "not in the installation's cp_info" : "no cp_info");
    ok = false;
  } else {
    p.model = static_cast<std::uint16_t>(model);
  }
  p.input = SetName(*row, {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350});
  p.output = SetName(*row, {KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_OUTPUTSET6120D, KPDDEVICES_PROP_OUTPUTSET6120L,
                            KPDDEVICES_PROP_OUTPUTSET6350});
  p.levels = SetName(*row, {KPDDEVICES_PROP_LEVELSET});
  p.overrides = SetName(*row, {KPDDEVICES_PROP_OVERRIDESET});
  p.sequences = SetName(*row, {KPDDEVICES_PROP_SEQUENCESET});
  for (const auto& [field, value] : {std::pair{"input set", p.input},
                                     {"output set", p.output},
                                     {"level set", p.levels},
                                     {"override set", p.overrides},
                                     {"sequence set", p.sequences}})
    ok &= Fits(ctx, index, name, field, value, 8);
  if (ok)
    ctx.set.panels.push_back(p);
}

std::function<std::vector<RowPtr>(MappingContext&)> DeviceTableRows(int32_t table) {
  return [table](MappingContext& ctx) { return cells::RowsOf(ctx.doc, table); };
}

// The installation's panel models, or none when its cp_info cannot be read.
std::shared_ptr<suite::crvtabs::CPInfo> ReadPanelModels(MappingContext& ctx) {
  const auto file = ctx.common.empty() ? std::nullopt : platform::sys::findIgnoringCase(ctx.common, "cp_info");
  try {
    if (file)
      return std::make_shared<suite::crvtabs::CPInfo>(*file);
  } catch (const std::exception&) {
  }
  return nullptr;
}

}  // namespace

std::vector<ListStep> DeviceListSteps() {
  auto models = std::make_shared<std::shared_ptr<suite::crvtabs::CPInfo>>();
  std::vector<ListStep> steps = {
      {"tal_rely", DeviceTableRows(TABLE_TALLYRELAY), MapTallyRelay, {}},
      {"tal_depn", DeviceTableRows(TABLE_TALLYDEPENDENCY), MapTallyDependency, {}},
      {"sbprtnew", DeviceTableRows(TABLE_SERIALPROTOCOL), MapSerialPorts, RoutingBoardsWithoutPorts},
      {"dev_spec",
       [](MappingContext& ctx) {
         auto types = ReadDeviceTypes(ctx.common);
         if (!types || !types->error.empty()) {
           // Without the device types no machine can be written: one refusal for them all.
           ctx.Refuse(MappingContext::kNoRow, "", "file", "Config/Common/dev_type",
                      types ? types->error : "missing or unreadable");
           return std::vector<RowPtr>{};
         }
         ctx.set.machineTypes = std::move(types->types);
         return cells::RowsOf(ctx.doc, TABLE_MACHINECONTROL);
       },
       MapMachine,
       {}},
      {"cp_spec0",
       [models](MappingContext& ctx) {
         *models = ReadPanelModels(ctx);
         auto rows = cells::RowsOf(ctx.doc, TABLE_KPDDEVICES);
         if (!*models && !rows.empty()) {
           ctx.Refuse(MappingContext::kNoRow, "", "file", "Config/Common/cp_info", "missing or unreadable");
           rows.clear();
         }
         return rows;
       },
       [models](MappingContext& ctx, std::size_t index, const RowPtr& row) {
         MapPanel(ctx, index, row, models->get());
       },
       // The sets the panels name follow, each in the form its panel's model reads.
       [](MappingContext& ctx) {
         for (ListStep& step : PanelSetSteps(ctx)) ctx.moreSteps.push_back(std::move(step));
       }},
  };
  return steps;
}

}  // namespace orin::setcompiler
