#include "suite/programs/RouterTool/CCForm.h"

namespace suite::routertool {

using controls::InputSetKind;
using controls::LevelSetKind;
using controls::OutputSetKind;

CCForm::CCForm()
    : ControlCenterForm("CCForm", "CommandDeck"),
      kpd_(host_.place<controls::KPDDevicesCtl>("KPDDevices")),
      ins_(host_.place<controls::SwitcherInTableCtl>("SwitcherInput")),
      outputSet_(host_.place<controls::DestSetTableCtl>("OutputSet")),
      inputSet_(host_.place<controls::SourceSetTableCtl>("InputSet")),
      levelSet_(host_.place<controls::LevelSetTableCtl>("LevelSet")),
      status_(host_.place<controls::MatrixStatusCtl>("RouterStatus")),
      control_(host_.place<controls::MatrixControlCtl>("RouterControl")) {
  status_.on.RouterStatusChanged.connect(
      [this](std::int32_t, std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
             std::int16_t, std::int16_t,
             double) { ToolComponents::on.RouterStatusChanged(output, input, level, flags); });
}

std::int16_t CCForm::SetCount(SetKind kind) {
  switch (kind) {
    case SetKind::Output:
      return kpd_.NumOutputSets();
    case SetKind::Input:
      return kpd_.NumInputSets();
    case SetKind::Level:
      return kpd_.NumLevelSets();
  }
  return 0;
}

std::string CCForm::SetName(SetKind kind, std::int16_t index) {
  switch (kind) {
    case SetKind::Output:
      return kpd_.OutputSetName(index);
    case SetKind::Input:
      return kpd_.InputSetName(index);
    case SetKind::Level:
      return kpd_.LevelSetName(index);
  }
  return {};
}

void CCForm::LoadSet(SetKind kind, const std::string& name) {
  switch (kind) {
    case SetKind::Output:
      return outputSet_.SetName(name);
    case SetKind::Input:
      return inputSet_.SetName(name);
    case SetKind::Level:
      return levelSet_.SetName(name);
  }
}

std::int16_t CCForm::Pages(SetKind kind) {
  switch (kind) {
    case SetKind::Output:
      return outputSet_.ask(OutputSetKind::NumPages);
    case SetKind::Input:
      return inputSet_.ask(InputSetKind::NumPages);
    case SetKind::Level:
      return 1;
  }
  return 0;
}

std::int16_t CCForm::PageEntries(SetKind kind, std::int16_t page) {
  switch (kind) {
    case SetKind::Output:
      return outputSet_.ask(OutputSetKind::PageEntries, page);
    case SetKind::Input:
      return inputSet_.ask(InputSetKind::PageEntries, page);
    case SetKind::Level:
      return levelSet_.ask(LevelSetKind::NumLevels);
  }
  return 0;
}

std::string CCForm::EntryName(SetKind kind, std::int16_t page, std::int16_t entry) {
  switch (kind) {
    case SetKind::Output:
      return outputSet_.ask(OutputSetKind::EntryName, page, entry);
    case SetKind::Input:
      return inputSet_.ask(InputSetKind::EntryName, page, entry);
    case SetKind::Level:
      return levelSet_.ask(LevelSetKind::LevelName, entry);
  }
  return {};
}

std::int16_t CCForm::EntryNumber(SetKind kind, std::int16_t page, std::int16_t entry) {
  switch (kind) {
    case SetKind::Output:
      return outputSet_.ask(OutputSetKind::EntryOutput, page, entry);
    case SetKind::Input:
      return inputSet_.ask(InputSetKind::EntryInput, page, entry);
    case SetKind::Level:
      return levelSet_.ask(LevelSetKind::LogicalLevel, entry);
  }
  return 0;
}

}  // namespace suite::routertool
