#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

#include <initializer_list>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model {
namespace {

// --- criteria -------------------------------------------------------------------

// The type of the level's board; nullopt without a board.
std::optional<int32_t> BoardTypeOf(const DescribedRow& r) {
  auto board = r.RowRef(SWITDESC_PROP_BOARD);
  return board ? std::optional<int32_t>(BoardType(*board)) : std::nullopt;
}

bool Among(int32_t value, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    if (v == value)
      return true;
  }
  return false;
}

constexpr std::initializer_list<int32_t> kProcessors = {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_AA,
                                                       NETDESC_TYPE_DA, NETDESC_TYPE_HD};

Criterion BoardIs(int32_t id, std::initializer_list<int32_t> types) {
  std::vector<int32_t> list(types);
  return {id, [list](const DescribedRow& r) {
            auto type = BoardTypeOf(r);
            return type && std::find(list.begin(), list.end(), *type) != list.end();
          }};
}

Criterion DriverIs(int32_t id, std::initializer_list<std::pair<int32_t, int32_t>> ranges, bool excluded = false) {
  std::vector<std::pair<int32_t, int32_t>> list(ranges);
  return {id, [list, excluded](const DescribedRow& r) {
            const int32_t driver = r.Integer(SWITDESC_PROP_DRIVER);
            bool in = false;
            for (const auto& [low, high] : list) in = in || (driver >= low && driver <= high);
            return in != excluded;
          }};
}

// One driver value as a range.
constexpr std::pair<int32_t, int32_t> D(int32_t driver) {
  return {driver, driver};
}

