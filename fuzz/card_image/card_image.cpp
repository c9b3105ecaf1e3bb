// Card images of any bytes: the attribute record and CRC checks, the image data, and the
// loader checks before a boot. An image found valid holds its record's size in bytes, at most
// 0x40000, whose CRC is the record's.

#include <cstddef>
#include <cstdint>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/drivers/serial/testing/serialCardRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static rc::testing::SerialCardRig rig;
  rc::AttributeRecord record;
  if (rc::getImageAttributes(data, size, &record)) {
    std::size_t bytes = 0;
    const std::uint8_t* at = rc::openImageData(data, size, &bytes);
    if (at == nullptr || bytes != record.size || at + bytes > data + size) __builtin_trap();
    // A valid image: at most 0x40000 bytes, its CRC the one its record gives.
    if (record.size > 0x40000 || rc::GetBufCrc32(at, static_cast<std::uint32_t>(bytes)) != record.crc) __builtin_trap();
  }
  rig.EmptyAreas();
  rc::controlBootImage(rc::testing::SerialCardRig::kWindow, data, size);
  return 0;
}
