// The router system's lists: the set's version, the boards, the levels, the logical inputs
// and outputs with the tie-line lines, the exclusions, passwords, time standard and video
// reference.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/TableModel/tables/switchers/EntryMaps.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"

namespace orin::setcompiler {
namespace {

using namespace orin::model;
using cells::Fits;
using cells::InRange;
using rc::setbuilder::Board;

constexpr std::size_t kMaxLevels = 96;
constexpr std::size_t kMaxGroups = 100;
constexpr std::size_t kMaxLines = 100;
constexpr std::uint32_t kMaxListRows = 65535;

// The board type letters of the network description, by the model's board type.
char BoardLetter(int64_t type) {
  struct Pair {
    int32_t type;
    char letter;
  };
  static constexpr Pair kLetters[] = {
      {NETDESC_TYPE_RV, 'W'}, {NETDESC_TYPE_SB, 'B'},  {NETDESC_TYPE_MX, 'Z'}, {NETDESC_TYPE_CP, 'C'},
      {NETDESC_TYPE_SI, 'G'}, {NETDESC_TYPE_HD, 'H'},  {NETDESC_TYPE_AV, 'I'}, {NETDESC_TYPE_DV, 'J'},
      {NETDESC_TYPE_AA, 'K'}, {NETDESC_TYPE_DA, 'L'},  {NETDESC_TYPE_LX, 'Q'}, {NETDESC_TYPE_M, 'M'},
      {NETDESC_TYPE_S, 'S'},  {NETDESC_TYPE_V, 'V'},   {NETDESC_TYPE_PL, 'P'}, {NETDESC_TYPE_A, 'A'},
      {NETDESC_TYPE_ES, 'E'}, {NETDESC_TYPE_NPO, 'f'}, {NETDESC_TYPE_NP, 'N'}, {NETDESC_TYPE_PC, 'X'},
      {NETDESC_TYPE_MN, 'Y'},
  };
  for (const Pair& p : kLetters)
    if (p.type == type)
      return p.letter;
  return 0;
}

// An address of the network description: 12 hexadecimal digits (Ethernet) or a.b.c.d.
bool ParseAddress(const std::string& text, Board& board) {
  if (text.size() == 12 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    for (int i = 0; i < 6; ++i) board.mac[i] = static_cast<std::uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    board.byIp = false;
    return true;
  }
  std::array<std::uint8_t, 4> parts{};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - at < 3) ++end;
    if (end == at || (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))))
      return false;
    const int value = std::stoi(text.substr(at, end - at));
    if (value > 255)
      return false;
    parts[i] = static_cast<std::uint8_t>(value);
    if (i < 3) {
      if (end >= text.size() || text[end] != '.')
        return false;
      at = end + 1;
    } else if (end != text.size()) {
      return false;
    }
  }
  board.byIp = true;
  std::memcpy(&board.ip, parts.data(), 4);  // network order: a.b.c.d in address order
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

char FirstOr(const std::string& text, char none) {
  return text.empty() ? none : text[0];
}

void MapTestList(MappingContext& ctx, std::size_t, const RowPtr&) {
  ctx.set.date = CompileDate();
}

void MapBoard(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = cells::Text(*row, NETDESC_PROP_NAME);
  const std::uint32_t number = ctx.numbers.boards.at(row.get());
  const std::string redundant = cells::Text(*row, NETDESC_PROP_REDUNDANTADDRESS);
  if (number + (redundant.empty() ? 0 : 1) > kMaxListRows) {
    ctx.Refuse(index, name, "board", name, "more than 65535 boards");
    return;
  }
  bool ok = Fits(ctx, index, name, "name", name, 8);
  Board board;
  board.number = static_cast<std::uint16_t>(number);
  board.name = name;
  const auto type = cells::Integer(*row, NETDESC_PROP_TYPE);
  board.type = type ? BoardLetter(*type) : 0;
  if (board.type == 0) {
    ctx.Refuse(index, name, "type", cells::ExportText(ctx.doc, ENUM_NETDESC_BOARDTYPES, *row, NETDESC_PROP_TYPE),
               "no board type");
    ok = false;
  }
  const std::string address = cells::Text(*row, NETDESC_PROP_ADDRESS);
  if (!ParseAddress(address, board)) {
    ctx.Refuse(index, name, "address", address, "neither 12 hexadecimal digits nor an address a.b.c.d");
    ok = false;
  }
  Board partner = board;
  if (!redundant.empty()) {
    partner.number = static_cast<std::uint16_t>(number + 1);
    partner.redundant = 'R';
    partner.ip = 0;
    partner.mac = {};
    if (!ParseAddress(redundant, partner)) {
      ctx.Refuse(index, name, "redundant address", redundant, "neither 12 hexadecimal digits nor an address a.b.c.d");
      ok = false;
    }
  }
  if (!ok)
    return;
  ctx.set.boards.push_back(board);
  if (!redundant.empty())
    ctx.set.boards.push_back(partner);
}

