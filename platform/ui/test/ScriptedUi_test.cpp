#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

struct NameForm : ModalForm {
  std::string_view formName() const override { return "frmName"; }
  void closedByUser() override { closed = true; }
  std::string typed;
  bool closed = false;
};

TEST(ScriptedUiTest, AnswersInOrderAndRecordsWhatWasNotExpected) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectMessageBox("Save changes", Answer::No).expectForm("frmName", [](ModalForm& form) {
    static_cast<NameForm&>(form).typed = "Studio A";
  });

  EXPECT_EQ(services().messageBox({"Save changes to the set?", "Orin", Buttons::YesNoCancel}), Answer::No);
  NameForm form;
  services().showModal(form);
  EXPECT_EQ(form.typed, "Studio A");
  EXPECT_EQ(ui.pending(), 0u);
  EXPECT_TRUE(ui.unexpected().empty());

  // Out of script: the default button answers and the test can see it.
  MessageBox box{"Delete the row?", "Orin", Buttons::YesNo, MessageIcon::Question, 1};
  EXPECT_EQ(services().messageBox(box), Answer::No);
  NameForm other;
  services().showModal(other);
  EXPECT_TRUE(other.closed);
  EXPECT_EQ(ui.unexpected(), (std::vector<std::string>{"message box: Delete the row?", "form: frmName"}));
}

TEST(ScriptedUiTest, ScopeRestoresThePreviousServices) {
  UiServices* before = &services();
  {
    ScriptedUi ui;
    ServicesScope scope(ui);
    EXPECT_EQ(&services(), &ui);
  }
  EXPECT_EQ(&services(), before);
}

}  // namespace
}  // namespace platform::ui
