#include "RouterControl/config/images/switcher/audioModeImage.h"

namespace rc {

AudioModeImage::AudioModeImage() : ListImage({.className = "AudioModeImage"}) { UseDefault(&default_); }

int AudioModeImage::Restore(Buffer buffer, bool verbose) { return RestoreList(buffer, "aud_mode", 1, {}, verbose); }

std::uint8_t AudioModeImage::GetAltAudioMode(std::uint16_t level, WHICH_IMAGE which) const {
  const ListCopy& copy = Chosen(which);
  if (level >= copy.count) {
    BadRequest("logicalLevelNum out of range");
    return 0xFF;
  }
  return copy.list[level];
}

void AudioModeImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const ListCopy& copy = Chosen(which);
  for (unsigned long i = 0; i < copy.count; ++i) {
    rtos::shellPrintf("Level #%02d: Audio Mode '%c'\n", static_cast<int>(i), copy.list[i]);
  }
}

}  // namespace rc