// Packed BCD of a count of frames, as the board reads the QL700 off time.
std::uint16_t PackedBcd(int64_t value) {
  std::uint16_t bcd = 0;
  for (int shift = 0; shift < 16; shift += 4, value /= 10) bcd |= static_cast<std::uint16_t>((value % 10) << shift);
  return bcd;
}

void MapLevel(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string switcher = cells::Text(*row, SWITDESC_PROP_SWITCHER);
  const std::string level = cells::Text(*row, SWITDESC_PROP_LEVEL);
  const std::string name = switcher + " " + level;
  if (index >= kMaxLevels) {
    ctx.Refuse(index, name, "level", level, "more than 96 levels");
    ctx.refusedLevels.insert(static_cast<std::uint32_t>(index));
    return;
  }
  rc::setbuilder::Level l;
  bool ok = Fits(ctx, index, name, "switcher", switcher, 8) & Fits(ctx, index, name, "level", level, 8);
  l.switcher = switcher;
  l.name = level;
  l.v = ToBoolean(row->GetValue(SWITDESC_PROP_VERTICALINTERVAL)) ? 'V' : ' ';
  l.r = ToBoolean(row->GetValue(SWITDESC_PROP_REVERSESWITCHING)) ? 'R' : ' ';
  l.m = ToBoolean(row->GetValue(SWITDESC_PROP_MACHINECONTROL)) ? 'M' : ' ';
  const RowPtr board = cells::RowRef(*row, SWITDESC_PROP_BOARD);
  if (!board) {
    ctx.Refuse(index, name, "board", "", "the level has no board");
    ok = false;
  } else if (const auto number = cells::NumberOf(ctx, index, name, "board", ctx.numbers.boards, board)) {
    l.board = *number;
  } else {
    ok = false;
  }
  const auto number = [&](int32_t property, const char* field, int64_t blank, int64_t high, std::uint16_t& out) {
    const int64_t v = cells::Integer(*row, property).value_or(blank);
    const int64_t given = v < 0 ? blank : v;
    if (!InRange(ctx, index, name, field, given, 0, high))
      return false;
    out = static_cast<std::uint16_t>(given);
    return true;
  };
  ok &= number(SWITDESC_PROP_PHYSICALLEVEL, "physical level", 0, 0xFFFF, l.physical);
  ok &= number(SWITDESC_PROP_3LI, "3LI", 0, 0xFFFF, l.option1);
  ok &= number(SWITDESC_PROP_3LO, "3LO", 0, 0xFFFF, l.option2);
  std::uint16_t offTime = 0;
  if (number(SWITDESC_PROP_QL700OFFTIME, "QL700 off time", 0, 9999, offTime))
    l.offTime = PackedBcd(offTime);
  else
    ok = false;
  if (const RowPtr follow = cells::RowRef(*row, SWITDESC_PROP_FOLLOWLEVEL)) {
    if (const auto n = cells::NumberOf(ctx, index, name, "follow", ctx.numbers.levels, follow))
      l.follow = *n;
    else
      ok = false;
  }
  const std::string driver = cells::ExportText(ctx.doc, ENUM_SWITDESC_DRIVER, *row, SWITDESC_PROP_DRIVER);
  if (driver.size() != 1) {
    ctx.Refuse(index, name, "driver", driver, driver.empty() ? "no driver" : "a driver is one character");
    ok = false;
  } else {
    l.driver = driver[0];
  }
  // As wide as a board takes: its status table holds 8192 outputs of a level, each fed by one
  // of 8192 inputs, and the crosspoint bus (drivers c, B, d, T and C) addresses 4096 of each.
  const int64_t widest = std::string_view("cBdTC").find(l.driver) != std::string_view::npos ? 4096 : 8192;
  ok &= number(SWITDESC_PROP_INPUTS, "inputs", 0, widest, l.inputs);
  ok &= number(SWITDESC_PROP_OUTPUTS, "outputs", 0, widest, l.outputs);
  l.audio = FirstOr(cells::ExportText(ctx.doc, ENUM_SWITDESC_AUDIO, *row, SWITDESC_PROP_AUDIO), ' ');
  l.flag = FirstOr(cells::ExportText(ctx.doc, ENUM_SWITDESC_OPTION, *row, SWITDESC_PROP_OPTION), ' ');
  if (!ok)
    ctx.refusedLevels.insert(static_cast<std::uint32_t>(index));
  ctx.set.levels.push_back(l);  // a refused level keeps the later ones at their numbers; nothing is written
}

