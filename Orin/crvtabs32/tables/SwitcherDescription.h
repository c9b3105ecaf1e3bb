#pragma once
// The list "sw_descr": one element per switcher level, its index the logical level
// number, with the level's audio mode ("aud_mode") and option character ("sw_descr.flg").

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/AudioMode.h"

namespace suite::crvtabs {

struct SwitcherDescLayout {
  static constexpr std::size_t kSize = 38;
  static constexpr std::array<Word, 2> kWords{{{20, u16, 5, 2}, {32, u16, 3, 2}}};
  enum : std::size_t {
    kSwitcherName = 0,
    kLevelName = 8,
    kVerticalInterval = 16,
    kReverseAudio = 17,
    kMachineControl = 18,
    kBoardNum = 20,
    kPhysicalLevel = 22,
    kNumInputs = 24,
    kNumOutputs = 26,
    kFollowLevel = 28,
    kDriver = 30,
    kThreeStage = 31,
    kThreeStageIn = 32,
    kThreeStageOut = 34,
    kQL700OffTime = 36,
  };
};

class SwitcherDescription : public KVRTable<SwitcherDescLayout> {
 public:
  using Layout = SwitcherDescLayout;
  explicit SwitcherDescription(CompositeFile& file)
      : KVRTable(file, "sw_descr"), audioModes_(file, "aud_mode"), options_(file, "sw_descr.flg") {}

  const char* GetSwitcherName(int index) const { return Text(index, Layout::kSwitcherName); }
  const char* GetLevelName(int index) const { return Text(index, Layout::kLevelName); }
  int GetNumInputs(int index) const { return U16(index, Layout::kNumInputs); }
  int GetNumOutputs(int index) const { return U16(index, Layout::kNumOutputs); }
  std::uint16_t GetBoardNum(int index) const { return U16(index, Layout::kBoardNum); }
  std::uint16_t GetPhysicalLevel(int index) const { return U16(index, Layout::kPhysicalLevel); }
  std::uint16_t GetFollowLevel(int index) const { return U16(index, Layout::kFollowLevel); }
  std::uint16_t GetThreeStageIn(int index) const { return U16(index, Layout::kThreeStageIn); }
  std::uint16_t GetThreeStageOut(int index) const { return U16(index, Layout::kThreeStageOut); }
  std::uint16_t GetQL700OffTime(int index) const { return U16(index, Layout::kQL700OffTime); }
  char GetVerticalInterval(int index) const { return Char(index, Layout::kVerticalInterval); }
  char GetReverseAudio(int index) const { return Char(index, Layout::kReverseAudio); }
  char GetMachineControl(int index) const { return Char(index, Layout::kMachineControl); }
  char GetDriver(int index) const { return Char(index, Layout::kDriver); }
  char GetThreeStage(int index) const { return Char(index, Layout::kThreeStage); }
  char GetAudioMode(int index) const { return audioModes_.Get(index); }
  char GetOption(int index) const { return options_.Get(index); }

  // The first level with both names matching, or nullptr.
  const std::uint8_t* GetDescription(std::string_view switcher, std::string_view level) const {
    const int index = GetLogLevel(switcher, level);
    return index < 0 ? nullptr : At(index);
  }
  // Number of levels of the named switcher.
  int GetNumLevels(std::string_view switcherName) const {
    int count = 0;
    for (int i = 0; i < GetNumElements(); ++i) {
      count += NamesEqual(Name(i, Layout::kSwitcherName), switcherName) ? 1 : 0;
    }
    return count;
  }
  // Logical level number of the first level with both names matching, or -1.
  int GetLogLevel(std::string_view switcherName, std::string_view levelName) const {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (NamesEqual(Name(i, Layout::kSwitcherName), switcherName) &&
          NamesEqual(Name(i, Layout::kLevelName), levelName)) {
        return i;
      }
    }
    return -1;
  }

 private:
  AudioMode audioModes_;
  AudioMode options_;
};

}  // namespace suite::crvtabs
