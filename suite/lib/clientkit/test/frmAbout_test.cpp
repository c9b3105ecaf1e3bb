#include "suite/lib/clientkit/frmAbout.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/ReleaseText.h"

namespace suite::clientkit {
namespace {

using platform::registry::Hive;

TEST(frmAbout, ShowsTheCallersIdentityAndTheRelease) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  frmAbout empty(ProgramIdentity{});
  empty.Load();
  EXPECT_EQ(empty.Caption(), "About ");
  EXPECT_EQ(empty.lblTitle.Caption(), "Corvane Network Suite -- ");
  EXPECT_FALSE(empty.txtDescription.Visible());
  EXPECT_EQ(empty.lblNotice.Caption().rfind("\xC2\xA9 20", 0), 0u);  // the sign and the year

  // Two programs of different versions show the same release part.
  frmAbout a(ProgramIdentity{"CommandDeck", "Control center", "Notice A", "6.0.1"});
  frmAbout b(ProgramIdentity{"RouterTool", "", "", "2.3.0"});
  a.Load();
  b.Load();
  EXPECT_EQ(a.Caption(), "About CommandDeck");
  EXPECT_EQ(a.lblVersion.Caption(), b.lblVersion.Caption());
  EXPECT_EQ(a.lblVersion.Caption(), "Version " + ReleasePart(ReleaseText()));
  EXPECT_EQ(a.lblVersion.Caption().rfind("Version  ", 0), 0u);
  EXPECT_TRUE(a.txtDescription.Visible());
  EXPECT_EQ(a.txtDescription.Text(), "Control center");
  EXPECT_EQ(a.lblNotice.Caption(), "Notice A");
  EXPECT_EQ(ui.verify(), "");
}

TEST(frmAbout, SystemInformationFromTheFirstRegistryPlace) {
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  platform::registry::SettingsStore store;
  frmAbout about(ProgramIdentity{"CardWatch", "", "", "1.0"});
  about.Load();
  // Neither place: the message, the dialog stays.
  ui.expectMessageBox("System Information Is Unavailable At This Time", platform::ui::Answer::Ok);
  about.cmdSysInfo.click();
  // The second place names a folder with the tool.
  const auto tool = root.path() / "MSINFO32.EXE";
  std::ofstream(tool) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  store.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", root.path().string());
  about.cmdSysInfo.click();
  // The first place wins even when its command does not start: the message, no second try.
  store.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                (root.path() / "missing-tool").string() + " /report");
  ui.expectMessageBox("System Information Is Unavailable At This Time", platform::ui::Answer::Ok);
  about.cmdSysInfo.click();
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ui.shownBoxes().size(), 2u);
  EXPECT_EQ(GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"),
            root.path().string());
  EXPECT_EQ(GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Nothing", "MSINFO"), std::nullopt);
}

}  // namespace
}  // namespace suite::clientkit