// Logical names are one name space each, compared ignoring case.
bool UniqueName(MappingContext& ctx, std::set<std::string>& seen, std::size_t index, const std::string& name) {
  if (!seen.insert(Upper(name)).second) {
    ctx.Refuse(index, name, "name", name, "given twice (letter case aside)");
    return false;
  }
  return true;
}

// A level that was written; none for a refused one, whose entries are not looked at.
const rc::setbuilder::Level* LevelAt(MappingContext& ctx, std::uint32_t number) {
  return number < ctx.set.levels.size() && !ctx.refusedLevels.contains(number) ? &ctx.set.levels[number] : nullptr;
}

std::string LevelName(const rc::setbuilder::Level& level) {
  return level.switcher + " " + level.name;
}

void MapInput(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = cells::Text(*row, LOGINP_PROP_NAME);
  if (index >= kMaxListRows) {
    ctx.Refuse(index, name, "name", name, "more than 65535 inputs");
    return;
  }
  bool ok = Fits(ctx, index, name, "name", name, 8) && UniqueName(ctx, ctx.inputNames, index, name);
  rc::setbuilder::Input input;
  input.name = name;
  const SwitcherInputManager* entries = InputManagerOf(ctx.doc);
  for (const RowPtr& levelRow : cells::RowsOf(ctx.doc, TABLE_SWITCHERDESCRIPTION)) {
    InputEntry entry;
    if (!entries || !entries->GetEntry(row->Id(), levelRow->Id(), entry))
      continue;
    const std::uint32_t n = ctx.numbers.levels.at(levelRow.get());
    const rc::setbuilder::Level* level = LevelAt(ctx, n);
    if (!level || n >= kMaxLevels)
      continue;
    const std::string field = "input on " + LevelName(*level);
    if (entry.tieLineGroup) {
      const auto group = ctx.numbers.groups.find(entry.tieLineGroup.get());
      if (group == ctx.numbers.groups.end() || group->second >= kMaxGroups) {
        ctx.Refuse(index, name, field, entry.tieLineGroup->Name(), "not a tie-line group of the set");
        ok = false;
        continue;
      }
      input.levels[static_cast<std::uint16_t>(n)] = {static_cast<std::uint16_t>(group->second), 'G'};
      continue;
    }
    if (entry.physicalInput < 0 || entry.physicalInput >= level->inputs) {
      ctx.Refuse(index, name, field, std::to_string(entry.physicalInput),
                 "beyond the " + std::to_string(level->inputs) + " inputs of " + LevelName(*level));
      ok = false;
      continue;
    }
    input.levels[static_cast<std::uint16_t>(n)] = {static_cast<std::uint16_t>(entry.physicalInput),
                                                   entry.indirect ? 'I' : 'P'};
  }
  if (ok)
    ctx.set.inputs.push_back(std::move(input));
}

