#include "RouterControl/config/images/switcher/videoReferenceImage.h"

#include "RouterControl/config/images/engine/crc32.h"
#include "formats/listContainer.h"

namespace rc {
namespace {

const char* NameOf(int value, const char* const* names, int count) {
  return value >= 0 && value < count ? names[value] : "(out of range)";
}

}  // namespace

const char* const VideoReferenceImage::syncStdXlate[] = {"SYNC_NTSC",      "SYNC_PAL",     "SYNC_1080I60",
                                                         "SYNC_1080I5994", "SYNC_1080I50", "SYNC_720P60",
                                                         "SYNC_720P5994"};
const char* const VideoReferenceImage::hLineXlate[] = {"LINE9_5",  "LINE10_0", "LINE10_5", "LINE11_0",
                                                       "LINE11_5", "LINE12_0", "LINE12_5", "LINE13_0"};
const int VideoReferenceImage::syncStdXlateCount = 7;
const int VideoReferenceImage::hLineXlateCount = 8;

VideoReferenceImage::VideoReferenceImage()
    : ConfigImage({.className = "VideoReferenceImage",
                   .validLine = "           Valid: %s\n",
                   .crcLine = "             CRC: %u\n"}) {
  current_->valid = true;
  current_->element = &default_;
}

int VideoReferenceImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = FindList(buffer, "videoref", sizeof(VIDEO_REF_ELE), count, verbose);
  if (list == nullptr) {
    return -1;
  }
  alternate_->valid = false;
  if (count == 0) {
    if (verbose) {
      rtos::shellPrintf("  count <= 0\n");
    }
  } else {
    auto* e = reinterpret_cast<VIDEO_REF_ELE*>(list);
    BigToHost16(e->syncStandard);
    BigToHost16(e->horizontalLine);
    alternate_->element = e;
    alternate_->crc = GetBufCrc32(e, sizeof *e);
    const bool syncOk = e->syncStandard >= 0 && e->syncStandard < syncStdXlateCount;
    const bool lineOk = e->horizontalLine >= 0 && e->horizontalLine < hLineXlateCount;
    alternate_->valid = syncOk && lineOk;
    if (verbose && !syncOk) {
      rtos::shellPrintf("  Bad Sync Standard: (%d) %s\n", e->syncStandard,
                        NameOf(e->syncStandard, syncStdXlate, syncStdXlateCount));
    }
    if (verbose && !lineOk) {
      rtos::shellPrintf("  Bad Horizontal Line: (%d) %s\n", e->horizontalLine,
                        NameOf(e->horizontalLine, hLineXlate, hLineXlateCount));
    }
  }
  if (!alternate_->valid) {
    MissingList("videoref");
    return -1;
  }
  return 0;
}

int VideoReferenceImage::Save(Buffer buffer) {
  std::uint8_t bytes[4];
  formats::writeBigEndian16(bytes, static_cast<std::uint16_t>(save_.syncStandard));
  formats::writeBigEndian16(bytes + 2, static_cast<std::uint16_t>(save_.horizontalLine));
  return CorvaneConfigList::PutList(buffer, bytes, sizeof bytes, "videoref", false);
}

void VideoReferenceImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const VIDEO_REF_ELE* e = Chosen(which).element;
  rtos::shellPrintf("   Sync Standard: (%d) %s\n", e->syncStandard,
                    NameOf(e->syncStandard, syncStdXlate, syncStdXlateCount));
  rtos::shellPrintf(" Horizontal Line: (%d) %s\n", e->horizontalLine,
                    NameOf(e->horizontalLine, hLineXlate, hLineXlateCount));
}

}  // namespace rc
