#pragma once
// What RouterTool uses of the panel devices table, the output, input and level set
// controls, the switcher inputs, the router and the control-center server. `CCForm` holds
// the real controls; every member raises the control's clientkit::AutomationError.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "suite/clients/RouterUtilities/ControlCenter.h"

namespace suite::routertool {

// The three set lists: output sets, input sets, level sets (cboSet 0, 1, 2).
enum class SetKind { Output = 0, Input = 1, Level = 2 };

class ToolComponents : public routerutils::ControlCenter {
 public:
  virtual ~ToolComponents() = default;
  // The panel devices table's set names (KPDDevicesCtl 2/7, 1/6, 3/8).
  virtual std::int16_t SetCount(SetKind kind) = 0;
  virtual std::string SetName(SetKind kind, std::int16_t index) = 0;
  // The set control of a kind serves the set of that name (DISPID 1); raises when the
  // active set has none of that name.
  virtual void LoadSet(SetKind kind, const std::string& name) = 0;
  // The loaded set's pages and entries (a level set is one page of its levels).
  virtual std::int16_t Pages(SetKind kind) = 0;
  virtual std::int16_t PageEntries(SetKind kind, std::int16_t page) = 0;
  virtual std::string EntryName(SetKind kind, std::int16_t page, std::int16_t entry) = 0;
  // The entry's logical output, input or level number.
  virtual std::int16_t EntryNumber(SetKind kind, std::int16_t page, std::int16_t entry) = 0;
  virtual std::int16_t NumSwitcherInputs() = 0;  // SwitcherInTableCtl 1
  // The router.
  virtual std::int32_t StartNotifyAll() = 0;
  virtual void StopNotifyAll(std::int32_t cookie) = 0;
  virtual std::int16_t RoutedInput(std::int16_t output, std::int16_t level) = 0;  // MatrixStatusCtl 10
  virtual std::int16_t StatusFlags(std::int16_t output, std::int16_t level) = 0;  // MatrixStatusCtl 11
  virtual void Take(const std::vector<std::int16_t>& levels, const std::vector<std::int16_t>& inputs,
                    const std::vector<std::int16_t>& outputs) = 0;  // MatrixControlCtl 2

  struct Events {
    // output, input, level, flags
    platform::ui::Event<std::int16_t, std::int16_t, std::int16_t, std::int16_t> RouterStatusChanged;
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

}  // namespace suite::routertool