void MapOutput(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = cells::Text(*row, LOGOUT_PROP_NAME);
  if (index >= kMaxListRows) {
    ctx.Refuse(index, name, "name", name, "more than 65535 outputs");
    return;
  }
  bool ok = Fits(ctx, index, name, "name", name, 8) && UniqueName(ctx, ctx.outputNames, index, name);
  rc::setbuilder::Output output;
  output.name = name;
  if (const auto board = cells::NumberOf(ctx, index, name, "security board", ctx.numbers.boards,
                                         cells::RowRef(*row, LOGOUT_PROP_BOARD)))
    output.security = *board;
  else
    ok = false;
  const std::string type = cells::ExportText(ctx.doc, ENUM_SWITOUT_SECURITYTYPE, *row, LOGOUT_PROP_SECURITYTYPE);
  output.type = type.empty() || type == "-" ? ' ' : type[0];
  const int64_t password = cells::Integer(*row, LOGOUT_PROP_PASSWORD).value_or(-1);
  if (password >= 0 && InRange(ctx, index, name, "password level", password, 0, 255))
    output.password = static_cast<std::uint8_t>(password);
  else if (password >= 0)
    ok = false;
  const SwitcherOutputManager* entries = OutputManagerOf(ctx.doc);
  for (const RowPtr& levelRow : cells::RowsOf(ctx.doc, TABLE_SWITCHERDESCRIPTION)) {
    int16_t physical = 0;
    if (!entries || !entries->GetEntry(row->Id(), levelRow->Id(), physical))
      continue;
    const std::uint32_t n = ctx.numbers.levels.at(levelRow.get());
    const rc::setbuilder::Level* level = LevelAt(ctx, n);
    if (!level || n >= kMaxLevels)
      continue;
    if (physical < 0 || physical >= level->outputs) {
      ctx.Refuse(index, name, "output on " + LevelName(*level), std::to_string(physical),
                 "beyond the " + std::to_string(level->outputs) + " outputs of " + LevelName(*level));
      ok = false;
      continue;
    }
    output.levels[static_cast<std::uint16_t>(n)] = static_cast<std::uint16_t>(physical);
  }
  if (ok)
    ctx.set.outputs.push_back(std::move(output));
}

std::string LineName(std::size_t group, std::size_t line) {
  // Both below 100: the groups and their lines are checked first.
  const auto two = [](std::size_t n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
  };
  return "__G" + two(group) + "_" + two(line);
}

// The physical output and input of each line of a group, and the group's own sequence (its
// first output and input). Each line holds a crosspoint of its own on both levels: a line that
// the non-sequential table moves onto the output or input of another line of the group would
// make the two lines one, so it stays in the group's sequence (with a message); two lines that
// still share a crosspoint are refused.
struct TieLineCrosspoints {
  std::vector<int64_t> outputs, inputs;
  int64_t sequenceOutput = 0, sequenceInput = 0;
  bool ok = true;
};

TieLineCrosspoints OwnCrosspoints(MappingContext& ctx, std::size_t index, const std::string& name,
                                  const GroupLines& g) {
  TieLineCrosspoints c;
  c.sequenceOutput = cells::Integer(*g.group, PATHFINDINGSEQ_PROP_PHYSICALOUTPUT).value_or(0);
  c.sequenceInput = cells::Integer(*g.group, PATHFINDINGSEQ_PROP_PHYSICALINPUT).value_or(0);
  c.outputs.assign(g.outputs.begin(), g.outputs.end());
  c.inputs.assign(g.inputs.begin(), g.inputs.end());
  const std::size_t lines = c.outputs.size();
  // The line of the group, other than `m`, that holds output `output` or input `input`.
  const auto holder = [&](std::size_t m, int64_t output, int64_t input) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < lines; ++k)
      if (k != m && (c.outputs[k] == output || c.inputs[k] == input))
        return k;
    return std::nullopt;
  };
  for (std::size_t m = 0; m < lines; ++m) {
    const int64_t output = c.sequenceOutput + static_cast<int64_t>(m),
                  input = c.sequenceInput + static_cast<int64_t>(m);
    if (c.outputs[m] == output && c.inputs[m] == input)
      continue;
    if (const auto k = holder(m, c.outputs[m], c.inputs[m])) {
      ctx.Note("pathdata: group " + name + " line " + std::to_string(m) + ": physical output " +
               std::to_string(c.outputs[m]) + " and input " + std::to_string(c.inputs[m]) + " are line " +
               std::to_string(*k) + "'s; the line is written in the group's sequence, output " +
               std::to_string(output) + " and input " + std::to_string(input));
      c.outputs[m] = output;
      c.inputs[m] = input;
    }
  }
  for (std::size_t m = 0; m < lines && c.ok; ++m) {
    if (const auto k = holder(m, c.outputs[m], c.inputs[m]); k && *k > m) {
      const bool output = c.outputs[*k] == c.outputs[m];
      ctx.Refuse(index, name, output ? "physical output" : "physical input",
                 std::to_string(output ? c.outputs[m] : c.inputs[m]),
                 "lines " + std::to_string(m) + " and " + std::to_string(*k) + " of the group share it");
      c.ok = false;
    }
  }
  return c;
}

