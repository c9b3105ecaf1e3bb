#pragma once
// The slaved machine-control panel's window: six frames, each linked to a machine of its own
// from its machine list, with its time code, six transport buttons and a Gang button; a
// transport click in a ganged frame goes to the machine of every ganged frame, in frame order.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/controls/Frame.h"
#include "suite/programs/panels/core/DeckForm.h"

namespace suite::panels {

class mcSlavedForm : public DeckForm {
 public:
  static constexpr const char* kTitle = "DeckSelPanel";
  static constexpr int kFrames = 6;

  // One frame's controls.
  struct MachineFrame {
    MachineFrame(mcSlavedForm& form, int index);
    platform::ui::Frame Frame1;
    platform::ui::ComboBox machineList;
    platform::ui::CommandButton gangBtn;
    platform::ui::Label tcLabel;
    platform::ui::CommandButton stopBtn, playBtn, recordBtn, rewBtn, ffBtn, readyBt;
  };

  mcSlavedForm();

  // Handlers (each with its frame).
  void machineList_Click(int f);
  void transport_Click(int f, std::int16_t command);
  void gangBtn_Click(int f);
  void MachineControl_Status(std::int16_t machine, std::int16_t v1, std::int16_t v2, std::int16_t v3, std::int16_t v4,
                             std::int16_t kind) override;
  void Timer1_Timer() override;

  // Procedures.
  void SetFrameEnabled(int f, bool enabled);
  void ClearFrameTallies(int f);
  void PollFrameTimeCode(int f);
  void ReleaseFrame(int f);
  bool Ganged(int f) const { return frames[static_cast<std::size_t>(f)]->gangBtn.ForeColor() == tally::Lit; }

  std::array<bool, kFrames> isLinked{};
  std::array<std::int16_t, kFrames> linkedMachine{-1, -1, -1, -1, -1, -1};
  std::vector<std::int16_t> machineFrame;
  std::vector<std::unique_ptr<MachineFrame>> frames;

 private:
  void load() override;
  void unload() override;
  void selectBlank(int f);
  std::int16_t frameOf(std::int16_t machine) const;
};

}  // namespace suite::panels
