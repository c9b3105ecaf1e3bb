// The views of the named master-control sets. The input and output sets get one
// column per row of their level set; a set without a level set shows no level
// columns and still its other ones. The fill/key set's two lists follow the
// rows of the input set it belongs to.
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"

#include <any>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/VantorSetFields.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

CaptionSpec NamedCaption(std::string prefix) {
  CaptionSpec c;
  c.text = std::move(prefix);
  c.withSetName = true;
  return c;
}

enum class Rows { Fixed, InsertAndDelete };

// The head every set view shares: its class, its table and "<prefix><set name>".
ViewDescription SetView(const char* className, int32_t tableType, std::string captionPrefix, Rows rows) {
  ViewDescription d;
  d.className = className;
  d.tableType = tableType;
  d.caption = NamedCaption(std::move(captionPrefix));
  if (rows == Rows::Fixed) {
    d.canDeleteRows = false;
    d.canInsertRows = false;
  }
  return d;
}

// The table a set names through one of its own properties (its category set).
TableRef OwnProperty(int32_t type, int32_t property) {
  return {type, [property](const DocumentPtr&, const TablePtr& own) {
            return own ? own->GetValue(property).Table() : nullptr;
          }};
}

// One column per row of the set's level set, in its order, with property ids
// from `firstProperty`; none for a set without a level set.
template <class Make>
std::vector<ColumnSpec> LevelColumns(const TablePtr& oSet, int32_t levelSetProperty, int32_t firstProperty,
                                     const char* customName, Make make) {
  std::vector<ColumnSpec> columns;
  auto levelSet = oSet ? oSet->GetValue(levelSetProperty).Table() : nullptr;
  if (!levelSet)
    return columns;
  int32_t k = 0;
  for (const auto& level : levelSet->Rows()) {
    FieldSpec f;
    f.kind = FieldSpec::Kind::Custom;
    f.customName = customName;
    f.custom = [level, make](const DocumentPtr&, const TablePtr&) -> FieldPtr { return make(level); };
    columns.push_back({level->Name(), firstProperty + k, f, 16, false, true});
    ++k;
  }
  return columns;
}

ViewDescription MakeLevelSet() {
  ViewDescription d = SetView("VantorLevelSetView", TABLE_VANTORLEVELSET, "Vantor Level Set - ", Rows::Fixed);
  d.columns = {
      {"Mnemonic", VANTORLEVELSET_PROP_NAME, FieldSpec::String(8), 16, true, true},
      {"External Level", VANTORLEVELSET_PROP_EXTLEVEL,
       FieldSpec::RowList(TableRef::Type(TABLE_SWITCHERDESCRIPTION), SWITDESC_CRIT_BOARD_NOT_VANTOR_PROCESSOR, false),
       25, false, false},
      {"Internal Level", VANTORLEVELSET_PROP_INTLEVEL,
       FieldSpec::RowList(TableRef::Type(TABLE_SWITCHERDESCRIPTION), SWITDESC_CRIT_BOARD_IS_VANTOR_PROCESSOR, false),
       25, false, false},
  };
  d.help = {
      {VANTORLEVELSET_PROP_NAME, "The level type cannot be changed."},
      {VANTORLEVELSET_PROP_EXTLEVEL,
       "If all or part of the level is located in an external switcher, select that external level."},
      {VANTORLEVELSET_PROP_INTLEVEL,
       "If all or part of the level is located in an internal switcher, select that internal level."},
  };
  return d;
}

std::string InputLevelHelp(const std::string& level) {
  return "Select the input for this source on the " + level +
         " level.  Inputs that are hard-wired to the internal matrix are marked with an \"i\".";
}