void MapGroup(MappingContext& ctx, std::size_t index, const RowPtr&) {
  const GroupLines& g = ctx.groups[index];
  const std::string name = g.group ? g.group->Name() : std::string();
  const std::size_t lines = g.inputs.size();
  if (index >= kMaxGroups) {
    ctx.Refuse(index, name, "group", name, "more than 100 tie-line groups");
    return;
  }
  if (g.outOfRange) {
    ctx.Refuse(index, name, "lines", name, "the group's lines leave the 16-bit range");
    return;
  }
  if (lines > kMaxLines) {
    ctx.Refuse(index, name, "count", std::to_string(lines), "more than 100 lines in a group");
    return;
  }
  if (!g.source || !g.destination) {
    ctx.Refuse(index, name, g.source ? "destination level" : "source level", "", "the group needs both levels");
    return;
  }
  const std::uint32_t from = ctx.numbers.levels.at(g.source.get()), to = ctx.numbers.levels.at(g.destination.get());
  const rc::setbuilder::Level* source = LevelAt(ctx, from);
  const rc::setbuilder::Level* destination = LevelAt(ctx, to);
  if (!source || !destination)
    return;  // a level refused already
  const TieLineCrosspoints crosspoints = OwnCrosspoints(ctx, index, name, g);
  const std::vector<int64_t>& outputs = crosspoints.outputs;
  const std::vector<int64_t>& inputs = crosspoints.inputs;
  bool ok = crosspoints.ok;
  for (std::size_t m = 0; m < lines && ok; ++m) {
    if (outputs[m] < 0 || outputs[m] >= source->outputs) {
      ctx.Refuse(index, name, "physical output", std::to_string(outputs[m]),
                 "line " + std::to_string(m + 1) + " is beyond the " + std::to_string(source->outputs) +
                     " outputs of " + LevelName(*source));
      ok = false;
    }
  }
  for (std::size_t m = 0; m < lines && ok; ++m) {
    if (inputs[m] < 0 || inputs[m] >= destination->inputs) {
      ctx.Refuse(index, name, "physical input", std::to_string(inputs[m]),
                 "line " + std::to_string(m + 1) + " is beyond the " + std::to_string(destination->inputs) +
                     " inputs of " + LevelName(*destination));
      ok = false;
    }
  }
  const std::uint32_t firstInput = ctx.numbers.groupInputs[index], firstOutput = ctx.numbers.groupOutputs[index];
  if (firstInput + lines > kMaxListRows || firstOutput + lines > kMaxListRows) {
    ctx.Refuse(index, name, "count", std::to_string(lines), "the lines take the inputs or outputs past 65535");
    ok = false;
  }
  if (!ok)
    return;
  const auto u16 = [](auto v) { return static_cast<std::uint16_t>(v); };
  // The group's element gives its sequence; each line off it is listed with its own numbers.
  const int64_t sequenceOutput = crosspoints.sequenceOutput, sequenceInput = crosspoints.sequenceInput;
  for (std::size_t m = 0; m < lines; ++m) {
    rc::setbuilder::Input in;
    in.name = LineName(index, m);
    in.levels[static_cast<std::uint16_t>(to)] = {u16(inputs[m]), 'g'};
    ctx.set.inputs.push_back(std::move(in));
    rc::setbuilder::Output out;
    out.name = LineName(index, m);
    out.levels[static_cast<std::uint16_t>(from)] = u16(outputs[m]);
    ctx.set.outputs.push_back(std::move(out));
    const auto line = static_cast<int64_t>(m);
    if (outputs[m] != sequenceOutput + line || inputs[m] != sequenceInput + line)
      ctx.set.movedTieLines.push_back({u16(ctx.set.tieLines.size()), u16(m), u16(inputs[m]), u16(firstInput + m),
                                       u16(outputs[m]), u16(firstOutput + m)});
  }
  const bool none = lines == 0;
  ctx.set.tieLines.push_back({u16(lines), none ? u16(0xFFFF) : u16(sequenceInput), u16(firstInput),
                              none ? u16(0xFFFF) : u16(sequenceOutput), u16(firstOutput), u16(from), u16(to),
                              u16(0xFFFF)});
}

