// The router views drawn by the Qt renderer, offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include "Orin/Application/views/test/ViewShots.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::editor::testing {
namespace {

TEST(RouterViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  ShootViews(services,
             {
                 {"boards", orin::model::TABLE_NETWORKDESCRIPTION, "", "NetworkDescriptionView", "Board Name"},
                 {"boards", orin::model::TABLE_SERIALPROTOCOL, "", "SerialProtocolView", "Board"},
                 {"passwords", orin::model::TABLE_PASSWORD, "", "PasswordView", "Password"},
                 {"switchers", orin::model::TABLE_SWITCHERDESCRIPTION, "", "SwitcherDescriptionView", "Switcher"},
             });
}

}  // namespace
}  // namespace orin::editor::testing
