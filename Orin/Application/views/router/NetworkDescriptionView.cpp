// The boards of the control network: name, type, address and redundant address.
// Its own rules: the redundant address only for the types that can be redundant,
// names without blanks, addresses in upper case, and warning 6 when a redundant
// partner comes or goes (it shares the flag of the row-number warnings).
#include <algorithm>
#include <cctype>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::editor::views {

using namespace orin::model;

bool IsRedundantType(int32_t t) {
  switch (t) {
    case NETDESC_TYPE_M:
    case NETDESC_TYPE_S:
    case NETDESC_TYPE_LX:
    case NETDESC_TYPE_SI:
    case NETDESC_TYPE_RV:
    case NETDESC_TYPE_SB:
    case NETDESC_TYPE_MX:
    case NETDESC_TYPE_NP:
    case NETDESC_TYPE_ES:
    case NETDESC_TYPE_NPO:
      return true;
    default:
      return false;
  }
}

namespace {

// Writes the normalised text back into the cell, plainly, and into the edit's new value.
void Normalise(HookContext& ctx, int32_t nRow, int32_t nPropertyId, Value& vNewValue, std::string text) {
  vNewValue = Value(std::move(text));
  ctx.view.SetCell(nRow, nPropertyId, VALUE_TYPE_OM, vNewValue);
}

std::string Upper(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void NetworkBeforeEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  if (nPropertyId != NETDESC_PROP_REDUNDANTADDRESS)
    return;
  const auto type = static_cast<int32_t>(ctx.view.Cell(nRow, NETDESC_PROP_TYPE, VALUE_TYPE_OM).Number());
  if (!IsRedundantType(type))
    bReadOnly = true;
}

void NetworkAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value& vOldValue, Value& vNewValue,
               int16_t& Cancel) {
  switch (nPropertyId) {
    case NETDESC_PROP_NAME: {
      std::string name = TextOf(vNewValue);
      std::ranges::replace(name, ' ', '_');
      Normalise(ctx, nRow, nPropertyId, vNewValue, std::move(name));
      break;
    }
    case NETDESC_PROP_TYPE:
      if (!IsRedundantType(static_cast<int32_t>(vNewValue.Number())))
        ctx.userEdit.SetCell(nRow, NETDESC_PROP_REDUNDANTADDRESS, VALUE_TYPE_OM, Value(std::string()));
      break;
    case NETDESC_PROP_ADDRESS:
      Normalise(ctx, nRow, nPropertyId, vNewValue, Upper(TextOf(vNewValue)));
      break;
    case NETDESC_PROP_REDUNDANTADDRESS: {
      Normalise(ctx, nRow, nPropertyId, vNewValue, Upper(TextOf(vNewValue)));
      const bool before = !TextOf(vOldValue).empty();
      const bool after = !TextOf(vNewValue).empty();
      if (before == after || ctx.warned)
        break;
      if (ctx.userEdit.WarnUser(WARN_REDUNDANT_ROWS_RENUMBER) == 2) {
        Cancel = -1;
        ctx.view.SetCell(nRow, NETDESC_PROP_REDUNDANTADDRESS, VALUE_TYPE_OM, vOldValue);
      } else {
        ctx.warned = true;
      }
      break;
    }
    default:
      break;
  }
}

ViewDescription MakeNetworkView() {
  ViewDescription d;
  d.className = "NetworkDescriptionView";
  d.tableType = TABLE_NETWORKDESCRIPTION;
  d.caption.text = "Network Description";
  d.counted = true;
  d.columns = {
      {"Board Name", NETDESC_PROP_NAME, FieldSpec::String(8), 16, false, true},
      {"Type", NETDESC_PROP_TYPE, FieldSpec::Enumeration(ENUM_NETDESC_BOARDTYPES, true), 25, false, false},
      {"Address", NETDESC_PROP_ADDRESS, FieldSpec::String(15), 23, false, false},
      {"Redundant Address", NETDESC_PROP_REDUNDANTADDRESS, FieldSpec::String(15), 23, false, false},
  };
  using F = CheckSpec::Factory;
  d.checks = {
      {F::IllegalValue,
       {NETDESC_PROP_NAME},
       "",
       0,
       "The board's name cannot be left blank.  Please enter a name for the board.",
       false,
       nullptr},
      {F::UseCount,
       {NETDESC_PROP_NAME},
       "",
       1,
       "That name is already being used by another board.  Each board's name must be unique.",
       false,
       nullptr},
      {F::IllegalValue,
       {NETDESC_PROP_TYPE},
       "<None>",
       0,
       "The type field cannot be left blank.  Please choose a type from the list.",
       false,
       nullptr},
  };
  d.help = {
      {NETDESC_PROP_NAME,
       "The name is used to reference this board in other tables.  To create a redundant board, enter the redundant "
       "board's address in the Redundant Address field."},
      {NETDESC_PROP_TYPE, "The type specifies what kind of hardware is being used.  This field must be filled in."},
      {NETDESC_PROP_ADDRESS,
       "All boards except PC, ES, MN, and NP boards require a 12-digit Ethernet address.  PC, ES, MN, and NP boards "
       "require an IP address instead."},
      {NETDESC_PROP_REDUNDANTADDRESS,
       "If there is a redundant board, it's address is entered here.  If there is no redundant board, this field "
       "should be blank."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  d.hooks.beforeEdit = NetworkBeforeEdit;
  d.hooks.afterEdit = NetworkAfterEdit;
  return d;
}

}  // namespace

const ViewDescription& NetworkDescriptionView() {
  static const ViewDescription d = MakeNetworkView();
  return d;
}

}  // namespace orin::editor::views
