#pragma once
// The record descriptions of the master-control lists.

#include <array>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/RecordLayout.h"

namespace suite::crvtabs {

inline constexpr int VAN_LEVEL_LTH = 7;
inline constexpr int N_MACHINE_CTRL_BTNS = 8;
inline constexpr int kDelegatedChannels = 15;

// "mcs_desc": one record per channel.
struct McsControlDescLayout {
  static constexpr std::size_t kSize = 46;
  static constexpr std::array<Word, 1> kWords{{{8, u16, 18, 2}}};
  enum : std::size_t {
    kName = 0,
    kVideo = 8,
    kAudio12 = 10,
    kAudio34 = 12,
    kAudio56 = 14,
    kFlipOrAutoCancel = 16,
    kDurCut = 18,
    kDurFast = 20,
    kDurMed = 22,
    kDurSlow = 24,
    kDurSilent = 26,
    kShadowModes = 28,
    kAsFlag = 30,
    kIso1MulAdd = 32,
    kIso2MulAdd = 34,
    kIso3MulAdd = 36,
    kIso4MulAdd = 38,
    kReadyOnPst = 40,
    kSameBkgdTbl = 42,
  };
};

// "mcs_syst": one record per system with the tables and sets it uses.
struct McsSystemLayout {
  static constexpr std::size_t kSize = 50;
  static constexpr std::array<Word, 1> kWords{{{0, u16}}};
  enum : std::size_t {
    kSystemNumber = 0,
    kVideoInputTable = 2,
    kAudioInputTable = 10,
    kMachineControlTable = 18,
    kInputSet = 26,
    kOutputSet = 34,
    kLevelSet = 42,
  };
};

// "sys_delg": the channel each control panel board drives, per channel slot.
struct McsDelegationLayout {
  static constexpr std::size_t kSize = 32;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 16, 2}}};
  enum : std::size_t { kPanelBoard = 0, kChannels = 2 };
};

// "mcs_cpdc": the default button functions of a control panel.
struct McsPanelDefaultLayout {
  static constexpr std::size_t kSize = 20;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 10, 2}}};
  enum : std::size_t { kBoard = 0, kSystemNumber = 2, kButtons = 4 };
};

// A master-control level set: external and internal logical level of each of 7 levels.
struct VanLevelSetLayout {
  static constexpr std::size_t kSize = 28;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 14, 2}}};
  enum : std::size_t { kExternal = 0, kInternal = 14 };
};

// A master-control input: selection, alias, and per level an internal flag and input.
struct VanInputLayout {
  static constexpr std::size_t kSize = 38;
  static constexpr std::array<Word, 2> kWords{{{0, u16}, {10, u16, 14, 2}}};
  enum : std::size_t { kSelection = 0, kAlias = 2, kInternal = 10, kInputNumber = 24 };
};

// Offset of the field of `level` (0 to 6) in a run of 16-bit fields from `base`.
inline std::size_t VantorLevelOffset(std::size_t base, int level) {
  Check(level >= 0 && level < VAN_LEVEL_LTH, "(level >= 0) && (level < VAN_LEVEL_LTH)");
  return base + 2 * static_cast<std::size_t>(level);
}

}  // namespace suite::crvtabs
