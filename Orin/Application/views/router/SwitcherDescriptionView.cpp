// The switchers and their levels, one grid row per level. Its own rules: a level
// that is stored and in use keeps its switcher name unless whole rows are edited,
// the row-number warnings, the driver help assembled from its pieces, and after
// every Apply the switchers left without levels are removed.
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

long Number(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stol(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// The switcher name of a stored level in use can be changed only with whole rows selected.
void BeforeEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  if (nPropertyId != SWITDESC_PROP_SWITCHER)
    return;
  auto* record = ctx.view.GetRowData(nRow);
  if (!record || record->RowState() == ROWSTATE_EMPTY || record->RowState() == ROWSTATE_NEW)
    return;
  const std::string level = Shown(ctx.view, nRow, SWITDESC_PROP_LEVEL);
  const bool used = !Shown(ctx.view, nRow, SWITDESC_PROP_BOARD).empty() ||
                    Number(Shown(ctx.view, nRow, SWITDESC_PROP_INPUTS)) > 0 ||
                    Number(Shown(ctx.view, nRow, SWITDESC_PROP_OUTPUTS)) > 0 ||
                    Shown(ctx.view, nRow, SWITDESC_PROP_DRIVER) != "<None>";
  if (level.empty() || !used)
    return;
  bReadOnly = !WholeRowsSelected(ctx.view);
}

void PostCommit(HookContext&, const DocumentPtr& oDocument) {
  if (oDocument)
    Cleanup(oDocument->Table(TABLE_SWITCHER));
}

std::string DriverHelp() {
  static const char* const pieces[] = {
      "40-Vex: Tarnwood VEX-40 & 40-VEX;",
      "Alpha: Alpha Image A264S, Probel SW.P.02;",
      "Binary: Pavanel, Tolv, Tarnwood HTM 850, Orvel, Orvel Data QL 700/700A, Skelda;",
      "Binary Confirm All: Pseudo Routers;",
      "Datatek: Datatek D-2166/2000;",
      "QL700B: Orvel Data QL 700B;",
      "Kestle: Tarnwood Kestle AES;",
      "ES Bus: ESbus Switcher;",
      "Lumbard: Tarnwood Lumbard;",
      "Leitch: Leitch;",
      "TNP: TWG Native Protocol for DRL Series 2600;",
      "MVD: MicroVideo;",
      "WKN: Welkin;",
      "WKN Star: Welkin Star;",
      "NVision: NVision Data Router;",
      "NVT: Novotronic;",
      "SWP08: Probel;",
      "QWF: Tarnwood QWF;",
      "Sony: Sony PURS;",
      "Pellam: Pellam;",
      "ZMR Confirm All: Tarnwood ZMR/ZMA;",
      "ZMR Prot: Tarnwood ZMR/ZMA 4100, 5100/5101, 6100;",
      "Utah 12: Utah Scientific Party Line (UDI-1B);",
      "Utah 96: Utah Scientific AVS-1B (PL-320);",
      "Vistek: Vistek Array",
  };
  std::string text = "The driver protocol that is used to communicate between the switcher and the controlling board. ";
  text += "     ";
  for (const std::string piece : pieces) {
    text += piece;
    if (piece.ends_with(";"))
      text += piece == "SWP08: Probel;" ? " " : "       ";
  }
  return text;
}

ViewDescription Make() {
  ViewDescription d;
  d.className = "SwitcherDescriptionView";
  d.tableType = TABLE_SWITCHERDESCRIPTION;
  d.caption.text = "Switcher Description";
  d.counted = true;
  d.maximumRows = 96;
  d.frozenColumns = 2;
  auto checked = FieldSpec::Checked(false);
  d.columns = {
      {"Switcher", SWITDESC_PROP_SWITCHER,
       FieldSpec::RowCombo(TableRef::Type(TABLE_SWITCHER), CRIT_NONE, 8, "FFFFFFFF"), 16, false, true},
      {"Level", SWITDESC_PROP_LEVEL, FieldSpec::String(8), 16, false, true},
      {"VI", SWITDESC_PROP_VERTICALINTERVAL, checked, 7, false, true},
      {"RV", SWITDESC_PROP_REVERSESWITCHING, checked, 7, false, true},
      {"MC", SWITDESC_PROP_MACHINECONTROL, checked, 7, false, true},
      {"Board", SWITDESC_PROP_BOARD,
       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_CAN_CONTROL_ROUTER, true), 14, false,
       true},
      {"#In", SWITDESC_PROP_INPUTS, FieldSpec::Numeric(4), 8, false, true},
      {"#Out", SWITDESC_PROP_OUTPUTS, FieldSpec::Numeric(4), 9, false, true},
      {"PLvl", SWITDESC_PROP_PHYSICALLEVEL, FieldSpec::Numeric(3), 9, false, true},
      {"Follow Level", SWITDESC_PROP_FOLLOWLEVEL,
       FieldSpec::RowList(TableRef::Type(TABLE_SWITCHERDESCRIPTION), SWITDESC_CRIT_NONE, false), 25, false, false},
      {"Driver", SWITDESC_PROP_DRIVER, FieldSpec::Enumeration(ENUM_SWITDESC_DRIVER, false), 16, false, false},
      {"Option 1", SWITDESC_PROP_3LI, FieldSpec::String(3, "999"), 12, false, true},
      {"Option 2", SWITDESC_PROP_3LO, FieldSpec::String(3, "999"), 12, false, true},
      {"Data Options", SWITDESC_PROP_OPTION, FieldSpec::Enumeration(ENUM_SWITDESC_OPTION, false), 8, false, false},
      {"Audio", SWITDESC_PROP_AUDIO, FieldSpec::Enumeration(ENUM_SWITDESC_AUDIO, false), 8, false, false},
      {"QL700 Off Time", SWITDESC_PROP_QL700OFFTIME, FieldSpec::String(2, "99"), 14, false, true},
  };
  using F = CheckSpec::Factory;
  d.checks = {
      {F::IllegalValue,
       {SWITDESC_PROP_SWITCHER},
       "",
       0,
       "The switcher's name cannot be left blank.  Please enter a name for the switcher.",
       false,
       nullptr},
      {F::IllegalValue,
       {SWITDESC_PROP_LEVEL},
       "",
       0,
       "The level's name cannot be left blank.  Please enter a name for the level.",
       false,
       nullptr},
      {F::UseCountAcrossProperties,
       {SWITDESC_PROP_SWITCHER, SWITDESC_PROP_LEVEL},
       "",
       1,
       "That combination of switcher and level name is already being used.  The combination of the switcher and "
       "level name must be unique.",
       false,
       nullptr},
      {F::SwitcherDescPlLevel,
       {},
       "",
       0,
       "Different switchers connected to the same board may NOT have the same PLvl #.",
       false,
       nullptr},
  };
  d.help = {
      {SWITDESC_PROP_SWITCHER,
       "The switcher name identifies a group of related levels.  Switcher names cannot be changed once entered and "
       "applied."},
      {SWITDESC_PROP_LEVEL,
       "The name given to a level in a particular switcher.  The level name must be unique within a switcher."},
      {SWITDESC_PROP_VERTICALINTERVAL,
       "The flag to enable vertical interval switching.  Vertical interval switching is usually only used for video "
       "levels.  It can only be used for Tarnwood switchers that are connected to the Crosspoint bus."},
      {SWITDESC_PROP_REVERSESWITCHING,
       "The flag to enable reverse switching.  The reverse switching flag is only used for older Orvel data switchers "
       "(QL700/QL700A) and not for newer QL700B data switchers."},
      {SWITDESC_PROP_MACHINECONTROL,
       "The flag to enable mahine control follow.  Machine control follow is usually only used for video levels."},
      {SWITDESC_PROP_BOARD,
       "The board that controls this level.  The switcher must be physically connected to the chosen board."},
      {SWITDESC_PROP_INPUTS, "The number of inputs on the logical level."},
      {SWITDESC_PROP_OUTPUTS, "The number of outputs on the logical level."},
      {SWITDESC_PROP_PHYSICALLEVEL,
       "The physical level number for the level.  This number can be found in the documentation package supplied "
       "with the switcher.  (Factory Defaults: 1-Analog Video;  2-Analog Audio Left;  3-Time Code (mono);  6-Analog "
       "Audio Right;  7-Serial Digital Video;  8-Analog Audio;  12-Analog Audio;  16-Data Transmit/Receive;  "
       "20-Data (Reserved);  32-AES Digital Audio;  36-AES Digital Audio (Right) )"},
      {SWITDESC_PROP_FOLLOWLEVEL,
       "The name of the level that this level is to follow.  This can be useful for RGB levels where the Green and "
       "Blue levels follow the Red level."},
      {SWITDESC_PROP_DRIVER, DriverHelp()},
      {SWITDESC_PROP_3LI,
       "The device number 65 through 74 for ES-LAN router driver types.  The number of inputs per input stage "
       "sub-switcher for three-stage switchers.  "},
      {SWITDESC_PROP_3LO, "The number of outputs per output stage sub-switcher for three-stage switchers."},
      {SWITDESC_PROP_OPTION, "The optional mode of operation that can be used for point-to-point data switching."},
      {SWITDESC_PROP_AUDIO, "The optional mode of operation that can be used for Orvel or Pellam switchers."},
      {SWITDESC_PROP_QL700OFFTIME,
       "The off time for older Orvel data switchers (QL700/QL700A).  This should be blank for all other types of "
       "switchers."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  d.hooks.beforeEdit = BeforeEdit;
  d.hooks.postCommit = PostCommit;
  return d;
}

}  // namespace

const ViewDescription& SwitcherDescriptionView() {
  static const ViewDescription d = Make();
  return d;
}

}  // namespace orin::editor::views