ViewDescription MakeInputSet() {
  ViewDescription d = SetView("VantorInputSetView", TABLE_VANTORINPUTSET, "Vantor Input Set - ", Rows::InsertAndDelete);
  d.frozenColumns = 3;
  d.columns = {
      {"Category", VANTORINPUTSET_PROP_CATEGORY,
       FieldSpec::RowList(OwnProperty(TABLE_CATEGORYSET, VANTORINPUTSET_TPROP_CATEGORYSET), CRIT_NONE, false), 16,
       false, true},
      {"Entry", VANTORINPUTSET_PROP_ENTRY, FieldSpec::Numeric(2), 9, false, true},
      {"Mnemonic", VANTORINPUTSET_PROP_MNEMONIC, FieldSpec::String(8, "", false), 16, false, true},
  };
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    auto columns = LevelColumns(t, VANTORINPUTSET_TPROP_VANLEVELSET, VANTORINPUTSET_PROP_VIDEO, "VantorInputSetField",
                                [](const RowPtr& level) { return CreateVantorInputSetField(level); });
    columns.push_back({"Effect", VANTORINPUTSET_PROP_EFFECT, FieldSpec::String(2, "99", true), 15, false, true});
    return columns;
  };
  d.help = {
      {VANTORINPUTSET_PROP_CATEGORY,
       "The category is used to group inputs.  Each category is assigned to a button on the console."},
      {VANTORINPUTSET_PROP_ENTRY,
       "The entry assigns the input to a button for the specified category.  The entry number must be unique for all "
       "inputs that use the same category."},
      {VANTORINPUTSET_PROP_MNEMONIC,
       "This is the name that will be displayed on the console when this source is selected."},
      {VANTORINPUTSET_PROP_VIDEO, InputLevelHelp("Video")},
      {VANTORINPUTSET_PROP_AUDIO1, InputLevelHelp("Audio 1")},
      {VANTORINPUTSET_PROP_AUDIO2, InputLevelHelp("Audio 2")},
      {VANTORINPUTSET_PROP_AUDIO3, InputLevelHelp("Audio 3")},
      {VANTORINPUTSET_PROP_AUDIO4, InputLevelHelp("Audio 4")},
      {VANTORINPUTSET_PROP_AUDIO5, InputLevelHelp("Audio 5")},
      {VANTORINPUTSET_PROP_AUDIO6, InputLevelHelp("Audio 6")},
      {VANTORINPUTSET_PROP_EFFECT,
       "An effect number between 1 and 30 may be entered here.  The system will use this number to locate an effect "
       "currently shown in the DVE computer's Sequence display window."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

std::string OutputLevelHelp(const std::string& level) {
  return "The external switcher output that feeds this Vantor input on the " + level + " level.";
}

ViewDescription MakeOutputSet() {
  ViewDescription d = SetView("VantorOutputSetView", TABLE_VANTOROUTPUTSET, "Vantor Output Set - ", Rows::Fixed);
  d.columns = {{"Mnemonic", VANTOROUTPUTSET_PROP_NAME, FieldSpec::String(8), 16, true, true}};
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    return LevelColumns(t, VANTOROUTPUTSET_TPROP_LEVELSET, VANTOROUTPUTSET_PROP_VIDEO, "VantorOutputSetField",
                        [](const RowPtr& level) { return CreateVantorOutputSetField(level); });
  };
  // The ISO rows take a source on the video level only.
  d.hooks.beforeEdit = [](HookContext&, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
    if (nRow >= 6 && nPropertyId >= VANTOROUTPUTSET_PROP_AUDIO1)
      bReadOnly = true;
  };
  d.help = {
      {VANTOROUTPUTSET_PROP_NAME,
       "The Vantor input that is connected to an external switcher.  This input can be assigned to an external "
       "switcher output.  This field cannot be changed."},
      {VANTOROUTPUTSET_PROP_VIDEO, OutputLevelHelp("Video")},
      {VANTOROUTPUTSET_PROP_AUDIO1, OutputLevelHelp("Audio 1")},
      {VANTOROUTPUTSET_PROP_AUDIO2, OutputLevelHelp("Audio 2")},
      {VANTOROUTPUTSET_PROP_AUDIO3, OutputLevelHelp("Audio 3")},
      {VANTOROUTPUTSET_PROP_AUDIO4, OutputLevelHelp("Audio 4")},
      {VANTOROUTPUTSET_PROP_AUDIO5, OutputLevelHelp("Audio 5")},
      {VANTOROUTPUTSET_PROP_AUDIO6, OutputLevelHelp("Audio 6")},
  };
  return d;
}

ViewDescription MakeQuickPickSet() {
  ViewDescription d = SetView("QuickPickSetView", TABLE_QUICKPICKSET, "Vantor QuickPick Set - ", Rows::Fixed);
  d.columns = {
      {"Category", QUICKPICKSET_PROP_CATEGORY,
       FieldSpec::RowList(OwnProperty(TABLE_CATEGORYSET, QUICKPICKSET_TPROP_CATEGORYSET), CRIT_NONE, false), 16, false,
       true},
      {"Entry", QUICKPICKSET_PROP_ENTRY, FieldSpec::String(4, "9999", true), 9, false, true},
  };
  d.help = {
      {QUICKPICKSET_PROP_CATEGORY,
       "The category of the desired source.  A source's category is defined in a Vantor Input set table."},
      {QUICKPICKSET_PROP_ENTRY,
       "The entry number of the desired source.  A source's entry number is defined in a Vantor Input set table."},
  };
  return d;
}

ViewDescription MakeTransitionTypeSet() {
  ViewDescription d =
      SetView("TransitionTypeSetView", TABLE_VANTORTRANSTYPESET, "Vantor TransitionType Set - ", Rows::Fixed);
  auto list = [](int32_t map) { return FieldSpec::Enumeration(map, false); };
  d.columns = {
      {"Vantor Board", VANTORTRANSTYPESET_PROP_NAME, list(ENUM_VANOUTSETTYPES), 15, true, true},
      {"Predecessor", VANTORTRANSTYPESET_PROP_PREDECESSOR, list(ENUM_VANOUTSETTYPES), 15, false, false},
      {"Percent", VANTORTRANSTYPESET_PROP_PERCENT, list(ENUM_PERCENTS), 9, false, true},
      {"Delay", VANTORTRANSTYPESET_PROP_DELAY, list(ENUM_SECONDS_FRAMES_WITH_BLANK), 10, false, true},
      {"Type", VANTORTRANSTYPESET_PROP_TRANTYPE, list(ENUM_VANTRANTYPES), 12, false, false},
      {"Rate", VANTORTRANSTYPESET_PROP_RATE, list(ENUM_SECONDS_FRAMES_WITH_SPEEDS), 12, false, true},
      {"Black Duration", VANTORTRANSTYPESET_PROP_BLKDUR, list(ENUM_SECONDS_FRAMES_WITH_BLANK), 10, false, true},
  };
  d.help = {
      {VANTORTRANSTYPESET_PROP_NAME, "The board being configured for transition.  The board cannot be changed."},
      {VANTORTRANSTYPESET_PROP_PREDECESSOR,
       "The board that gets transitioned before this one.  The predecessor is used in conjunction with the Percent "
       "field."},
      {VANTORTRANSTYPESET_PROP_PERCENT,
       "The percent specifies at what point during the predecessor's transition does this board's transition begin.  "
       "This field is used in conjunction with the Predecessor field."},
      {VANTORTRANSTYPESET_PROP_DELAY,
       "The delay in seconds and frames from when the Take command is issued to when the transition for this board "
       "begins.  This is an alternate approach to using the Predecessor and Percent fields."},
      {VANTORTRANSTYPESET_PROP_TRANTYPE, "The type determines how the old signal transitions to the new signal."},
      {VANTORTRANSTYPESET_PROP_RATE,
       "The rate either specifies a duration in seconds and frames or a predefined duration (FAST, MED, SLOW, CUT) "
       "from the Master Control Description table."},
      {VANTORTRANSTYPESET_PROP_BLKDUR,
       "The duration of 100% black that occurs in the middle of a transition.  This does not affect the transition's "
       "total duration."},
  };
  return d;
}

// The input set a fill/key set belongs to: the one of the same name.
TablePtr OwningInputSet(const DocumentPtr& oDocument, const TablePtr& oFillKeySet) {
  auto multi = std::dynamic_pointer_cast<IMultiTable>(oFillKeySet);
  if (!oDocument || !multi)
    return nullptr;
  return oDocument->Table(TABLE_VANTORINPUTSET, Value(multi->Name()));
}

// Refills a fill or key list: the map's items, then the input set's rows.
ListField& PopulateFillKeySetField(ListField& oListField, const std::shared_ptr<const EnumerationMap>& oMap,
                                   const TablePtr& oInputSet, platform::ui::Grid* oFlexGrid, int32_t nDefault = 0) {
  oListField.Reset();
  oListField.SetDefaultValue(nDefault);
  TraceFilter().Assert(oMap != nullptr, "oMap is Nothing", 0);
  if (oMap)
    for (const auto& item : oMap->Items()) oListField.AddItem(item->TableText, Value(item->EnumeratedValue));
  if (oInputSet)
    for (const auto& row : oInputSet->Rows()) oListField.AddItem("", Value(row));
  oListField.ListComplete(oFlexGrid);
  return oListField;
}

FieldSpec FillKeyList(int32_t map) {
  FieldSpec f;
  f.kind = FieldSpec::Kind::Custom;
  f.customName = "ListField";
  f.map = map;
  f.custom = [map](const DocumentPtr& doc, const TablePtr& own) -> FieldPtr {
    auto field = std::make_shared<ListField>();
    PopulateFillKeySetField(*field, doc ? doc->EnumerationMap(map) : nullptr, OwningInputSet(doc, own), nullptr);
    return field;
  };
  return f;
}

// What the fill/key view follows: its input set's rows, once per bracket.
struct FillKeyFollow {
  std::vector<ScopedConnection> connections;
  bool rebuild = false;
  int32_t rebuilds = 0;
};

ViewDescription MakeFillKeySet() {
  ViewDescription d = SetView("FillKeySetView", TABLE_VANTORFILLKEYSET, "Vantor FillKey Set - ", Rows::InsertAndDelete);
  d.columns = {
      {"Fill [Category/Entry]", VANTORFILLKEYSET_PROP_FILL, FillKeyList(ENUM_VANTORFILLTYPES), 36, false, false},
      {"Key [Category/Entry]", VANTORFILLKEYSET_PROP_KEY, FillKeyList(ENUM_VANTORKEYTYPES), 36, false, false},
  };
  d.help = {
      {VANTORFILLKEYSET_PROP_FILL, "The source of the fill signal."},
      {VANTORFILLKEYSET_PROP_KEY, "The source of the key signal."},
  };
  d.hooks.makeState = [] { return std::any(std::make_shared<FillKeyFollow>()); };
  d.hooks.initialize = [](HookContext& c) {
    auto follow = std::any_cast<std::shared_ptr<FillKeyFollow>>(c.state);
    auto* view = &c.view;
    auto doc = view->Document;
    if (!doc)
      return;
    auto inputSet = OwningInputSet(doc, view->m_oTable);
    std::weak_ptr<ITable> watched = inputSet;
    auto& events = doc->Events();
    follow->connections.clear();
    follow->connections.push_back(events.OnBeginChanges.Connect([follow] { follow->rebuild = false; }));
    auto touched = [follow, watched](const RowPtr& row, EventSources) {
      auto set = watched.lock();
      if (row && set && row->GetTable() == set)
        follow->rebuild = true;
    };
    follow->connections.push_back(events.OnRowAdded.Connect(touched));
    follow->connections.push_back(events.OnRowChanged.Connect(touched));
    follow->connections.push_back(events.OnRowDeleted.Connect(touched));
    follow->connections.push_back(events.OnEndChanges.Connect([follow, view, watched] {
      if (!follow->rebuild)
        return;
      follow->rebuild = false;
      ++follow->rebuilds;
      auto doc = view->Document;
      for (auto [property, map] : {std::pair{int32_t{VANTORFILLKEYSET_PROP_FILL}, int32_t{ENUM_VANTORFILLTYPES}},
                                   std::pair{int32_t{VANTORFILLKEYSET_PROP_KEY}, int32_t{ENUM_VANTORKEYTYPES}}})
        if (auto field = std::dynamic_pointer_cast<ListField>(view->FieldByProperty(property)))
          PopulateFillKeySetField(*field, doc ? doc->EnumerationMap(map) : nullptr, watched.lock(), view->FlexGrid);
    }));
  };
  d.hooks.shutdown = [](HookContext& c) {
    std::any_cast<std::shared_ptr<FillKeyFollow>>(c.state)->connections.clear();
  };
  return d;
}

ViewDescription MakeMachControlSet() {
  ViewDescription d =
      SetView("VanMachControlSetView", TABLE_VANMACHCONTROLSET, "Vantor Machine Control - ", Rows::InsertAndDelete);
  d.columns = {
      {"Machine Name", VANMACHCONTROLSET_PROP_MACHINECONTROLROW,
       FieldSpec::RowList(TableRef::Type(TABLE_MACHINECONTROL), MACHINECONTROL_CRIT_INDEVICE, true), 20, false, true},
      {"Stop On Abort", VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL, FieldSpec::Checked(false), 14, false, true},
      {"Roll On Hot Take", VANMACHCONTROLSET_PROP_ROLLONHOTTAKE, FieldSpec::Checked(false), 14, false, true},
  };
  d.help = {
      {VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL, "Stop on Abort"},
      {VANMACHCONTROLSET_PROP_ROLLONHOTTAKE,
       "If checked, the Play command will be issued to this machine if it is selected directly on the Program bus."},
      {VANMACHCONTROLSET_PROP_MACHINECONTROLROW,
       "The machine being configured.  This machine is defined in the Machine Control table."},
  };
  return d;
}

}  // namespace

const ViewDescription& VantorLevelSetView() {
  static const ViewDescription d = MakeLevelSet();
  return d;
}
const ViewDescription& VantorInputSetView() {
  static const ViewDescription d = MakeInputSet();
  return d;
}
const ViewDescription& VantorOutputSetView() {
  static const ViewDescription d = MakeOutputSet();
  return d;
}
const ViewDescription& QuickPickSetView() {
  static const ViewDescription d = MakeQuickPickSet();
  return d;
}
const ViewDescription& TransitionTypeSetView() {
  static const ViewDescription d = MakeTransitionTypeSet();
  return d;
}
const ViewDescription& FillKeySetView() {
  static const ViewDescription d = MakeFillKeySet();
  return d;
}
const ViewDescription& VanMachControlSetView() {
  static const ViewDescription d = MakeMachControlSet();
  return d;
}

}  // namespace orin::editor::views
