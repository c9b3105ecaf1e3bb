#include "Orin/crvtabs32/SetDump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iomanip>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Crc.h"
#include "Orin/crvtabs32/tables/BaudRate.h"
#include "Orin/crvtabs32/tables/KPDDevices.h"
#include "Orin/crvtabs32/tables/NetworkDescription.h"
#include "Orin/crvtabs32/tables/PathFinding.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "Orin/crvtabs32/tables/SwitcherInput.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "formats/crc16.h"

namespace suite::crvtabs {
namespace {

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// Text from the file as it can be shown: other bytes than printable ASCII as \xNN.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= 32 && c < 127) {
      out += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      out += code;
    }
  }
  return out;
}

std::string name(const char* field) {
  return shown(Strip(FieldText(field, 8)));
}

std::string printable(char c) {
  return c >= 32 && c < 127 ? std::string(1, c) : hex(static_cast<unsigned char>(c), 2);
}

// The first levels on which an input or output has a physical number.
std::string physicalNumbers(const SwitcherInputOutput& list, std::uint16_t index) {
  std::string text;
  for (std::uint16_t level = 0; level < kMaxLevels; ++level) {
    const auto number = list.GetPhysicalNumber(index, level);
    if (number != kNoPhysical) {
      text += " L" + std::to_string(level) + ":" + std::to_string(number);
    }
  }
  return text.empty() ? " (none)" : text;
}

// "sbprtnew": board (u16), port, the board's protocol code; "protonew": a program list's
// name (8 characters), a byte not read, the protocol code.
struct PortCodeLayout {
  static constexpr std::size_t kSize = 4;
  static constexpr std::array<Word, 1> kWords{{{0, u16}}};
};
struct ProgramNameLayout {
  static constexpr std::size_t kSize = 10;
  static constexpr std::array<Word, 0> kWords{};
};
// A list read field by field.
template <class Layout>
class Fields : public KVRTable<Layout> {
 public:
  using KVRTable<Layout>::KVRTable;
  using KVRTable<Layout>::U16;
  using KVRTable<Layout>::Byte;
  using KVRTable<Layout>::Text;
};

}  // namespace

void SetDump::Lists() {
  if (file_.CompleteCfgCrc() != 0xFFFF || file_.IsCompleteCfg()) {
    const std::uint16_t crc = file_.ContentsCrc();
    out_ << "file CRC " << hex(file_.CompleteCfgCrc(), 4) << ", contents " << hex(crc, 4)
         << (crc == file_.CompleteCfgCrc() ? " (matches)" : " (DIFFERS)") << "\n";
  }
  out_ << "lists: " << file_.GetNumLists() << "\n";
  std::vector<LIST_INFO> lists;
  for (const LIST_INFO* list = file_.First(); list != nullptr; list = file_.Next()) {
    lists.push_back(*list);
  }
  for (const auto& list : lists) {
    std::uint16_t crc = formats::kCrc16Start;
    file_.Seek(list);
    Crc(file_.GetFP(), static_cast<long>(list.GetLength()), crc);
    out_ << "  " << std::left << std::setw(14) << shown(list.GetName()) << std::right << std::setw(8)
         << list.GetLength() << "  CRC " << hex(crc, 4) << "\n";
  }
}

void SetDump::Boards() {
  const NetworkDescription boards(file_);
  out_ << "boards: " << boards.GetNumElements() << "\n";
  for (int i = 0; i < boards.GetNumElements(); ++i) {
    const std::uint8_t* address = boards.GetBoardAddress(i);
    out_ << "  " << std::setw(3) << i << "  " << std::left << std::setw(8) << name(boards.GetBoardName(i)) << std::right
         << "  type " << printable(static_cast<char>(boards.GetBoardType(i)))
         << (boards.IsRedundant(i) ? "  redundant" : "  single   ") << "  address";
    for (int b = 0; b < 6; ++b) {
      out_ << ' ' << hex(address[b], 2).substr(2);
    }
    out_ << "\n";
  }
}

void SetDump::Switchers() {
  const SwitcherDescription levels(file_);
  out_ << "switcher levels: " << levels.GetNumElements() << "\n";
  for (int i = 0; i < levels.GetNumElements(); ++i) {
    out_ << "  " << std::setw(3) << i << "  " << std::left << std::setw(8) << name(levels.GetSwitcherName(i)) << "  "
         << std::setw(8) << name(levels.GetLevelName(i)) << std::right << "  board " << levels.GetBoardNum(i)
         << "  physical level " << levels.GetPhysicalLevel(i) << "  " << levels.GetNumInputs(i) << " x "
         << levels.GetNumOutputs(i) << "  follows " << levels.GetFollowLevel(i) << "\n";
  }
}

void SetDump::Inputs() {
  const SwitcherInput inputs(file_);
  out_ << "inputs: " << inputs.GetNumElements() << "\n";
  for (int i = 0; i < inputs.GetNumElements(); ++i) {
    out_ << "  " << std::setw(4) << i << "  " << std::left << std::setw(8) << name(inputs.GetInputName(i)) << std::right
         << physicalNumbers(inputs, static_cast<std::uint16_t>(i)) << "\n";
  }
}