void MapExclusion(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = row->Name();
  const RowPtr input = cells::RowRef(*row, EXCLUSION_PROP_SWITCHERINPUT);
  const RowPtr output = cells::RowRef(*row, EXCLUSION_PROP_SWITCHEROUTPUT);
  if (!input || !output) {
    // A name the import found no row for is named as the user wrote it.
    const std::string field = input ? "output" : "input", wrote = ctx.Dropped(*row, field);
    ctx.Refuse(index, name, field, wrote,
               wrote.empty() ? "an exclusion needs an input and an output" : "not an " + field + " of the set");
    return;
  }
  const auto i = cells::NumberOf(ctx, index, name, "input", ctx.numbers.inputs, input);
  const auto o = cells::NumberOf(ctx, index, name, "output", ctx.numbers.outputs, output);
  if (i && o)
    ctx.set.exclusions.push_back({*i, *o});
}

void MapPassword(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string text = cells::Text(*row, PASSWORD_PROP_PASSWORD);
  const int64_t level = cells::Integer(*row, PASSWORD_PROP_LEVEL).value_or(-1);
  bool ok = true;
  if (!IsValidPasswordLength(text)) {
    // The password itself is never shown: the message names the row and the rule.
    ctx.Refuse(index, "", "password", std::string(text.size(), '*'), "not " + std::to_string(kPasswordLength) + " characters long");
    ok = false;
  }
  ok &= InRange(ctx, index, "", "level", level, 0, 255);
  if (ok)
    ctx.set.passwords.emplace_back(text, static_cast<std::uint8_t>(level));
}

// "+hh:mm" / "-hh:mm" east/west of Greenwich to minutes west, as the board's zone string
// counts them; none for a text that is not such an offset.
std::optional<int32_t> MinutesWest(const std::string& offset) {
  if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || offset[3] != ':')
    return std::nullopt;
  for (std::size_t i : {1, 2, 4, 5})
    if (!std::isdigit(static_cast<unsigned char>(offset[i])))
      return std::nullopt;
  const int32_t minutes = std::stoi(offset.substr(1, 2)) * 60 + std::stoi(offset.substr(4, 2));
  return offset[0] == '-' ? minutes : -minutes;
}