std::vector<Criterion> Criteria() {
  return {
      BoardIs(SWITDESC_CRIT_BOARD_IS_RV, {NETDESC_TYPE_RV}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_SB, {NETDESC_TYPE_SB}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_LX, {NETDESC_TYPE_LX}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_VIDEOPROCESSOR, {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_AUDIOPROCESSOR, {NETDESC_TYPE_AA, NETDESC_TYPE_DA}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_VANTOR_PROCESSOR, kProcessors),
      {SWITDESC_CRIT_BOARD_NOT_VANTOR_PROCESSOR,
       [](const DescribedRow& r) {
         auto type = BoardTypeOf(r);
         return !type || !Among(*type, kProcessors);
       }},
      BoardIs(SWITDESC_CRIT_BOARD_REQUIRES_BINARY, kProcessors),
      DriverIs(SWITDESC_CRIT_DRIVER_ISNOT_BINARYZMR, {D(1), D(2), D(4), D(23)}, true),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_BINARYZMR, {D(1), D(2), D(4), D(23)}),
      DriverIs(SWITDESC_CRIT_DRIVER_ISNOT_BINCONFALL_BINARY_KESTLE_PELLAM_ESLAN_LAWOLAN,
               {D(2), D(7), D(14), D(23), D(25), D(27)}, true),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_PELLAM, {D(14)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_SERIAL, {{5, 22}, D(24), D(28)}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_ONELEVEL, {NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_DA, NETDESC_TYPE_HD}),
      BoardIs(SWITDESC_CRIT_BOARD_IS_TWOLEVELS, {NETDESC_TYPE_AA}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_QWF, {D(11)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_ALPHA, {D(5)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_DATATEK, {D(6)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_KESTLE, {D(7)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_LUMBARD, {D(9)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_40VEX, {D(12)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_NVISION, {D(10)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_ESBUS, {D(8)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_SONY, {D(13)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_VISTEK, {D(15)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_UTAH96, {D(17)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_UTAH12, {D(16)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_TCBd, {{1, 4}}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_TtCBcEd, {{1, 4}, D(8), D(14), D(23)}),
      DriverIs(SWITDESC_CRIT_DRIVER_SUPPORTED_ON_SB, {{1, 10}, D(14), D(17), D(18), {22, 24}}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_LEITCH, {D(21)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_MVD, {D(20)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_WKN, {D(18)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_WELKINSTAR, {D(22)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_NVT, {D(19)}),
      {SWITDESC_CRIT_AUDIO_IS_AUDIO,
       [](const DescribedRow& r) { return r.Integer(SWITDESC_PROP_AUDIO) == SWITDESC_AUDIO_AUDIO; }},
      DriverIs(SWITDESC_CRIT_DRIVER_IS_TNP, {D(24)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_ZMR, {D(1), D(4)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_BINARY, {D(2), D(23)}),
      {SWITDESC_CRIT_DRIVER_IS_BINARY_LEGACY,
       [](const DescribedRow& r) {
         auto type = BoardTypeOf(r);
         return Among(r.Integer(SWITDESC_PROP_DRIVER), {2, 23}) && type &&
                Among(*type, {NETDESC_TYPE_LX, NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_AA, NETDESC_TYPE_DA,
                              NETDESC_TYPE_HD});
       }},
      {SWITDESC_CRIT_DRIVER_IS_BINARY_ULTRA,
       [](const DescribedRow& r) {
         auto type = BoardTypeOf(r);
         return Among(r.Integer(SWITDESC_PROP_DRIVER), {2, 23}) && type &&
                Among(*type, {NETDESC_TYPE_RV, NETDESC_TYPE_SB});
       }},
      DriverIs(SWITDESC_CRIT_DRIVER_IS_ES_LAN, {D(25)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_NP_LAN, {D(26)}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_LAWO_LAN, {D(27)}),
      DriverIs(SWITDESC_CRIT_DRIVER_SUPPORTED_ON_RV, {D(2), D(3), {5, 10}, D(14), {16, 18}, {22, 28}}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_LAN, {{25, 27}}),
      {SWITDESC_CRIT_VALID_ESDEVICE_NUM,
       [](const DescribedRow& r) {
         const int32_t device = r.Integer(SWITDESC_PROP_3LI);
         if (r.Integer(SWITDESC_PROP_DRIVER) == SWITDESC_DRIVER_ES_LAN)
           return device != -1 && device > 64 && device < 75;
         return device == -1;
       }},
      DriverIs(SWITDESC_CRIT_DRIVER_ISNOT_BINARYZMRESLAN, {D(1), D(2), D(4), D(23), D(25)}, true),
      DriverIs(SWITDESC_CRIT_DRIVER_SUPPORTED_ON_LX, {{1, 20}, {22, 24}}),
      DriverIs(SWITDESC_CRIT_DRIVER_IS_SWP08R, {D(28)}),
  };
}

// --- columns --------------------------------------------------------------------

Value FollowLevelOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_SWITCHERDESCRIPTION, "a switcher description row");
}

// On the board's change: a board that can no longer control a router is dropped;
// the level announces itself in every case.
void BoardChanged(ReferenceOwner& holder, const Column& column) {
  auto& level = static_cast<DescribedRow&>(holder);
  auto board = level.RowRef(column.id);
  if (board && !board->MeetsCriteria(NETDESC_CRIT_CAN_CONTROL_ROUTER))
    level.SetCell(column.id, Value::RowRef());
  if (level.GetDocument())
    level.Update(EVENTSOURCE_TABLEMODEL);
}

Column Flag(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Boolean, false};
}
Column Number(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Integer, int16_t{0}};
}
Column Coded(int32_t id, std::string_view name, int32_t map, bool caseSensitive = false) {
  return {id,    name, ColumnKind::Long, int32_t{0}, nullptr, {}, {}, false, {.enumerationMap = map,
                                                                           .caseSensitiveCodes = caseSensitive}};
}

std::vector<Column> Columns() {
  return {
      {SWITDESC_PROP_LEVEL, "Level", ColumnKind::Text},
      Flag(SWITDESC_PROP_VERTICALINTERVAL, "VerticalInterval"),
      Flag(SWITDESC_PROP_REVERSESWITCHING, "ReverseSwitching"),
      Flag(SWITDESC_PROP_MACHINECONTROL, "MachineControl"),
      {SWITDESC_PROP_BOARD,
       "Board",
       ColumnKind::Row,
       {},
       BoardOnly,
       {.onDeleted = OnReferenceDeleted::ClearAndAnnounce,
        .onChanged = OnReferenceChanged::Custom,
        .changed = BoardChanged},
       {},
       false,
       {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME,
        .criterion = NETDESC_CRIT_CAN_CONTROL_ROUTER}},
      Number(SWITDESC_PROP_INPUTS, "Inputs"),
      Number(SWITDESC_PROP_OUTPUTS, "Outputs"),
      Number(SWITDESC_PROP_PHYSICALLEVEL, "PhysicalLevel"),
      {SWITDESC_PROP_FOLLOWLEVEL,
       "FollowLevel",
       ColumnKind::Row,
       {},
       FollowLevelOnly,
       {.onDeleted = OnReferenceDeleted::Clear},
       {},
       false,
       {.target = TABLE_SWITCHERDESCRIPTION}},
      // Driver codes differ only in letter case ("T" and "t").
      Coded(SWITDESC_PROP_DRIVER, "Driver", ENUM_SWITDESC_DRIVER, true),
      {SWITDESC_PROP_3LI, "ThreeStageInputs", ColumnKind::Long, int32_t{-1}, nullptr, {}, NumberAsText<int32_t>()},
      {SWITDESC_PROP_3LO, "ThreeStageOutputs", ColumnKind::Long, int32_t{-1}, nullptr, {}, NumberAsText<int32_t>()},
      Coded(SWITDESC_PROP_OPTION, "OptionType", ENUM_SWITDESC_OPTION),
      Coded(SWITDESC_PROP_AUDIO, "Audio", ENUM_SWITDESC_AUDIO),
      {SWITDESC_PROP_QL700OFFTIME, "QL700OffTime", ColumnKind::Integer, int16_t{-1}, nullptr, {},
       NumberAsText<int16_t>()},
      // The switcher, cleared silently when it is deleted; read and written by its name.
      {SWITDESC_HIDDEN_SWITCHERROW, "SwitcherRow", ColumnKind::Row, {}, nullptr, {}, {}, true,
       {.target = TABLE_SWITCHER, .namingProperty = SWITCHER_PROP_NAME}},
  };
}

std::string SwitcherName(const DescribedRow& r) {
  auto switcher = r.RowRef(SWITDESC_HIDDEN_SWITCHERROW);
  return switcher ? switcher->Name() : std::string();
}

// The switcher column: its name on the interface; setting it finds or creates the switcher.
ExtraProperties SwitcherProperty() {
  return {.read = [](const DescribedRow& r, int32_t id) -> std::optional<Value> {
            if (id != SWITDESC_PROP_SWITCHER)
              return std::nullopt;
            return Value(SwitcherName(r));
          },
          .write = [](DescribedRow& r, int32_t id, const Value& value) {
            if (id != SWITDESC_PROP_SWITCHER)
              return false;
            auto doc = r.GetDocument();
            if (!doc)
              throw std::runtime_error("The level is in no Document");
            std::string name = ToText(value);
            r.SetCell(SWITDESC_HIDDEN_SWITCHERROW, Value(Switcher(doc->Table(TABLE_SWITCHER), name, true)));
            return true;
          }};
}

// --- validation -------------------------------------------------------------------

std::vector<ValidationStep> Steps() {
  const Value blank = Value(std::string());
  const std::string threeStage = "Three-stage routing cannot be used with this type of level.";
  const std::string brackenby = "Three stage routing is not supported for Brackenby.";
  std::vector<ValidationStep> steps = {
      CreateIllegalValueRule(SWITDESC_PROP_SWITCHER, blank, "The Switcher name cannot be left blank."),
      CreateIllegalValueRule(SWITDESC_PROP_LEVEL, blank, "The Level name cannot be left blank."),
      CreateUniqueCombinationRule(SWITDESC_PROP_SWITCHER, SWITDESC_PROP_LEVEL, CRIT_NONE,
                                  "There is another level with the same name in this switcher.",
                                  {.caseSensitive = true}),
      CreateIllegalValueRule(SWITDESC_PROP_BOARD, Value(Value::RowRef()),
                             "The level must be connected to a control board."),
      CreateNumericRangeRule(SWITDESC_PROP_PHYSICALLEVEL, 1, 127,
                             "The Physical Level for entries with drivers set to ZMR Confirm All or ZMR Prot must "
                             "have a value of 1 to 127 inclusive.",
                             {.blank = Value(int16_t{0})}, SWITDESC_CRIT_DRIVER_IS_ZMR),
      CreateNumericRangeRule(SWITDESC_PROP_PHYSICALLEVEL, 1, 127,
                             "The Physical Level for entries with drivers set to Bin Confirm All or Binary Prot must "
                             "have a value of 1 to 127 inclusive.",
                             {.blank = Value(int16_t{0})}, SWITDESC_CRIT_DRIVER_IS_BINARY_LEGACY),
      CreateNumericRangeRule(SWITDESC_PROP_PHYSICALLEVEL, 1, 255,
                             "The Physical Level for entries with drivers set to Bin Confirm All or Binary Prot must "
                             "have a value of 1 to 255 inclusive.",
                             {.blank = Value(int16_t{0})}, SWITDESC_CRIT_DRIVER_IS_BINARY_ULTRA),
      CreateRequiredValueRule(SWITDESC_PROP_INPUTS, Value(int16_t{16}), "Video processors have 16 inputs.",
                              SWITDESC_CRIT_BOARD_IS_VIDEOPROCESSOR),
      CreateRequiredValueRule(SWITDESC_PROP_OUTPUTS, Value(int16_t{7}), "Video processors have 7 outputs.",
                              SWITDESC_CRIT_BOARD_IS_VIDEOPROCESSOR),
      CreateRequiredValueRule(SWITDESC_PROP_INPUTS, Value(int16_t{20}), "Audio processors have 20 inputs.",
                              SWITDESC_CRIT_BOARD_IS_AUDIOPROCESSOR),
      CreateRequiredValueRule(SWITDESC_PROP_OUTPUTS, Value(int16_t{5}), "Audio processors have 5 outputs.",
                              SWITDESC_CRIT_BOARD_IS_AUDIOPROCESSOR),
      CreateUseCountRule(SWITDESC_PROP_BOARD, SWITDESC_CRIT_BOARD_IS_ONELEVEL, 1,
                         "Video processors and digital audio processors have only one internal level."),
      CreateUseCountRule(SWITDESC_PROP_BOARD, SWITDESC_CRIT_BOARD_IS_TWOLEVELS, 2,
                         "Analog audio processors have only two internal levels."),
      CreateRequiredValueRule(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_BINARY}),
                              "This type of Board requires a Binary driver.", SWITDESC_CRIT_BOARD_REQUIRES_BINARY),
      CreateDependentCriteriaRule(SWITDESC_CRIT_BOARD_IS_RV, SWITDESC_CRIT_DRIVER_SUPPORTED_ON_RV,
                                  {SWITDESC_PROP_BOARD, SWITDESC_PROP_DRIVER},
                                  "An RV type of board can use an Alpha, Binary, Binary Confirm All, DataTek, QL700B, "
                                  "Kestle, ES Bus, TNP, LMB, WKN, WknStar, NV, Utah12, Utah96, or Pellam  type drivers "
                                  "only"),
      CreateDependentCriteriaRule(SWITDESC_CRIT_BOARD_IS_LX, SWITDESC_CRIT_DRIVER_SUPPORTED_ON_LX,
                                  {SWITDESC_PROP_BOARD, SWITDESC_PROP_DRIVER},
                                  "A LX type of board can use an 40-Vex, Alpha, Binary, Binary Confirm All, DataTek, "
                                  "QL700B, Kestle, ES Bus, TNP, Lumbard, MVD, WKN, WknStar, NV, QWF, Sony, Pellam, ZMR "
                                  "Confirm All, ZMR Prot, Utah12, Utah96, or Vistek type drivers only"),
      CreateDependentCriteriaRule(SWITDESC_CRIT_BOARD_IS_SB, SWITDESC_CRIT_DRIVER_SUPPORTED_ON_SB,
                                  {SWITDESC_PROP_BOARD, SWITDESC_PROP_DRIVER},
                                  "An SB type of board can use a Alpha, Binary, Binary Confirm All, DataTek, QL700B, "
                                  "Kestle, ES Bus, TNP, LMB, WKN, WknStar, NV Pellam, ZMR Confirm All, ZMR Prot, or "
                                  "Utah96 type driver only"),
  };
  // The port protocol each serial driver needs on its board.
  static const struct {
    int32_t criterion;
    int32_t protocol;
    const char* word;
  } kDriverProtocols[] = {
      {SWITDESC_CRIT_DRIVER_IS_40VEX, SERPROT_PROTOCOL_VEX, "40-Vex"},
      {SWITDESC_CRIT_DRIVER_IS_ALPHA, SERPROT_PROTOCOL_ALP, "Alpha"},
      {SWITDESC_CRIT_DRIVER_IS_DATATEK, SERPROT_PROTOCOL_DTK, "Datatek"},
      {SWITDESC_CRIT_DRIVER_IS_KESTLE, SERPROT_PROTOCOL_KST, "Kestle"},
      {SWITDESC_CRIT_DRIVER_IS_ESBUS, SERPROT_PROTOCOL_ESC, "ES-Bus"},
      {SWITDESC_CRIT_DRIVER_IS_LUMBARD, SERPROT_PROTOCOL_LMB, "Lumbard"},
      {SWITDESC_CRIT_DRIVER_IS_LEITCH, SERPROT_PROTOCOL_LCH, "Leitch"},
      {SWITDESC_CRIT_DRIVER_IS_TNP, SERPROT_PROTOCOL_TNP, "TNP (TWG Native Protocol)"},
      {SWITDESC_CRIT_DRIVER_IS_MVD, SERPROT_PROTOCOL_MVD, "MVD"},
      {SWITDESC_CRIT_DRIVER_IS_WELKINSTAR, SERPROT_PROTOCOL_WST, "Welkin Star"},
      {SWITDESC_CRIT_DRIVER_IS_NVISION, SERPROT_PROTOCOL_NV, "NVision"},
      {SWITDESC_CRIT_DRIVER_IS_NVT, SERPROT_PROTOCOL_NVT, "Novotronic"},
      {SWITDESC_CRIT_DRIVER_IS_WKN, SERPROT_PROTOCOL_WKN, "Welkin"},
      {SWITDESC_CRIT_DRIVER_IS_QWF, SERPROT_PROTOCOL_QWF, "QWF"},
      {SWITDESC_CRIT_DRIVER_IS_SONY, SERPROT_PROTOCOL_SCT, "Sony"},
      {SWITDESC_CRIT_DRIVER_IS_PELLAM, SERPROT_PROTOCOL_PLM, "Pellam"},
      {SWITDESC_CRIT_DRIVER_IS_VISTEK, SERPROT_PROTOCOL_VTK, "Vistek"},
      {SWITDESC_CRIT_DRIVER_IS_UTAH12, SERPROT_PROTOCOL_U12, "Utah-12"},
      {SWITDESC_CRIT_DRIVER_IS_UTAH96, SERPROT_PROTOCOL_U96, "Utah-96"},
      {SWITDESC_CRIT_DRIVER_IS_SWP08R, SERPROT_PROTOCOL_P8R, "SWP08"},
  };
  for (const auto& d : kDriverProtocols) {
    steps.push_back(CreateAppropriateProtocolRule(
        SWITDESC_PROP_BOARD, -1, d.criterion, {d.protocol},
        std::string("The Board must have a port that supports the protocol of a ") + d.word + " driver."));
  }
  std::vector<ValidationStep> rest = {
      CreateRequiredValueRule(SWITDESC_PROP_3LI, blank, threeStage, SWITDESC_CRIT_DRIVER_ISNOT_BINARYZMRESLAN),
      CreateRequiredValueRule(SWITDESC_PROP_3LO, blank, threeStage, SWITDESC_CRIT_DRIVER_ISNOT_BINARYZMR),
      CreateRequiredValueRule(SWITDESC_PROP_VERTICALINTERVAL, Value(false),
                              "Vertical interval cannot be enabled for serial levels.", SWITDESC_CRIT_DRIVER_IS_SERIAL),
      CreateRequiredValueRule(SWITDESC_PROP_VERTICALINTERVAL, Value(false),
                              "Vertical interval cannot be enabled for LAN levels.", SWITDESC_CRIT_DRIVER_IS_LAN),
      CreateRequiredValueRule(SWITDESC_PROP_REVERSESWITCHING, Value(false),
                              "Reverse switching is only used for QL-700 or QL-700A levels.",
                              SWITDESC_CRIT_DRIVER_ISNOT_BINARYZMR),
      CreateRequiredValueRule(SWITDESC_PROP_AUDIO, Value(int32_t{SWITDESC_AUDIO_NONE}),
                              "All levels except Bin Confirm All, Binary, Kestle, ES_LAN, LAWO_LAN, and Pellam must "
                              "have <None> for audio mode.",
                              SWITDESC_CRIT_DRIVER_ISNOT_BINCONFALL_BINARY_KESTLE_PELLAM_ESLAN_LAWOLAN),
      CreateDependentCriteriaRule(SWITDESC_CRIT_AUDIO_IS_AUDIO, SWITDESC_CRIT_DRIVER_IS_PELLAM, {SWITDESC_PROP_AUDIO},
                                  "Only Pellam levels support the optional Audio mode."),
      CreateSelfReferenceRule(SWITDESC_PROP_FOLLOWLEVEL, CRIT_NONE, "A level cannot specify itself as a follow level."),
      // (A walk of the RV and MX boards for levels that use them would report nothing: left out.)
      CreateDependentCriteriaRule(SWITDESC_CRIT_BOARD_IS_RV, SWITDESC_CRIT_VALID_ESDEVICE_NUM, {SWITDESC_PROP_3LI},
                                  "Ravelin boards using the ES_LAN driver, Option 1 must contain an ES-Device number "
                                  "between 65 and 74 inclusively.  Option 1 must be left blank for all other drivers"),
      CreateRequiredValueRule(SWITDESC_PROP_3LO, blank, "Three stage routing is not supported for Ravelin.",
                              SWITDESC_CRIT_BOARD_IS_RV),
      CreateRequiredValueRule(SWITDESC_PROP_3LI, blank, brackenby, SWITDESC_CRIT_BOARD_IS_SB),
      CreateRequiredValueRule(SWITDESC_PROP_3LO, blank, brackenby, SWITDESC_CRIT_BOARD_IS_SB),
      CreateRequiredValueRule(SWITDESC_PROP_QL700OFFTIME, blank, "QL700 Off Time is not supported for Native Protocol.",
                              SWITDESC_CRIT_DRIVER_IS_NP_LAN),
      CreateRequiredValueRule(SWITDESC_PROP_QL700OFFTIME, blank, "QL700 Off Time is not supported for ES Lan Protocol.",
                              SWITDESC_CRIT_DRIVER_IS_ES_LAN),
      CreateIllegalValueRule(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_NONE}), "Select a valid driver."),
      CreateMatchingPropertyRule(ThisTable(), TableOf(TABLE_NETWORKDESCRIPTION), SWITDESC_PROP_SWITCHER,
                                 NETDESC_PROP_NAME,
                                 "A NP_LAN driver requires the name of the Switcher be the same as the Native Protocol "
                                 "board from the Network Description table.",
                                 SWITDESC_CRIT_DRIVER_IS_NP_LAN, NETDESC_CRIT_IS_NPO),
      CreateMatchingPropertyRule(ThisTable(), TableOf(TABLE_NETWORKDESCRIPTION), SWITDESC_PROP_SWITCHER,
                                 NETDESC_PROP_NAME,
                                 "An ES_LAN driver requires the name of the Switcher be the same as the ES-LAN board "
                                 "from the Network Description table.",
                                 SWITDESC_CRIT_DRIVER_IS_ES_LAN, NETDESC_CRIT_IS_ES),
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  return steps;
}

}  // namespace

const TableDescription& SwitcherDescriptionTableDescription() {
  static const TableDescription d{
      .type = TABLE_SWITCHERDESCRIPTION,
      .tableClass = "SwitcherDescriptionTable",
      .rowClass = "SwitcherDescriptionRow",
      .columns = Columns(),
      .criteria = Criteria(),
      .steps = Steps(),
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      const std::string switcher = SwitcherName(r);
                      const std::string level = r.Text(SWITDESC_PROP_LEVEL);
                      return switcher.empty() ? level : level + " (" + switcher + ")";
                    }},
      .extra = SwitcherProperty(),
  };
  return d;
}

RowPtr FindLevel(const TablePtr& levels, const std::string& switcher, const std::string& level) {
  for (const auto& row : levels->Rows()) {
    if (ToText(row->GetValue(SWITDESC_PROP_SWITCHER)) == switcher &&
        ToText(row->GetValue(SWITDESC_PROP_LEVEL)) == level)
      return row;
  }
  return nullptr;
}

}  // namespace orin::model