void SetDump::Outputs() {
  const SwitcherOutput outputs(file_);
  out_ << "outputs: " << outputs.GetNumElements() << "\n";
  for (int i = 0; i < outputs.GetNumElements(); ++i) {
    out_ << "  " << std::setw(4) << i << "  " << std::left << std::setw(8) << name(outputs.GetOutputName(i))
         << std::right << "  password level " << outputs.PasswordLevel(i)
         << physicalNumbers(outputs, static_cast<std::uint16_t>(i)) << "\n";
  }
}

void SetDump::Paths() {
  const PathData groups(file_);
  out_ << "tie-line groups: " << groups.GetNumElements() << "\n";
  for (int g = 0; g < groups.GetNumElements(); ++g) {
    out_ << "  group " << g << ": " << groups.GetCount(g) << " lines from level " << groups.GetInputLevel(g)
         << " outputs " << groups.GetPhysicalOutput(g) << ".. to level " << groups.GetOutputLevel(g) << " inputs "
         << groups.GetPhysicalInput(g) << "..\n";
  }
}

void SetDump::Panels() {
  const KPDDevices panels(file_);
  out_ << "panels: " << panels.GetNumPanels() << "\n";
  for (std::uint16_t p = 0; p < panels.GetNumPanels(); ++p) {
    out_ << "  " << std::setw(3) << p << "  " << std::left << std::setw(8) << panels.GetPanelName(p) << std::right
         << "  board " << panels.GetBoardNum(p) << " port " << panels.GetPort(p) << "  model "
         << panels.GetPanelModelName(p).value_or(hex(panels.GetPanelModel(p), 4)) << "  sets "
         << panels.GetPanelInputSetName(p) << " / " << panels.GetPanelOutputSetName(p) << " / "
         << panels.GetPanelLevelSetName(p) << "\n";
  }
}

void SetDump::TiePath(path_info request) {
  const PathFinding paths(file_);
  const path_info asked = request;
  if (paths.GetPathInfo(request) == 0) {
    out_ << "tie-line path: none for "
         << (asked.InputSideGiven() ? "physical input " + std::to_string(asked.physicalInput) + " on level " +
                                          std::to_string(asked.destinationLevel)
                                    : "physical output " + std::to_string(asked.physicalOutput) + " on level " +
                                          std::to_string(asked.sourceLevel))
         << "\n";
    return;
  }
  out_ << "tie-line path: group " << request.group << " line " << request.line << ": physical output "
       << request.physicalOutput << " on level " << request.sourceLevel << " -> physical input "
       << request.physicalInput << " on level " << request.destinationLevel << "\n";
}

void SetDump::SerialPorts() {
  if (!file_.HasList("sbprtnew")) {
    out_ << "serial ports: 0\n";
    return;
  }
  const Fields<PortCodeLayout> ports(file_, "sbprtnew");
  std::optional<BaudRate> rates;
  if (file_.HasList("baudrate"))
    rates.emplace(file_);
  std::optional<Fields<ProgramNameLayout>> programs;
  if (file_.HasList("protonew"))
    programs.emplace(file_, "protonew");
  const NetworkDescription boards(file_);
  // The list lengths by name, for the programs' sizes.
  std::vector<LIST_INFO> lists;
  for (const LIST_INFO* list = file_.First(); list != nullptr; list = file_.Next()) lists.push_back(*list);
  out_ << "serial ports: " << ports.GetNumElements() << "\n";
  for (int i = 0; i < ports.GetNumElements(); ++i) {
    const std::uint16_t board = ports.U16(i, 0);
    const std::uint8_t port = ports.Byte(i, 2);
    const char code = static_cast<char>(ports.Byte(i, 3));
    std::string program;
    for (int p = 0; programs && p < programs->GetNumElements() && program.empty() && code != 'c'; ++p)
      if (static_cast<char>(programs->Byte(p, 9)) == code)
        program = std::string(Strip(FieldText(programs->Text(p, 0), 8)));
    const std::uint32_t baud = rates ? rates->GetBaudRate(board, port) : 0xFFFFFFFF;
    out_ << "  board " << std::setw(3) << board << "  " << std::left << std::setw(8)
         << (board < boards.GetNumElements() ? name(boards.GetBoardName(board)) : std::string("?")) << std::right
         << "  port " << std::setw(2) << unsigned{port} << "  protocol " << printable(code) << "  baud " << std::setw(6)
         << (baud == 0xFFFFFFFF ? 0 : baud) << "  program ";
    if (program.empty()) {
      out_ << "-\n";
      continue;
    }
    const auto list =
        std::find_if(lists.begin(), lists.end(), [&](const LIST_INFO& l) { return Strip(l.GetName()) == program; });
    out_ << shown(program) << " ("
         << (list == lists.end() ? std::string("not in the set") : std::to_string(list->GetLength()) + " bytes")
         << ")\n";
  }
}

}  // namespace suite::crvtabs
