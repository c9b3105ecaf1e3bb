#include "RouterControl/protocols/es/esFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "formats/bigEndian.h"

namespace rc::es {

namespace {

using PT = ProtocolTranslator;

constexpr std::array<Keyword, 256> MakeKeywords() {
  std::array<Keyword, 256> table{};
  for (auto& k : table) k = {Action::Unknown, PT::NO_COMMAND, 0};
  for (std::uint8_t skip : {0x00, 0x01, 0x20}) table[skip] = {Action::Skip, PT::NO_COMMAND, 0};
  table[0x02] = {Action::End, PT::END_OF_MESSAGE, 0};
  for (std::uint8_t handler : {0x21, 0x22, 0x3F, 0x46, 0x60, 0xFF})
    table[handler] = {Action::Handler, PT::NO_COMMAND, 0};
  for (std::uint8_t refused : {0x40, 0x43, 0x48, 0x58, 0x5A, 0x5B})
    table[refused] = {Action::Refused, PT::NO_COMMAND, 0};
  // matrix (1), level (1), source (2), destination (2)
  table[0x42] = {Action::Command, PT::CONNECT, 6};
  table[0x44] = {Action::Command, PT::LOCK, 6};
  table[0x45] = {Action::Command, PT::UNLOCK, 6};
  table[0x7B] = {Action::Command, PT::PROTECT, 6};
  table[0x7C] = {Action::Command, PT::UNPROTECT, 6};
  table[0x4A] = {Action::Command, PT::SET_EXCLUSION, 6};
  table[0x4B] = {Action::Command, PT::CLEAR_EXCLUSION, 6};
  // event (1), 0x24, time (4)
  table[0x27] = {Action::Command, PT::DEFINE_EVENT, 6};
  table[0x28] = {Action::Command, PT::CLEAR_EVENT, 1};
  table[0x62] = {Action::Command, PT::SEQUENCE_CONNECT, 2};
  // mode (1), left matrix and level (2), right matrix and level (2), source (2), destination (2)
  table[0x7E] = {Action::Command, PT::CONNECT_WITH_AUDIO_MODE, 9};
  return table;
}
constexpr std::array<Keyword, 256> kKeywords = MakeKeywords();

constexpr ReadField kReads[] = {
    {0x21, PT::VTYP, false},
    {0x22, PT::ETYP, false},
    {0x23, PT::TIME, false},
    {0x24, PT::TTIM, false},
    {0x27, PT::VMST, false},
    {0x3E, PT::UDND, false},
    {0x40, PT::CEST, false},
    {0x41, PT::MATRIX_POINTER, false},
    {0x42, PT::LEVEL_POINTER, false},
    {0x43, PT::SOURCE_POINTER, false},
    {0x44, PT::DESTINATION_POINTER, false},
    {0x45, PT::SEQP, false},
    {0x47, PT::STATUS_REQUEST, true},
    {0x48, PT::CHANGED_STATUS_REQUEST, true},
    {0x4A, PT::CONFIGURATION_REQUEST, true},
    {0x4D, PT::PANEL_NAME_REQUEST, true},
    {0x4E, PT::SOURCE_NAME_REQUEST, true},
    {0x4F, PT::DEST_NAME_REQUEST, true},
    {0x51, PT::LOCKED_DEST_REQUEST, true},
    {0x53, PT::READ_EXCLUSIONS, true},
    {0x54, PT::LOCKED_BY_PANEL_REQUEST, true},
    {0x55, PT::MSTA, false},
    {0x5C, PT::MATRIX_SIZE_REQUEST, true},
    {0x5D, PT::LEVEL_NAME_REQUEST, true},
    {0x5E, PT::AUDIO_PAIRS_REQUEST, true},
    {0x5F, PT::SEQUENCE_INFO_REQUEST, true},
    {0x61, PT::SEQUENCE_NAME_REQUEST, true},
    {0x7D, PT::PROTECTED_DEST_REQUEST, true},
    {0x7E, PT::STATUS_WITH_AUDIO_MODES, true},
};

constexpr UpdateField kUpdates[] = {
    {0x40, PT::NO_COMMAND, 0},          {0x41, PT::NO_COMMAND, 0},
    {0x42, PT::NO_COMMAND, 0},          {0x43, PT::NO_COMMAND, 0},
    {0x44, PT::NO_COMMAND, 0},          {0x47, PT::OBSERVER_REQUEST, 0},
    {0x51, PT::LOCKED_DEST_REQUEST, 0}, {0x64, PT::PATH_STATUS_REQUEST, 2},
    {0x68, PT::OBSERVER_REQUEST, 0},    {0x7D, PT::PROTECTED_DEST_REQUEST, 0},
};

constexpr Extension kExtensions[] = {
    {0x50, PT::MODX, 0, false},
    {0x51, PT::CONFIG_PARAMETERS_REQUEST, 0, false},
    {0x52, PT::CATEGORY_SIZE_REQUEST, 0, false},
    {0x53, PT::CATEGORY_INPUT_REQUEST, 0, false},
    {0x54, PT::CATEGORY_OUTPUT_REQUEST, 0, false},
    {0x55, PT::CATEGORY_INPUT_ELEMENT_REQUEST, 2, false},
    {0x56, PT::CATEGORY_OUTPUT_ELEMENT_REQUEST, 2, false},
    {0x57, PT::CATEGORY_LEVEL_ELEMENT_REQUEST, 0, false},
    {0x58, PT::LOCKED_BY_PANEL_NAME_REQUEST, 0, true},
    {0x59, PT::PASSWORD_LEVEL_REQUEST, 0, false},
    {0x5A, PT::OVERRIDE_ELEMENT_REQUEST, 0, false},
    {0x5B, PT::OVERRIDE_CONNECT, 4, false},
    {0x5C, PT::SET_PASSWORD_LEVEL, 8, false},
    {0x63, PT::PATH_CONFIG_REQUEST, 0, false},
    {0x64, PT::PATH_STATUS_REQUEST, 2, false},
    {0x65, PT::PATH_MANAGE_COMMAND, 6, false},
    {0x66, PT::BUTTON_CONFIG_REQUEST, 0, false},
    {0x67, PT::BOARD_INFO_REQUEST, 0, false},
    {0x68, PT::STATUS_LOCK_PROTECT_REQUEST, 0, true},
    {0x69, PT::GANG_PARAMETERS_REQUEST, 0, false},
    {0x6A, PT::GANG_COMMAND, 3, false},  // code (1), count (2), then count words
    {0x6C, PT::CATEGORY_INPUT_PACED_REQUEST, 4, false},
    {0x6D, PT::CATEGORY_OUTPUT_PACED_REQUEST, 4, false},
    {0x6E, PT::EXPANSION_BUTTON_REQUEST, 2, false},
    {0x6F, PT::SWITCH_BREAKAWAY_REQUEST, 2, false},
};

// ---- the fields of the reply items ----

namespace put {
constexpr Field Keyword() {
  return {Put::Keyword, 0, 0};
}
constexpr Field Constant(std::uint8_t b) {
  return {Put::Constant, b, 0};
}
constexpr Field Byte(std::size_t at, std::uint8_t bytes = 2) {
  return {Put::Byte, bytes, static_cast<std::uint16_t>(at)};
}
constexpr Field Word(std::size_t at) {
  return {Put::Word, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field Long(std::size_t at) {
  return {Put::Long, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field Name(std::size_t at) {
  return {Put::Name, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field Bytes(std::size_t at, std::uint8_t n) {
  return {Put::Bytes, n, static_cast<std::uint16_t>(at)};
}
constexpr Field Set(std::size_t at) {
  return {Put::Set, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field Clear(std::size_t at) {
  return {Put::Clear, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field IfSet(std::size_t at) {
  return {Put::IfSet, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field IfClear(std::size_t at) {
  return {Put::IfClear, 0, static_cast<std::uint16_t>(at)};
}
constexpr Field IfEqual(std::size_t at, std::uint8_t value) {
  return {Put::IfEqual, value, static_cast<std::uint16_t>(at)};
}
}  // namespace put

// The engine: one field at a time, each step chosen at compile time. False when a
// condition ends the item.
template <Field f>
bool Step(std::uint8_t keyword, const std::uint8_t* record, std::uint8_t*& p) {
  const std::uint8_t* at = record + f.at;
  auto load16 = [at] {
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  auto load32 = [at] {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  if constexpr (f.put == Put::Keyword) {
    *p++ = keyword;
  } else if constexpr (f.put == Put::Constant) {
    *p++ = f.n;
  } else if constexpr (f.put == Put::Byte) {
    static_assert(f.n == 1 || f.n == 2 || f.n == 4);
    if constexpr (f.n == 1)
      *p++ = *at;
    else if constexpr (f.n == 2)
      *p++ = static_cast<std::uint8_t>(load16());
    else
      *p++ = static_cast<std::uint8_t>(load32());
  } else if constexpr (f.put == Put::Word) {
    formats::writeBigEndian16(p, load16());
    p += 2;
  } else if constexpr (f.put == Put::Long) {
    formats::writeBigEndian32(p, load32());
    p += 4;
  } else if constexpr (f.put == Put::Name) {
    *p++ = kNameLength;
    std::memcpy(p, at, 8);
    p += 8;
  } else if constexpr (f.put == Put::Bytes) {
    std::memcpy(p, at, f.n);
    p += f.n;
  } else if constexpr (f.put == Put::Set) {
    *p++ = load16() != 0 ? 1 : 0;
  } else if constexpr (f.put == Put::Clear) {
    *p++ = load16() == 0 ? 1 : 0;
  } else if constexpr (f.put == Put::IfSet) {
    return load16() != 0;
  } else if constexpr (f.put == Put::IfClear) {
    return load16() == 0;
  } else {
    static_assert(f.put == Put::IfEqual);
    return load16() == f.n;
  }
  return true;
}

constexpr std::size_t FieldBytes(const Field& f) {
  switch (f.put) {
    case Put::Word:
      return 2;
    case Put::Long:
      return 4;
    case Put::Name:
      return 1 + 8;
    case Put::Bytes:
      return f.n;
    case Put::IfSet:
    case Put::IfClear:
    case Put::IfEqual:
      return 0;
    default:
      return 1;
  }
}

template <const auto& fields>
std::size_t EncodeFields(std::uint8_t keyword, const void* record, std::uint8_t* out) {
  static_assert([] {
    std::size_t n = 0;
    for (const Field& f : fields) n += FieldBytes(f);
    return n <= kMaxFieldItem;
  }());
  const auto* r = static_cast<const std::uint8_t*>(record);
  std::uint8_t* p = out;
  // The steps in order, up to the first condition that ends the item.
  auto steps = [&]<std::size_t... i>(std::index_sequence<i...>) {
    (Step<fields[i]>(keyword, r, p) && ...);
  };
  steps(std::make_index_sequence<std::size(fields)>{});
  return static_cast<std::size_t>(p - out);
}

// The layout of an item from its field table.
template <const auto& fields>
constexpr Layout Fields() {
  return {fields, &EncodeFields<fields>};
}

// Joins parts of field tables into one.
template <std::size_t... n>
constexpr std::array<Field, (n + ...)> Join(const std::array<Field, n>&... parts) {
  std::array<Field, (n + ...)> all{};
  std::size_t i = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + i), i += n), ...);
  return all;
}
constexpr std::array kKeyword = {put::Keyword()};

// Status items: the keyword, then matrix, level and destination.
using S = PT::RouterStatus;
constexpr std::array kDestination = {put::Byte(offsetof(S, matrix)), put::Byte(offsetof(S, level)),
                                     put::Word(offsetof(S, destination))};
// 0x00, 1 when confirmed, and then the source.
constexpr std::array kConfirmedSource = {put::Constant(0x00), put::Set(offsetof(S, confirmed)),
                                         put::IfSet(offsetof(S, confirmed)), put::Word(offsetof(S, source))};
// The holding state (the builder puts it in `confirmed`), then what follows only when held.
constexpr std::array kHeld = {put::Word(offsetof(S, confirmed)), put::IfSet(offsetof(S, confirmed))};
// STOD, LSTD, PSTD.
constexpr auto kStatus = Join(kKeyword, kDestination, kConfirmedSource);
// CSTA: 0x00, 1 when not confirmed, and then the source.
constexpr auto kChangedStatus = Join(kKeyword, kDestination,
                                     std::array{put::Constant(0x00), put::Clear(offsetof(S, confirmed)),
                                                put::IfClear(offsetof(S, confirmed)), put::Word(offsetof(S, source))});
// SDAM: the audio mode before the destination.
constexpr auto kAudioStatus =
    Join(kKeyword, std::array{put::Byte(offsetof(S, audioMode), sizeof(S::audioMode))}, kDestination, kConfirmedSource);
// LBPN: the source of the holder; LPBP: the holder's name.
constexpr auto kHolder = Join(kKeyword, kDestination, kHeld, std::array{put::Word(offsetof(S, source))});
constexpr auto kHolderName = Join(kKeyword, kDestination, kHeld, std::array{put::Name(offsetof(S, holderName))});
// RSTA: the status word (the builder masks it), the source when indicated, and the
// holder's name when the indicator is 2.
constexpr auto kLockProtect =
    Join(kKeyword, kDestination,
         std::array{put::Word(offsetof(S, status)), put::IfSet(offsetof(S, indicator)), put::Word(offsetof(S, source)),
                    put::IfEqual(offsetof(S, indicator), 2), put::Name(offsetof(S, holderName))});

// Pointers and counts of one word record.
using W = PT::WordParameters;
constexpr Field kBytePointer[] = {put::Keyword(), put::Byte(offsetof(W, first))};
constexpr Field kWordPointer[] = {put::Keyword(), put::Word(offsetof(W, first))};

// Names.
using N = PT::NameElement;
constexpr Field kIndexName[] = {
    put::Keyword(),      put::Byte(offsetof(N, matrix)), put::Byte(offsetof(N, level)), put::Word(offsetof(N, index)),
    put::Constant(0x00), put::Name(offsetof(N, name))};
constexpr Field kLevelName[] = {put::Keyword(), put::Byte(offsetof(N, matrix)), put::Byte(offsetof(N, level)),
                                put::Name(offsetof(N, name))};
constexpr Field kPanelName[] = {put::Keyword(), put::Name(offsetof(N, name))};
using Q = PT::SequenceElement;
constexpr Field kSequenceName[] = {put::Keyword(), put::Word(offsetof(Q, index)), put::Name(offsetof(Q, name))};

// Fixed answers.
constexpr Field kVersionType[] = {put::Keyword(), put::Constant(0x05)};
constexpr Field kVersionState[] = {put::Keyword(), put::Constant(0x02)};
constexpr Field kStartup[] = {put::Keyword(), put::Constant(0x00)};

// Configuration.
using C = PT::ConfigurationElement;
constexpr Field kConfiguration[] = {put::Keyword(),
                                    put::Byte(offsetof(C, matrix)),
                                    put::Byte(offsetof(C, level)),
                                    put::Word(offsetof(C, firstInput)),
                                    put::Word(offsetof(C, lastInput)),
                                    put::Word(offsetof(C, firstOutput)),
                                    put::Word(offsetof(C, lastOutput)),
                                    put::Byte(offsetof(C, last))};
using M = PT::MatrixSize;
constexpr Field kMatrixSize[] = {put::Keyword(),
                                 put::Byte(offsetof(M, matrix)),
                                 put::Byte(offsetof(M, second)),
                                 put::Word(offsetof(M, levels)),
                                 put::Word(offsetof(M, inputs)),
                                 put::Word(offsetof(M, outputs))};

// Categories.
using CS = PT::CategorySizeParameters;
constexpr Field kCategorySize[] = {put::Keyword(), put::Word(offsetof(CS, inputCategories)),
                                   put::Word(offsetof(CS, outputCategories)), put::Word(offsetof(CS, levelElements))};
using CE = PT::CategoryElement;
constexpr Field kCategory[] = {put::Keyword(), put::Word(offsetof(CE, category)), put::Word(offsetof(CE, count)),
                               put::Word(offsetof(CE, first)), put::Name(offsetof(CE, name))};
using CI = PT::CategoryIOElement;
constexpr Field kCategoryInput[] = {put::Keyword(), put::Word(offsetof(CI, element)), put::Word(offsetof(CI, index)),
                                    put::Name(offsetof(CI, name))};
using CO = PT::CategoryOutputElement;
constexpr Field kCategoryOutput[] = {put::Keyword(),
                                     put::Word(offsetof(CO, element)),
                                     put::Word(offsetof(CO, index)),
                                     put::Word(offsetof(CO, levelSet)),
                                     put::Word(offsetof(CO, expansion)),
                                     put::Name(offsetof(CO, name))};
using CP = PT::ConfigSetParameters;
constexpr Field kConfigSet[] = {put::Keyword(),
                                put::Long(offsetof(CP, levelSetCrc)),
                                put::Long(offsetof(CP, inputSetCrc)),
                                put::Long(offsetof(CP, outputSetCrc)),
                                put::Long(offsetof(CP, sequenceCrc)),
                                put::Long(offsetof(CP, overrideCrc))};

// Tie-line paths: the destination switcher's name has no length byte before it.
using PD = PT::PathDataParameters;
constexpr Field kPathData[] = {put::Keyword(),
                               put::Word(offsetof(PD, groups)),
                               put::Word(offsetof(PD, group)),
                               put::Word(offsetof(PD, tieLines)),
                               put::Word(offsetof(PD, sourceLevel)),
                               put::Word(offsetof(PD, destinationLevel)),
                               put::Name(offsetof(PD, groupName)),
                               put::Name(offsetof(PD, sourceSwitcher)),
                               put::Bytes(offsetof(PD, destinationSwitcher), 8)};

// Panels and boards.
using PW = PT::PasswordParameters;
constexpr Field kPasswordLevel[] = {put::Keyword(), put::Byte(offsetof(PW, level), sizeof(PW::level))};
// BINF: the address as held (network order); the builder turns the ticks into seconds.
using B = PT::BoardInfoElement;
constexpr Field kBoardInfo[] = {put::Keyword(),
                                put::Word(offsetof(B, boards)),
                                put::Word(offsetof(B, board)),
                                put::Word(offsetof(B, equivalent)),
                                put::Bytes(offsetof(B, ipAddress), sizeof(B::ipAddress)),
                                put::Bytes(offsetof(B, ethernet), sizeof(B::ethernet)),
                                put::Byte(offsetof(B, typeCode), sizeof(B::typeCode)),
                                put::Byte(offsetof(B, redundant), sizeof(B::redundant)),
                                put::Byte(offsetof(B, legacy), sizeof(B::legacy)),
                                put::Long(offsetof(B, ticks)),
                                put::Name(offsetof(B, name)),
                                put::Name(offsetof(B, typeName))};
using BC = PT::ButtonConfigElement;
constexpr Field kButtonConfig[] = {put::Keyword(),
                                   put::Word(offsetof(BC, button)),
                                   put::Word(offsetof(BC, position)),
                                   put::Word(offsetof(BC, positionCopy)),
                                   put::Byte(offsetof(BC, group)),
                                   put::Byte(offsetof(BC, fourth))};
using G = PT::GangPanelParameters;
constexpr Field kGangPanel[] = {put::Keyword(), put::Word(offsetof(G, panel)),
                                put::Byte(offsetof(G, mask), sizeof(G::mask)), put::Word(offsetof(G, third))};
using E = PT::ExpansionButton;
constexpr Field kExpansion[] = {put::Keyword(), put::Word(offsetof(E, index)), put::Word(offsetof(E, button))};

// Items without fields (EXSD, SRDR, CEST, TTIM, TIME, ETYP, UDND, FNRE, FDRE, APRS, MSTA, MODX,
// LVEL, OELE, PTOD, SBFG) are written by the response builder's own code.
constexpr Item kItems[] = {
    {PT::LOCKED_BY_PANEL_REQUEST, "LBPN", 0x54, Group::Normal, 11, Fields<kHolder>()},
    {PT::READ_EXCLUSIONS, "EXSD", 0x53, Group::Normal, 9, {}},
    {PT::MATRIX_POINTER, "MPOI", 0x41, Group::Normal, 0, Fields<kBytePointer>()},
    {PT::LEVEL_POINTER, "LPOI", 0x42, Group::Normal, 0, Fields<kBytePointer>()},
    {PT::SOURCE_POINTER, "SPOI", 0x43, Group::Normal, 0, Fields<kWordPointer>()},
    {PT::DESTINATION_POINTER, "DPOI", 0x44, Group::Normal, 0, Fields<kWordPointer>()},
    {PT::SRDR, "SRDR", 0x00, Group::StatusRead, 0, {}},
    {PT::STATUS_REPLY, "STOD", 0x47, Group::Normal, 9, Fields<kStatus>()},
    {PT::CHANGED_STATUS_REQUEST, "CSTA", 0x48, Group::Normal, 9, Fields<kChangedStatus>()},
    {PT::CEST, "CEST", 0x40, Group::Normal, 0, {}},
    {PT::SOURCE_NAME_REQUEST, "SNAM", 0x4E, Group::Normal, 18, Fields<kIndexName>()},
    {PT::DEST_NAME_REQUEST, "DNAM", 0x4F, Group::Normal, 18, Fields<kIndexName>()},
    {PT::LEVEL_NAME_REQUEST, "LNAM", 0x5D, Group::Normal, 0, Fields<kLevelName>()},
    {PT::PANEL_NAME_REQUEST, "PNAM", 0x4D, Group::Normal, 0, Fields<kPanelName>()},
    {PT::TTIM, "TTIM", 0x24, Group::Normal, 0, {}},
    {PT::VTYP, "VTYP", 0x21, Group::Normal, 0, Fields<kVersionType>()},
    {PT::TIME, "TIME", 0x23, Group::Normal, 0, {}},
    {PT::ETYP, "ETYP", 0x22, Group::Normal, 0, {}},
    {PT::VMST, "VMST", 0x27, Group::Normal, 0, Fields<kVersionState>()},
    {PT::UDND, "UDND", 0x3E, Group::Normal, 0, {}},
    {PT::LOCKED_DEST_REQUEST, "LSTD", 0x51, Group::Normal, 11, Fields<kStatus>()},
    {PT::FNRE, "FNRE", 0x00, Group::FunctionPoll, 0, {}},
    {PT::FDRE, "FDRE", 0x00, Group::FieldPoll, 0, {}},
    {PT::CONFIGURATION_REQUEST, "LECO", 0x4A, Group::Normal, 0, Fields<kConfiguration>()},
    {PT::MATRIX_SIZE_REQUEST, "MSIZ", 0x5C, Group::Normal, 0, Fields<kMatrixSize>()},
    {PT::SDAM, "SDAM", 0x7E, Group::Normal, 0, Fields<kAudioStatus>()},
    {PT::AUDIO_PAIRS_REQUEST, "APRS", 0x5E, Group::Normal, 0, {}},
    {PT::MSTA, "MSTA", 0x55, Group::Normal, 0, {}},
    {PT::STUR, "STUR", 0x40, Group::None, 0, Fields<kStartup>()},
    {PT::SEQUENCE_INFO_REQUEST, "SEQI", 0x5F, Group::Normal, 0, Fields<kWordPointer>()},
    {PT::SEQUENCE_NAME_REQUEST, "SEQM", 0x61, Group::Normal, 14, Fields<kSequenceName>()},
    {PT::SEQP, "SEQP", 0x45, Group::Normal, 0, Fields<kWordPointer>()},
    {PT::MODX, "MODX", 0xFF, Group::None, 0, {}},
    {PT::PROTECTED_DEST_REQUEST, "PSTD", 0x7D, Group::Normal, 11, Fields<kStatus>()},
    {PT::CATEGORY_SIZE_REQUEST, "CPAR", 0x52, Group::Extended, 11, Fields<kCategorySize>()},
    {PT::CATEGORY_INPUT_REQUEST, "ICAT", 0x53, Group::Extended, 11, Fields<kCategory>()},
    {PT::CATEGORY_OUTPUT_REQUEST, "OCAT", 0x54, Group::Extended, 11, Fields<kCategory>()},
    {PT::CATEGORY_INPUT_ELEMENT_REQUEST, "SCEL", 0x55, Group::Extended, 16, Fields<kCategoryInput>()},
    {PT::CATEGORY_OUTPUT_ELEMENT_REQUEST, "DCEL", 0x56, Group::Extended, 20, Fields<kCategoryOutput>()},
    {PT::CATEGORY_LEVEL_ELEMENT_REQUEST, "LVEL", 0x57, Group::Extended, 16, {}},
    {PT::OVERRIDE_ELEMENT_REQUEST, "OELE", 0x5A, Group::Extended, 12, {}},
    {PT::CONFIG_PARAMETERS_REQUEST, "CCPA", 0x51, Group::Extended, 24, Fields<kConfigSet>()},
    {PT::PATH_CONFIG_REQUEST, "PINF", 0x63, Group::Extended, 42, Fields<kPathData>()},
    {PT::PATH_STATUS_REQUEST, "PTOD", 0x64, Group::Extended, 20, {}},
    {PT::LOCKED_BY_PANEL_NAME_REQUEST, "LPBP", 0x58, Group::Extended, 11, Fields<kHolderName>()},
    {PT::PASSWORD_LEVEL_REQUEST, "GPWL", 0x59, Group::Extended, 11, Fields<kPasswordLevel>()},
    {PT::BOARD_INFO_REQUEST, "BINF", 0x67, Group::Extended, 68, Fields<kBoardInfo>()},
    {PT::BUTTON_CONFIG_REQUEST, "BCFG", 0x66, Group::Extended, 11, Fields<kButtonConfig>()},
    {PT::STATUS_LOCK_PROTECT_REQUEST, "RSTA", 0x68, Group::Extended, 28, Fields<kLockProtect>()},
    {PT::GANG_PARAMETERS_REQUEST, "GPAR", 0x69, Group::Extended, 12, Fields<kGangPanel>()},
    {PT::EXPANSION_BUTTON_REQUEST, "EXPN", 0x6E, Group::Extended, 11, Fields<kExpansion>()},
    {PT::SWITCH_BREAKAWAY_REQUEST, "SBFG", 0x6F, Group::Extended, 12, {}},
};

constexpr std::uint8_t kNormalHeader[] = {0x23, 0x01};
constexpr std::uint8_t kExtendedHeader[] = {0x3F, 0xFF, 0x01};
constexpr std::uint8_t kFunctionHeader[] = {0x3F, 0x04, 0x01};
constexpr std::uint8_t kFieldHeader[] = {0x3F, 0x06, 0x01};
constexpr std::uint8_t kStatusReadHeader[] = {0x11, 0x01};

// The keywords at command level the router acts on, as a function poll reports them.
constexpr std::uint8_t kFunctions[] = {0x42, 0x44, 0x45, 0x46, 0x4A, 0x4B, 0x60, 0x62, 0x7B, 0x7C, 0x7E};

}  // namespace

const Keyword& CommandKeyword(std::uint8_t keyword) {
  return kKeywords[keyword];
}

const ReadField* FindRead(std::uint8_t keyword) {
  for (const auto& r : kReads)
    if (r.keyword == keyword)
      return &r;
  return nullptr;
}

std::span<const ReadField> ReadFields() {
  return kReads;
}

int PresetDataBytes(std::uint8_t keyword) {
  switch (keyword) {
    case 0x01:
    case 0x02:
      return 0;
    case kPresetTime:
      return 4;
    case 0x41:
    case 0x42:
      return 1;
    case 0x43:
    case 0x44:
    case 0x45:
      return 2;
    default:
      return -1;
  }
}

bool ExtendedKnown(std::uint8_t sub) {
  switch (sub) {
    case EXT_FUNCTION_POLL:
    case EXT_FIELD_POLL:
    case EXT_UPDATE:
    case EXT_CYCLE:
    case EXT_MUTE:
    case EXT_STATUS_READ:
    case EXT_EXTENSION:
      return true;
    default:
      return false;
  }
}

bool FunctionAnswered(std::uint8_t keyword) {
  return std::find(std::begin(kFunctions), std::end(kFunctions), keyword) != std::end(kFunctions);
}

bool FieldAnswered(std::uint8_t keyword) {
  return keyword >= 0x21 && keyword <= 0x7E && FindRead(keyword) != nullptr;
}

const UpdateField* FindUpdate(std::uint8_t keyword) {
  for (const auto& u : kUpdates)
    if (u.keyword == keyword)
      return &u;
  return nullptr;
}

ProtocolTranslator::PROTOCOL_COMMAND CycleItem(std::uint8_t keyword) {
  switch (keyword) {
    case 0x21:
      return PT::VTYP;
    case 0x22:
      return PT::ETYP;
    case 0x23:
      return PT::TIME;
    case 0x24:
      return PT::TTIM;
    case 0x27:
      return PT::VMST;
    case 0x3E:
      return PT::UDND;
    default:
      return PT::NO_COMMAND;
  }
}

const Extension* FindExtension(std::uint8_t keyword) {
  for (const auto& e : kExtensions)
    if (e.keyword == keyword)
      return &e;
  return nullptr;
}

std::span<const std::uint8_t> Header(Group group) {
  switch (group) {
    case Group::Normal:
      return kNormalHeader;
    case Group::Extended:
      return kExtendedHeader;
    case Group::FunctionPoll:
      return kFunctionHeader;
    case Group::FieldPoll:
      return kFieldHeader;
    case Group::StatusRead:
      return kStatusReadHeader;
    case Group::None:
      break;
  }
  return {};
}

const Item* FindItem(ProtocolTranslator::PROTOCOL_COMMAND command) {
  // Every status change of every panel looks its item up: by command, not by search.
  static const auto byCommand = [] {
    std::array<const Item*, PT::PROTOCOL_COMMAND_COUNT> table{};
    for (const auto& i : kItems) table[i.command] = &i;
    return table;
  }();
  return command < byCommand.size() ? byCommand[command] : nullptr;
}

std::span<const Item> Items() {
  return kItems;
}

const char* ErrorText(std::uint8_t code) {
  switch (code) {
    case ERROR_REFUSED:
      return "command refused";
    case ERROR_UNKNOWN:
      return "unknown command keyword";
    case ERROR_PARAMETER:
      return "parameter error";
    case ERROR_PROTECTED:
      return "destination protected";
    default:
      return "";
  }
}

std::size_t ProtectedText(std::uint16_t output, std::uint16_t level, std::uint8_t* out) {
  // An output above 9999 or a level above 99 widens its field; the text is never cut.
  char text[48];
  int n = std::snprintf(text, sizeof text, "OUTPUT:  %04u LEVEL:  %02u IS PROTECTED", static_cast<unsigned>(output),
                        static_cast<unsigned>(level));
  std::size_t length = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1));
  std::copy(text, text + length, out);
  return length;
}

void PutTime(std::uint32_t bcdTime, bool binary, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    auto b = static_cast<std::uint8_t>(bcdTime >> (24 - 8 * i));
    out[i] = binary ? BcdToBin(b) : b;
  }
}

bool GetTime(const std::uint8_t* in, bool binary, std::uint32_t& bcdTime) {
  std::uint32_t t = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t b = in[i];
    if (binary) {
      if (b > kMaxBinaryTimeByte)
        return false;
      b = BinToBcd(b);
    }
    t = (t << 8) | b;
  }
  bcdTime = t;
  return true;
}

std::uint8_t FrameChecksum(std::uint8_t length, const std::uint8_t* body, std::size_t n) {
  unsigned sum = length;
  for (std::size_t i = 0; i < n; ++i) sum += body[i];
  return static_cast<std::uint8_t>(0u - sum);
}

std::size_t Frame(const std::uint8_t* body, std::size_t n, std::uint8_t* out) {
  auto length = static_cast<std::uint8_t>(n);
  out[0] = kEnd;
  out[1] = length;
  std::copy(body, body + n, out + 2);
  out[2 + n] = FrameChecksum(length, body, n);
  return n + kFrameOverhead;
}

}  // namespace rc::es
