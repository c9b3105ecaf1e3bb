#pragma once
// The audio mode letter of every logical level: list "aud_mode", one byte a level.

#include <cstdint>

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class AudioModeImage : public ListImage {
 public:
  AudioModeImage();
  const char* GetImageName() const override { return "AudioMode"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // The level's letter in the copy `which` names; 0xFF (event 75) out of range.
  std::uint8_t GetAltAudioMode(std::uint16_t level, WHICH_IMAGE which) const;

 private:
  std::uint8_t default_ = ' ';
};

}  // namespace rc
