// The passwords of the set and the access level each grants. The Password column
// shows what is typed: this grid is where the administrator sets them; the
// refused-value window, the traces and the undo records mask the column, whose
// facts say it is secret.
#include "Orin/Application/views/router/RouterViews.h"

#include <string>

#include "Orin/TableModel/tables/security/PasswordTable.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {
ViewDescription PasswordMake() {
  ViewDescription d;
  d.className = "PasswordView";
  d.tableType = TABLE_PASSWORD;
  d.caption.text = "Password";
  d.counted = true;
  d.columns = {
      {"Password", PASSWORD_PROP_PASSWORD, FieldSpec::String(kPasswordLength, std::string(kPasswordLength, '9')), 15,
       false, true},
      {"Level", PASSWORD_PROP_LEVEL, FieldSpec::Numeric(2), 10, false, true},
  };
  d.help = {
      {PASSWORD_PROP_PASSWORD, "The password must be a " + std::to_string(kPasswordLength) + "-digit number."},
      {PASSWORD_PROP_LEVEL,
       "The level must be a number between 0 and 99.  There should be at least one password with a level of 99."},
  };
  return d;
}
}  // namespace

const ViewDescription& PasswordView() {
  static const ViewDescription d = PasswordMake();
  return d;
}

}  // namespace orin::editor::views
