#pragma once
// The video reference of the frame: list "videoref", whose first 4-byte element holds
// the sync standard (0..6) and the horizontal switching line (0..7). The save image is
// an editable pair that Save writes back as a list, most significant byte first, as
// Restore reads it.

#include <cstdint>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct VIDEO_REF_ELE {
  std::int16_t syncStandard;
  std::int16_t horizontalLine;
};

struct VideoReferenceCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  VIDEO_REF_ELE* element = nullptr;
};

class VideoReferenceImage : public ConfigImage<VideoReferenceCopy> {
 public:
  enum SYNC_STANDARD { SYNC_NTSC, SYNC_PAL, SYNC_1080I60, SYNC_1080I5994, SYNC_1080I50, SYNC_720P60, SYNC_720P5994 };
  enum HORIZONTAL_LINE { LINE9_5, LINE10_0, LINE10_5, LINE11_0, LINE11_5, LINE12_0, LINE12_5, LINE13_0 };
  static const char* const syncStdXlate[];
  static const char* const hLineXlate[];
  static const int syncStdXlateCount;
  static const int hLineXlateCount;

  VideoReferenceImage();

  const char* GetImageName() const override { return "VideoReference"; }
  unsigned long GetSaveSize() override { return sizeof(VIDEO_REF_ELE); }
  int Save(Buffer buffer) override;
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  int GetSyncStandard() const { return current_->element->syncStandard; }
  int GetHorizontalLine() const { return current_->element->horizontalLine; }
  void ResetSaveImage() { save_ = *current_->element; }
  void SetSaveSyncStandard(SYNC_STANDARD value) { save_.syncStandard = static_cast<std::int16_t>(value); }
  void SetSaveHorizontalLine(HORIZONTAL_LINE value) { save_.horizontalLine = static_cast<std::int16_t>(value); }
  int GetSaveSyncStandard() const { return save_.syncStandard; }
  int GetSaveHorizontalLine() const { return save_.horizontalLine; }

 private:
  VIDEO_REF_ELE default_{SYNC_NTSC, LINE10_5};
  VIDEO_REF_ELE save_{SYNC_NTSC, LINE10_5};
};

}  // namespace rc
