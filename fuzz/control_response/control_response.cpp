// Control-channel responses of any bytes from a serial-processor card: the first byte
// chooses the command, the rest is the response the card leaves in the control
// channel's read area (its id set to the request's, so the response is read). A file list
// read from a response fits the records it was given.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/drivers/serial/dpmInterface.h"
#include "RouterControl/drivers/serial/testing/serialCardRig.h"

namespace {

std::vector<std::uint8_t> image(const char* type) {
  std::vector<std::uint8_t> bytes(sizeof(rc::AttributeRecord) + 16, 0x5A);
  rc::AttributeRecord r;
  r.size = 16;
  r.crc = rc::GetBufCrc32(bytes.data() + sizeof r, r.size);
  std::snprintf(r.type, sizeof r.type, "%s", type);
  std::snprintf(r.name, sizeof r.name, "FUZZ");
  std::memcpy(bytes.data(), &r, sizeof r);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static rc::testing::SerialCardRig rig;
  static const std::vector<std::uint8_t> app = image("APP"), protocol = image("PROTOCOL");
  if (size < 1) return 0;
  rig.EmptyAreas();
  rc::controlChannelLibReset();
  rc::DPM_r_timeout = 0;
  std::vector<std::uint8_t> response(data + 1, data + size);
  if (response.size() >= 2) response[0] = response[1] = 0;  // the first request's id
  const auto count = static_cast<std::uint16_t>(response.size() > 2046 ? 2046 : response.size());
  rig.CardWrites(0x3000, response.data(), count, count);
  const std::uint32_t w = rc::testing::SerialCardRig::kWindow;
  std::uint16_t status = 0;
  std::uint32_t handle = 0;
  std::uint8_t block[rc::kMetricsBytes];
  rc::AttributeRecord records[10] = {};
  int found = 10;
  const rc::CardSource appSource{app.data(), app.size(), nullptr}, protocolSource{protocol.data(), protocol.size(), nullptr};
  switch (data[0] % 12) {
    case 0: rc::controlStartApplication(w, appSource, &status); break;
    case 1: rc::controlSetFileAttributes(w, protocolSource, &status, &handle); break;
    case 2: rc::controlLoadImage(w, 1, protocol.data(), protocol.size(), &status); break;
    case 3:
      if (rc::controlFindFile(w, records, &found, &status) == 0) {
        // The files a card lists fit the records given, each name and type ended within its field.
        if (found < 0 || found > 10) __builtin_trap();
        for (int i = 0; i < found; ++i) {
          if (std::memchr(records[i].name, 0, sizeof records[i].name) == nullptr ||
              std::memchr(records[i].type, 0, sizeof records[i].type) == nullptr)
            __builtin_trap();
        }
      }
      break;
    case 4: rc::controlOpenSerialPort(w, protocolSource, 1, 9600, 0, 1, 0, 0, &status); break;
    case 5: rc::controlCloseSerialPort(w, 1, &status); break;
    case 6: rc::controlCloseApplication(w, &status); break;
    case 7: rc::controlSynchronizeTime(w, 1, 2, 3, 4, 0, 24, 30, 2, &status); break;
    case 8: rc::controlGetSerialMetrics(w, &status, block); break;
    case 9: rc::controlGetSerialTime(w, block, &status); break;
    case 10: rc::controlGetSerialConfig(w, &status, block); break;
    default: rc::controlSetSerialConfig(w, &status, block, 1); break;
  }
  return 0;
}
