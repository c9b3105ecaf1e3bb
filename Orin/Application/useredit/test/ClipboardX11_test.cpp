// The editor's Copy and Paste through the X clipboard, against another X program (xclip) on
// an X server of its own: run under xvfb-run with the xcb platform (label ui-x11).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <memory>
#include <string>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/XclipPeer.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {
namespace {

using platform::ui::qt::testing::xclipIn;
using platform::ui::qt::testing::xclipOut;

// The boards' network description in its view, on the Qt services of the X display.
class EditorX11Clipboard : public ::testing::Test {
 protected:
  EditorX11Clipboard() {
    main_.Show();
    main_.TableManager().SetDocument(document_);
    main_.TableManager().Display(kType, "");
    view_ = main_.TableManager().TableViews().front().second->BaseView();
  }
  ~EditorX11Clipboard() override {
    int32_t result = 0;
    if (view_->Form)
      view_->Form->Shutdown(result, true);
  }
  bool command(UserCommand c) { return view_->UserEdit->DoCommand(c); }
  // A cell as shown (a list cell's item text).
  std::string cell(int r, int c) {
    return orin::model::ToText(view_->UserEdit->CellRC(r, c, VALUE_TYPE_TEXT));
  }

  static constexpr int32_t kType = orin::model::TABLE_NETWORKDESCRIPTION;
  platform::registry::testing::TempRoot root_;
  platform::ui::qt::QtServices services_;
  platform::ui::ServicesScope scope_{services_};
  std::shared_ptr<orin::model::Document> document_ =
      orin::model::fixtures::Build(*orin::model::fixtures::Find("boards"));
  fixtures::TestMainWindow main_;
  TableManager::Registration registration_{kType, fixtures::FactsViewFactory(kType)};
  std::shared_ptr<BaseView> view_;
};

TEST_F(EditorX11Clipboard, RunsOnXcb) {
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
}

TEST_F(EditorX11Clipboard, ACopiedBlockReadsBackThroughXclipWithTabAndCr) {
  view_->FlexGrid->Select(8, 1, 9, 3);
  ASSERT_TRUE(command(UserCommand::COPY));
  EXPECT_EQ(xclipOut(), "RedundantCP\tCP (Vantor Panel)\t00A0B1C2D305\rShortPartner\tSI (SI 6100)\t00A0B1C2D307");
}

TEST_F(EditorX11Clipboard, XclipsCrLfTextPastesIntoTheView) {
  QProcess xclip;
  ASSERT_EQ(xclipIn(xclip, "C1\tSI (SI 6100)\r\nC2\tPC (TKS PC)\r\n"), "");
  const int32_t last = view_->LastRow();
  // Name and type of the last row; the second line adds a row below it.
  view_->FlexGrid->Select(last, 1, last, 1);
  ASSERT_TRUE(command(UserCommand::PASTE));
  xclip.kill();
  xclip.waitForFinished();
  EXPECT_EQ(view_->LastRow(), last + 1);
  EXPECT_EQ(cell(last, 1) + "|" + cell(last, 2) + "|" + cell(last + 1, 1) + "|" + cell(last + 1, 2),
            "C1|SI (SI 6100)|C2|PC (TKS PC)");
  ASSERT_TRUE(command(UserCommand::UNDO));
  EXPECT_EQ(view_->LastRow(), last);
}

}  // namespace
}  // namespace orin::editor
