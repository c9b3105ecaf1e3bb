#include "suite/programs/panels/KeyPanel/MainForm.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <system_error>

#include "platform/sys/Process.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/panels/KeyPanel/PasswordForm.h"
#include "suite/programs/panels/core/Launcher.h"
#include "suite/programs/panels/core/PanelColours.h"

namespace suite::panels {

using platform::ui::services;

namespace {

void Message(const std::string& text, const std::string& title = "") {
  services().messageBox({text, title, platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
}

constexpr const char* kNoSets =
    "Your configuration set must have at least one input, output and level set to use the KeyPanels";

}  // namespace

AreYouSureDialog::AreYouSureDialog() : Form("areYouSureDialog") {
  SetCaption("Quit KeyPanel Suite");
  SetClientSize(4680, 1500);
  SetStartUpPosition(2);
  Label1.SetCaption("Are you sure you want to quit the KeyPanel Suite?");
  Label1.SetAlignment(2);
  Label1.Move(120, 240, 4440, 360);
  yesBtn.SetCaption("Ok");
  yesBtn.SetDefault(true);
  yesBtn.Move(720, 840, 1440, 420);
  noBtn.SetCaption("Cancel");
  noBtn.SetCancel(true);
  noBtn.Move(2520, 840, 1440, 420);
}

MainForm::MainForm(std::filesystem::path folder, std::filesystem::path programFolder, std::function<void()> end)
    : Form("MainForm"), backgnd(end), configMgrForm(folder), folder_(std::move(folder)),
      programFolder_(std::move(programFolder)) {
  SetCaption("Tarnwood KeyPanel Suite");
  SetClientSize(11970, 8970);
  SetStartUpPosition(2);
  SetBackColor(colour::Grey);
  titleLabel.SetCaption("KeyPanel Suite");
  titleLabel.SetFontBold(true);
  titleLabel.SetFontSize(20);
  titleLabel.SetAlignment(2);
  titleLabel.Move(2985, 360, 6000, 600);
  makerLabel.SetCaption("Tarnwood");
  makerLabel.SetFontBold(true);
  makerLabel.SetFontSize(14);
  makerLabel.Move(240, 120, 3000, 480);
  SSCommand1.push_back(nullptr);
  for (int n = 1; n <= kButtons; ++n) {
    auto b = std::make_unique<platform::ui::CommandButton>(*this, "SSCommand1(" + std::to_string(n) + ")");
    b->SetCaption("Panel " + std::to_string(n));
    b->SetFontSize(12);
    b->Move(1185 + ((n - 1) % 3) * 3300, 1500 + ((n - 1) / 3) * 1500, 3000, 1200);
    b->SetVisible(false);
    b->on.Click.connect([this, n] { SSCommand1_Click(n); });
    SSCommand1.push_back(std::move(b));
  }
  configBtn.SetCaption("Configure");
  configBtn.SetFontSize(12);
  configBtn.Move(4485, 6300, 3000, 900);
  configBtn.on.Click.connect([this] { configBtn_Click(); });
  quitBtn.SetCaption("Quit");
  quitBtn.Move(10890, 120, 960, 360);
  quitBtn.on.Click.connect([this] { quitBtn_Click(); });
  areYouSureDialog.yesBtn.on.Click.connect([this] {
    areYouSureDialog.Unload();
    endAll();
  });
  areYouSureDialog.noBtn.on.Click.connect([this] { areYouSureDialog.Hide(); });
  on.Load.connect([this] { load(); });
}

MainForm::~MainForm() = default;

bool MainForm::Start() {
  backgnd.Load();
  if (!backgnd.Loaded())
    return false;
  bool active = false;
  try {
    active = backgnd.CommandDeck.ActiveSetExists();
  } catch (const std::exception& e) {
    std::cerr << "KeyPanel: the control-center server cannot be asked for the active set: " << e.what() << "\n";
  }
  if (!active) {
    Message("No active set detected.  Shutting down.", "Error");
    backgnd.Unload();
    return false;
  }
  backgnd.Show();
  FirstTime = false;
  configMgrForm.Load();
  if (configMgrForm.srcList.ListCount() == 0 || configMgrForm.dstList.ListCount() == 0 ||
      configMgrForm.levelList.ListCount() == 0) {
    configMgrForm.Unload();
    Unload();
    backgnd.Unload();
    return false;
  }
  Show();
  return true;
}

void MainForm::load() {
  backgnd.Show();
  FirstTime = configMgrForm.inputSetNum == -1 || configMgrForm.outputSetNum == -1 || configMgrForm.levelSetNum == -1;
  BuildPanelButtons();
  ApplyEnableState();
}

void MainForm::BuildPanelButtons() {
  // The panel programs found (together in the program folder, or each in its own folder beside
  // it as the build lays them out), in their names' order.
  std::vector<std::pair<std::string, const PanelProgramRow*>> found;
  std::error_code ec;
  for (const PanelProgramRow& row : kPanelPrograms)
    if (std::filesystem::is_regular_file(PanelProgramPath(programFolder_, row.file), ec))
      found.emplace_back(row.file, &row);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int slot = 1;
  for (const auto& [name, row] : found) {
    if (slot > kButtons)
      break;
    SSCommand1[slot]->SetVisible(true);
    SSCommand1[slot]->SetCaption(row->caption);
    commands[slot] = PanelProgramPath(programFolder_, name).string();
    ++slot;
  }
}

void MainForm::ApplyEnableState() {
  for (int n = 1; n <= kButtons; ++n) SSCommand1[n]->SetEnabled(!FirstTime);
  if (FirstTime)
    Message("You must configure the panels before any panels become available.");
}

void MainForm::SSCommand1_Click(int n) {
  configMgrForm.Unload();
  const std::string& command = commands[n];
  platform::sys::Process::Options options;
  options.newSession = true;
  options.workingDirectory = folder_;
  lastStartedPid = 0;
  try {
    lastStartedPid = platform::sys::Process::start(command, {}, options).pid();
  } catch (const std::system_error& e) {
    std::cerr << "KeyPanel: " << command << ": " << e.what() << "\n";
    if (e.code() == std::errc::no_such_file_or_directory) {
      Message("RetVal = 0");
      Message("Could not find " + command + ".");
      return;
    }
  }
  if (lastStartedPid != 0) {
    endAll();
    return;
  }
  Message("Could not run " + command + ".");
}

void MainForm::configBtn_Click() {
  passwordAccepted = false;
  configMgrForm.Load();
  auto& table = configMgrForm.KPDTable;
  std::int16_t inputs = 0, outputs = 0, levels = 0;
  try {
    inputs = table.NumInputSets();
    outputs = table.NumOutputSets();
    levels = table.NumLevelSets();
  } catch (const std::exception& e) {
    std::cerr << "KeyPanel: the panel devices table cannot be read: " << e.what() << "\n";
  }
  if (inputs == 0 || outputs == 0 || levels == 0) {
    Message(kNoSets, "ERROR");
    configMgrForm.Unload();
    endAll();
    return;
  }
  PasswordForm password(folder_, passwordAccepted);
  password.Show(true);
  if (!passwordAccepted)
    return;
  configMgrForm.Show();
  FirstTime = false;
  ApplyEnableState();
}

void MainForm::quitBtn_Click() {
  areYouSureDialog.Show();
}

void MainForm::endAll() {
  Unload();
  backgnd.Unload();
}

}  // namespace suite::panels
