#include "suite/programs/panels/core/ConfigMgrForm.h"

#include <cstring>
#include <fstream>

#include "platform/ui/services/UiServices.h"

namespace suite::panels {

using platform::ui::ListBox;

namespace {
constexpr int kYellow = 0x00FFFF;
constexpr int kBlack = 0x000000;

}  // namespace

ConfigMgrForm::ConfigMgrForm(std::filesystem::path folder)
    : Form("ConfigMgrForm"),
      folder_(std::move(folder)),
      KPDTable(host_.place<controls::KPDDevicesCtl>("KPDTable")),
      InputSet(host_.place<controls::SourceSetTableCtl>("InputSet")),
      OutputSet(host_.place<controls::DestSetTableCtl>("OutputSet")),
      LevelSet(host_.place<controls::LevelSetTableCtl>("LevelSet")),
      OutputLevelSet(host_.place<controls::LevelSetTableCtl>("OutputLevelSet")),
      TmpLevelSet(host_.place<controls::LevelSetTableCtl>("TmpLevelSet")),
      SwitcherDescription(host_.place<controls::SwitcherDescTableCtl>("SwitcherDescription")),
      SwitcherInput(host_.place<controls::SwitcherInTableCtl>("SwitcherInput")),
      SwitcherOutput(host_.place<controls::SwitcherOutTableCtl>("SwitcherOutput")) {
  SetCaption("Panel Configuration");
  SetClientSize(8100, 6300);
  SetStartUpPosition(2);
  Label1.SetCaption("Tarnwood");
  Label1.SetFontBold(true);
  Label1.SetFontSize(24);
  Label1.Move(240, 120, 4000, 600);
  Label2.SetCaption("Panel Configuration");
  Label2.SetForeColor(kYellow);
  Label2.SetBackColor(kBlack);
  Label2.SetFontBold(true);
  Label2.SetFontSize(18);
  Label2.SetAlignment(2);
  Label2.Move(240, 840, 7620, 540);
  const char* headings[] = {"Input Sets", "Output Sets", "Level Sets"};
  platform::ui::Label* labels[] = {&srcLabel, &dstLabel, &levelLabel};
  ListBox* lists[] = {&srcList, &dstList, &levelList};
  for (int i = 0; i < 3; ++i) {
    labels[i]->SetCaption(headings[i]);
    labels[i]->SetAlignment(2);
    labels[i]->Move(240 + i * 2580, 1560, 2460, 300);
    lists[i]->Move(240 + i * 2580, 1920, 2460, 4140);
    lists[i]->on.Click.connect([this] { needToCallSetup = true; });
    lists[i]->on.ItemClicked.connect([this](int) { needToCallSetup = true; });
  }
  backBtn.SetCaption("Back");
  backBtn.Move(6660, 120, 1200, 480);
  backBtn.on.Click.connect([this] { backBtn_Click(); });
  for (ListBox* hidden : {&logicalInput2NameList, &logicalOutput2NameList, &inputList, &outputList})
    hidden->SetVisible(false);
  on.Load.connect([this] { load(); });
}

ConfigMgrForm::~ConfigMgrForm() = default;

std::filesystem::path ConfigMgrForm::SetsFile() const {
  return folder_ / "SETS.DAT";
}

void ConfigMgrForm::load() {
  inputSetNum = outputSetNum = levelSetNum = -1;
  inputSetStr.clear();
  outputSetStr.clear();
  levelSetStr.clear();
  srcList.Clear();
  dstList.Clear();
  levelList.Clear();
  const std::int16_t inputs = KPDTable.NumInputSets();
  const std::int16_t outputs = KPDTable.NumOutputSets();
  const std::int16_t levels = KPDTable.NumLevelSets();
  if (inputs != 0 && outputs != 0 && levels != 0) {
    for (std::int16_t i = 0; i < inputs; ++i)
      if (KPDTable.InputSetSupported(i))
        srcList.AddItem(KPDTable.InputSetName(i));
    for (std::int16_t i = 0; i < outputs; ++i)
      if (KPDTable.OutputSetSupported(i))
        dstList.AddItem(KPDTable.OutputSetName(i));
    for (std::int16_t i = 0; i < levels; ++i)
      if (KPDTable.LevelSetSupported(i))
        levelList.AddItem(KPDTable.LevelSetName(i));
  }
  if (srcList.ListCount() == 0 || dstList.ListCount() == 0 || levelList.ListCount() == 0) {
    platform::ui::services().messageBox(
        {"Your configuration set must have at least one input, output and level set to use the KeyPanels", "ERROR"});
    Hide();
  }
  ReadSetInfo();
  needToCallSetup = false;
}

void ConfigMgrForm::ReadSetInfo() {
  std::error_code ec;
  if (!std::filesystem::exists(SetsFile(), ec)) {
    inputSetNum = outputSetNum = levelSetNum = -1;
    return;
  }
  SetsChoice c{inputSetNum, outputSetNum, levelSetNum, inputSetStr, outputSetStr, levelSetStr};
  // A file that cannot be read leaves every value as it was.
  ReadSetsFile(ReadTextFile(SetsFile()).value_or(""), c);
  keep(c);
  if (inputSetStr.empty() || outputSetStr.empty() || levelSetStr.empty() || inputSetNum == -1 ||
      outputSetNum == -1 || levelSetNum == -1) {
    inputSetNum = outputSetNum = levelSetNum = -1;
    return;
  }
  struct Side {
    ListBox& list;
    std::int16_t& number;
    std::string& name;
  };
  Side sides[] = {{srcList, inputSetNum, inputSetStr}, {dstList, outputSetNum, outputSetStr},
                  {levelList, levelSetNum, levelSetStr}};
  for (auto& side : sides) {
    // A negative number lies outside the list as well as one beyond it.
    if (side.number >= 0 && side.number < side.list.ListCount()) {
      side.list.SetListIndex(side.number);
      if (side.list.List(side.number) != side.name)
        side.number = -1;
    } else {
      if (side.list.ListCount() > 0)
        side.list.SetListIndex(0);
      side.number = -1;
      if (&side.list == &srcList && srcList.ListCount() > 0)
        side.name = srcList.List(0);
    }
  }
}

void ConfigMgrForm::keep(const SetsChoice& c) {
  inputSetNum = c.input;
  outputSetNum = c.output;
  levelSetNum = c.level;
  inputSetStr = c.inputName;
  outputSetStr = c.outputName;
  levelSetStr = c.levelName;
}

void ConfigMgrForm::backBtn_Click() {
  auto& ui = platform::ui::services();
  if (srcList.ListIndex() < 0 || dstList.ListIndex() < 0 || levelList.ListIndex() < 0) {
    ui.messageBox({"You must select an input, output, and level set before proceeding", ""});
    return;
  }
  if (needToCallSetup) {
    SetsChoice c{static_cast<std::int16_t>(srcList.ListIndex()),
                 static_cast<std::int16_t>(dstList.ListIndex()),
                 static_cast<std::int16_t>(levelList.ListIndex()),
                 srcList.List(srcList.ListIndex()),
                 dstList.List(dstList.ListIndex()),
                 levelList.List(levelList.ListIndex())};
    const auto text = WriteSetsFile(c);
    std::string failure;
    if (!text) {
      failure = "a set name holds a double quote, which the file cannot keep";
    } else {
      std::ofstream out(SetsFile(), std::ios::binary | std::ios::trunc);
      if (out)
        out << *text;
      out.close();
      if (!out)
        failure = std::strerror(errno);
    }
    // A choice that did not reach the file is no choice: the panels would not find it.
    if (!failure.empty()) {
      ui.messageBox({"Could not write " + SetsFile().string() + ": " + failure, "ERROR", platform::ui::Buttons::Ok,
                     platform::ui::MessageIcon::Exclamation});
      return;
    }
    needToCallSetup = false;
    keep(c);
    mainConfiguration = true;
  }
  Hide();
}

}  // namespace suite::panels