void MapTimeStandard(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const RowPtr boardRow = cells::RowRef(*row, TIMESTANDARD_PROP_BOARD);
  const std::string name = boardRow ? boardRow->Name() : std::string();
  rc::setbuilder::TimeStandard t;
  bool ok = true;
  if (!boardRow) {
    ctx.Refuse(index, name, "board", "", "the time standard has no board");
    return;
  }
  if (const auto n = cells::NumberOf(ctx, index, name, "board", ctx.numbers.boards, boardRow))
    t.board = *n;
  else
    ok = false;
  t.zone = cells::Text(*row, TIMESTANDARD_PROP_TIMEZONE);
  ok &= Fits(ctx, index, name, "zone", t.zone, 8);
  const std::string offset = cells::Text(*row, TIMESTANDARD_PROP_GMTOFFSET);
  const auto west = MinutesWest(offset.empty() ? "+00:00" : offset);
  if (!west) {
    ctx.Refuse(index, name, "GMT offset", offset, "not an offset +hh:mm or -hh:mm");
    ok = false;
  } else {
    t.minutes = static_cast<std::uint16_t>(*west);  // east of Greenwich: its 16-bit two's complement
  }
  const int32_t dst[6] = {TIMESTANDARD_PROP_DSTSTARTMONTH, TIMESTANDARD_PROP_DSTSTARTDAY,
                          TIMESTANDARD_PROP_DSTSTARTHOUR,  TIMESTANDARD_PROP_DSTENDMONTH,
                          TIMESTANDARD_PROP_DSTENDDAY,     TIMESTANDARD_PROP_DSTENDHOUR};
  for (int i = 0; i < 6; ++i) {
    int64_t v = std::max<int64_t>(cells::Integer(*row, dst[i]).value_or(0), 0);
    if (i % 3 == 2 && v > 0)
      --v;  // the model counts hours from 1 (0: none); the board from midnight
    if (!InRange(ctx, index, name, "daylight saving field", v, 0, 99)) {
      ok = false;
      continue;
    }
    t.dst[i] = static_cast<std::uint8_t>(v);
  }
  const auto host = [&](int32_t property) {
    const RowPtr ref = cells::RowRef(*row, property);
    return ref ? ref->Name() : cells::Text(*row, property);
  };
  t.ntpName = host(TIMESTANDARD_PROP_NTPHOST);
  t.ntpAddr = cells::Text(*row, TIMESTANDARD_PROP_NTPADDRESS);
  t.tcrName = host(TIMESTANDARD_PROP_TCRHOST);
  t.tcrAddr = cells::Text(*row, TIMESTANDARD_PROP_TCRADDRESS);
  t.rtcName = host(TIMESTANDARD_PROP_RTCHOST);
  t.rtcAddr = cells::Text(*row, TIMESTANDARD_PROP_RTCADDRESS);
  ok &= Fits(ctx, index, name, "NTP host", t.ntpName, 65) & Fits(ctx, index, name, "NTP address", t.ntpAddr, 17) &
        Fits(ctx, index, name, "TCR host", t.tcrName, 65) & Fits(ctx, index, name, "TCR address", t.tcrAddr, 17) &
        Fits(ctx, index, name, "RTC host", t.rtcName, 65) & Fits(ctx, index, name, "RTC address", t.rtcAddr, 17);
  if (ok)
    ctx.set.timeStandards.push_back(t);
}

void MapVideoReference(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  if (index > 0)
    return;  // the board reads one reference
  const int64_t sync = cells::Integer(*row, VIDEOREFERENCE_PROP_SYNCSTANDARD).value_or(0);
  const int64_t line = cells::Integer(*row, VIDEOREFERENCE_PROP_HORIZONTAL).value_or(0);
  if (InRange(ctx, index, "", "sync standard", sync, 0, 0x7FFF) & InRange(ctx, index, "", "line", line, 0, 0x7FFF))
    ctx.set.videoReference =
        std::array<std::int16_t, 2>{static_cast<std::int16_t>(sync), static_cast<std::int16_t>(line)};
}

std::function<std::vector<RowPtr>(MappingContext&)> TableRows(int32_t table) {
  return [table](MappingContext& ctx) { return cells::RowsOf(ctx.doc, table); };
}

}  // namespace

std::vector<ListStep> RouterListSteps() {
  return {
      {"testlist", [](MappingContext&) { return std::vector<RowPtr>{nullptr}; }, MapTestList, {}},
      {"networkd", TableRows(TABLE_NETWORKDESCRIPTION), MapBoard, {}},
      {"sw_descr", TableRows(TABLE_SWITCHERDESCRIPTION), MapLevel, {}},
      {"sw_input", TableRows(TABLE_LOGICALINPUT), MapInput, {}},
      {"sw_outpu", TableRows(TABLE_LOGICALOUTPUT), MapOutput, {}},
      {"pathdata",
       [](MappingContext& ctx) {
         std::vector<RowPtr> rows;
         for (const GroupLines& g : ctx.groups) rows.push_back(g.group);
         return rows;
       },
       MapGroup,
       {}},
      {"exclusin", TableRows(TABLE_EXCLUSION), MapExclusion, {}},
      {"password", TableRows(TABLE_PASSWORD), MapPassword, {}},
      {"timestd", TableRows(TABLE_TIMESTANDARD), MapTimeStandard, {}},
      {"videoref", TableRows(TABLE_VIDEOREFERENCE), MapVideoReference, {}},
  };
}

}  // namespace orin::setcompiler
