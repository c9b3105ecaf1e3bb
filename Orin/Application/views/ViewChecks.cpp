#include "Orin/Application/views/ViewChecks.h"

#include "Orin/Application/checks/modChecks.h"

namespace orin::editor::views {

namespace {
CheckPtr Create(const CheckSpec& spec) {
  using F = CheckSpec::Factory;
  const auto property = [&](std::size_t i) { return i < spec.properties.size() ? spec.properties[i] : 0; };
  const auto count = static_cast<int16_t>(spec.count);
  switch (spec.factory) {
    case F::IllegalValue:
      return modChecks::CreateIllegalValueCheck(property(0), spec.value, spec.message);
    case F::UseCount:
      return modChecks::CreateUseCountCheck(property(0), count, spec.message);
    case F::UseCountAcrossProperties:
      return modChecks::CreateUseCountAcrossPropertiesCheck(property(0), property(1), count, spec.message,
                                                            spec.ignoreBlanks);
    case F::SwitcherDescPlLevel:
      return modChecks::CreateSwitcherDescPlLevelCheck(spec.message);
    case F::KPDDevicesAddressUseCount:
      return modChecks::CreateKPDDevicesAddressUseCountCheck();
    case F::OnlyOneSonyMachinePerPort:
      return modChecks::CreateOnlyOneSonyMachinePerPortCheck(spec.message);
  }
  return nullptr;
}
}  // namespace

ViewChecks::ViewChecks() : checks_(std::make_unique<Checks>()) {}
ViewChecks::~ViewChecks() = default;

void ViewChecks::Make(const std::vector<CheckSpec>& specs, const TablePtr& oTable) {
  active_.clear();
  checks_ = std::make_unique<Checks>();
  for (const auto& spec : specs)
    if (!spec.condition || spec.condition(oTable)) {
      active_.push_back(&spec);
      checks_->Add(Create(spec));
    }
}

bool ViewChecks::OnValidateEdit(BaseView& oView, const std::string& sEditText, int32_t nRow, int32_t nPropertyId) {
  return checks_->OnValidateEdit(oView, sEditText, nRow, nPropertyId);
}

bool ViewChecks::PreCommit(BaseView& oView) {
  return checks_->PreCommit(oView);
}

}  // namespace orin::editor::views
