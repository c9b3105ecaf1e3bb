#include "suite/programs/ExpertSetup/ExpertSetupForm.h"

#include <algorithm>

#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::expertsetup {

using clientkit::AutomationError;

namespace {
constexpr int kMargin = 120;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
}  // namespace

ExpertSetupForm::ExpertSetupForm(remotesetup::CRemoteSetupCtlCtrl& control)
    : Form("ExpertSetupForm"), RemoteConfig(control) {
  SetCaption("Advanced TKS Configuration");
  SetClientSize(6360, 3600);
  SetStartUpPosition(2);
  ServerList.SetMultiSelect(2);
  LocalButton.SetCaption("Local");
  RemoteButton.SetCaption("Remote...");
  CloseButton.SetCaption("Close");
  on.Load.connect([this] {
    ServerCount = RemoteConfig.NumServers();
    FillServerList();
  });
  on.Resize.connect([this] { Form_Resize(); });
  LocalButton.on.Click.connect([this] { LocalButton_Click(); });
  RemoteButton.on.Click.connect([this] { RemoteButton_Click(); });
  CloseButton.on.Click.connect([this] { Unload(); });
  Form_Resize();
}

void ExpertSetupForm::Form_Resize() {
  const int right = ScaleWidth() - kMargin - kButtonWidth;
  LocalButton.Move(right, kMargin, kButtonWidth, kButtonHeight);
  RemoteButton.Move(right, kMargin + kButtonHeight + kMargin, kButtonWidth, kButtonHeight);
  CloseButton.Move(right, ScaleHeight() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
  ServerList.Move(kMargin, kMargin, std::max(0, LocalButton.Left() - 2 * kMargin),
                  std::max(0, ScaleHeight() - 2 * kMargin));
}

void ExpertSetupForm::FillServerList() {
  ServerList.Clear();
  for (int i = 0; i < ServerCount; ++i) {
    const auto row = static_cast<std::int16_t>(i);
    std::string line = RemoteConfig.ServerName(row);
    // A server whose classes this PC does not hold has no placement to show.
    try {
      if (!RemoteConfig.IsServerLocal(row))
        line += " (" + RemoteConfig.ServerRemoteIP(row) + ")";
    } catch (const AutomationError&) {
    }
    ServerList.AddItem(line);
  }
}

void ExpertSetupForm::LocalButton_Click() {
  if (ServerList.SelCount() == 0)
    return;
  try {
    for (int i = 0; i < ServerList.ListCount(); ++i) {
      const auto row = static_cast<std::int16_t>(i);
      if (ServerList.Selected(i) && !RemoteConfig.IsServerLocal(row))
        RemoteConfig.MakeServerLocal(row);
    }
  } catch (const AutomationError& e) {
    remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(e.what(), e, "ExpertSetup"));
  }
  FillServerList();
}

void ExpertSetupForm::RemoteButton_Click() {
  remotesetup::RemoteAddressForm dialog(
      "Enter the address of the machine where the server(s) will be running.  This should be an IP address of the "
      "form ###.###.###.###",
      true);
  auto address = dialog.Ask();
  dialog.Unload();
  if (address)
    RemoteServers(*address);
}

void ExpertSetupForm::RemoteServers(const std::string& address) {
  if (ServerList.SelCount() == 0)
    return;
  try {
    for (int i = 0; i < ServerList.ListCount(); ++i)
      if (ServerList.Selected(i))
        RemoteConfig.MakeServerRemote(static_cast<std::int16_t>(i), address);
  } catch (const AutomationError& e) {
    remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(e.what(), e, "ExpertSetup"));
  }
  FillServerList();
}

}  // namespace suite::expertsetup
