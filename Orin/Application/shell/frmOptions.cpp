#include "Orin/Application/shell/frmOptions.h"

#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kFrmOptionsModule = "frmOptions";
}  // namespace

frmOptions::frmOptions() : Form("frmOptions") {
  SetCaption("Options");
  SetStartUpPosition(1);
  SetClientSize(3390, 1710);
  chkSaveReminder.Move(120, 120, 3135, 375);
  chkSaveReminder.SetCaption("Remind me about unsaved changes:");
  Label1.Move(360, 600, 495, 255);
  Label1.SetCaption("Every");
  Label1.SetAlignment(1);
  txtSaveReminderMinutes.Move(960, 600, 615, 315);
  txtSaveReminderMinutes.SetMaxLength(2);
  Label2.Move(1680, 600, 735, 255);
  Label2.SetCaption("minutes");
  cmdOK.Move(960, 1200, 1095, 375);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdCancel.Move(2160, 1200, 1095, 375);
  cmdCancel.SetCaption("Cancel");
  cmdCancel.SetCancel(true);

  on.Load.connect([this] {
    Member(kFrmOptionsModule, "Sub Form_Load", [&] {
      frmMain* main = MainForm();
      if (!main)
        return;
      chkSaveReminder.SetValue(main->SaveReminderChecked() ? 1 : 0);
      txtSaveReminderMinutes.SetEnabled(main->SaveReminderChecked());
      txtSaveReminderMinutes.SetText(std::to_string(main->SaveReminderDelay()));
    });
  });
  chkSaveReminder.on.Click.connect([this] {
    Member(kFrmOptionsModule, "Sub chkSaveReminder_Click",
           [&] { txtSaveReminderMinutes.SetEnabled(chkSaveReminder.Value() == 1); });
  });
  txtSaveReminderMinutes.on.GotFocus.connect([this] { txtSaveReminderMinutes_GotFocus(); });
  txtSaveReminderMinutes.on.KeyPress.connect([](int& KeyAscii) {
    if (!(KeyAscii >= '0' && KeyAscii <= '9') && KeyAscii != 8)
      KeyAscii = 0;
  });
  cmdOK.on.Click.connect([this] {
    Member(kFrmOptionsModule, "Sub cmdOK_Click", [&] {
      const auto minutes =
          static_cast<int16_t>(orin::model::Global::CLong(orin::model::Value(txtSaveReminderMinutes.Text())));
      if (frmMain* main = MainForm()) {
        main->SetSaveReminderChecked(chkSaveReminder.Value() == 1);
        main->SetSaveReminderDelay(minutes);
      }
      Unload();
    });
  });
  cmdCancel.on.Click.connect([this] { Member(kFrmOptionsModule, "Sub cmdCancel_Click", [&] { Unload(); }); });
}

frmOptions::~frmOptions() {
  platform::ui::services().formDestroyed(*this);
}

void frmOptions::txtSaveReminderMinutes_GotFocus() {
  txtSaveReminderMinutes.SetSelStart(0);
  txtSaveReminderMinutes.SetSelLength(static_cast<int>(txtSaveReminderMinutes.Text().size()));
}

}  // namespace orin::editor
