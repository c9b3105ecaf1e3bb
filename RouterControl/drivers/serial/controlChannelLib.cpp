#include "RouterControl/drivers/serial/controlChannelLib.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/dpmInterface.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "formats/littleEndian.h"

namespace rc {
namespace {

thread_local int errNo = 0;
std::atomic<std::uint32_t> badResponses{0};
std::atomic<std::uint16_t> nextId{0};
rtos::SEM_ID cardLocks[kDpmModules + 1] = {};

#define REQUIRE_ARG(arg) RTOS_ASSERT((arg) != nullptr)

std::uint16_t getNextId() {
  return nextId.fetch_add(1);
}


// Exchanges with one card are serialised: each holds the card's lock from its request to
// its response, so no caller reads another's response.
class CardLock {
 public:
  explicit CardLock(std::uint32_t window) {
    int card = bsp::serialCardNumGet(window);
    if (card > kDpmModules) card = kDpmModules;
    if (cardLocks[card] == nullptr) {
      rtos::SEM_ID made = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
      if (!__sync_bool_compare_and_swap(&cardLocks[card], nullptr, made)) rtos::semDelete(made);
    }
    lock_ = cardLocks[card];
    rtos::semTake(lock_, rtos::WAIT_FOREVER);
  }
  ~CardLock() { rtos::semGive(lock_); }
  CardLock(const CardLock&) = delete;
  CardLock& operator=(const CardLock&) = delete;

 private:
  rtos::SEM_ID lock_;
};

struct ChannelResponse {
  std::array<std::uint8_t, kDpmSmallArea> bytes{};
  std::uint16_t length = 0;
  std::uint16_t status() const { return formats::readLittleEndian16(bytes.data() + 2); }
};

// Waits DPM_r_timeout for the control-channel response with `id` and copies it; a
// response with another id, or one too short for its command, is released and counts as
// none.
bool matchingResponse(std::uint32_t window, std::uint16_t id, std::uint16_t command, ChannelResponse& response) {
  std::uint16_t count = 0;
  std::uint8_t* at = dpmReadMalloc(window, CONTROL_CHANNEL, &count, DPM_r_timeout);
  if (at == nullptr) return false;
  const bool matches = count >= 4 && formats::readLittleEndian16(at) == id;
  const bool ok = matches && controlResponseFits(command, formats::readLittleEndian16(at + 2), count);
  if (matches && !ok) {
    ++badResponses;
    rtos::logMsg("serial card: a response of %u bytes to command %u is too short; dropped\n", count, command);
  }
  if (ok) {
    std::memcpy(response.bytes.data(), at, count);
    response.length = count;
  }
  dpmRelease(window, CONTROL_CHANNEL);
  return ok;
}

// One exchange: a request of `length` bytes, zeroed, its id and command set, `fill` writing
// the payload; then the response. `waits` further waits after one-tick pauses.
template <typename Fill>
int exchange(std::uint32_t window, std::uint16_t command, std::size_t length, Fill fill, ChannelResponse& response,
             int waits = 0) {
  CardLock lock(window);
  std::uint8_t* at = dpmWriteMalloc(window, CONTROL_CHANNEL, length, DPM_w_timeout, DPM_NEW_MESSAGE);
  if (at == nullptr) {
    errNo = SERIAL_CARD_ERROR_DPM_WRITE_PERMISSION;
    return 0;
  }
  std::memset(at, 0, length);
  const std::uint16_t id = getNextId();
  formats::writeLittleEndian16(at, id);
  formats::writeLittleEndian16(at + 2, command);
  fill(at);
  dpmSend(window, CONTROL_CHANNEL);
  for (int i = 0;; ++i) {
    if (matchingResponse(window, id, command, response)) return 1;
    if (i >= waits) break;
    serialTick();
  }
  errNo = SERIAL_CARD_ERROR_DPM_READ_PERMISSION;
  return 0;
}

template <typename Fill>
int simple(std::uint32_t window, std::uint16_t command, std::size_t length, Fill fill, std::uint16_t* status) {
  REQUIRE_ARG(status);
  ChannelResponse r;
  if (!exchange(window, command, length, fill, r)) return 0;
  *status = r.status();
  return 1;
}

// A command without payload whose response carries a block of `bytes` (status 0 only).
int readBlock(std::uint32_t window, std::uint16_t command, std::uint16_t* status, std::uint8_t* block,
              std::size_t bytes) {
  REQUIRE_ARG(status);
  REQUIRE_ARG(block);
  ChannelResponse r;
  if (!exchange(window, command, 4, [](std::uint8_t*) {}, r)) return 0;
  *status = r.status();
  if (*status == 0) std::memcpy(block, r.bytes.data() + 4, bytes);
  return 1;
}

bool typeIs(const AttributeRecord& record, const char* type) {
  return strncmp(record.type, type, sizeof record.type) == 0;
}

std::FILE* fileOpen(const char* name, const char* extension) {
  if (!validName(name)) return nullptr;
  const std::string path = std::string(bsp::bootfsMountName()) + "/" + name + extension;
  return std::fopen(HostPath(path).c_str(), "rb");
}

class File {
 public:
  File(const char* name, const char* extension) : f_(fileOpen(name, extension)) {}
  ~File() {
    if (f_) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

// The loader's sign of life: any message on the control channel within 1000 ms.
int awaitLoader(std::uint32_t window) {
  std::uint16_t count = 0;
  if (dpmReadMalloc(window, CONTROL_CHANNEL, &count, 1000) == nullptr) {
    errNo = SERIAL_CARD_ERROR_LOADER_NOT_RESPONDING;
    return 0;
  }
  dpmRelease(window, CONTROL_CHANNEL);
  return 1;
}

bool checkLoader(const AttributeRecord& record) {
  if (record.size > kLoaderMaxBytes) {
    errNo = SERIAL_CARD_ERROR_BOOT_FILE_SIZE;
    return false;
  }
  if (!typeIs(record, "LOADER")) {
    errNo = SERIAL_CARD_ERROR_FILE_TYPE;
    return false;
  }
  return true;
}

void fillRecord(std::uint8_t* at, const AttributeRecord& record) {
  std::memcpy(at, &record, sizeof record);
}

// Sends `size` bytes in command-3 blocks; `next` fills a block and gives its count.
template <typename Next>
int loadBlocks(std::uint32_t window, std::uint32_t handle, std::uint16_t* status, Next next) {
  for (;;) {
    bool last = false;
    ChannelResponse r;
    int ok = exchange(
        window, CMD_LOAD_FILE_BLOCK, kDpmSmallArea,
        [&](std::uint8_t* at) {
          formats::writeLittleEndian32(at + 4, handle);
          const std::size_t count = next(at + 11, last);
          formats::writeLittleEndian16(at + 8, static_cast<std::uint16_t>(count));
          at[10] = last ? 0 : 1;
        },
        r);
    if (!ok) return 0;
    *status = r.status();
    if (*status != 0 || last) return 1;
  }
}

}  // namespace

int controlErrNo() {
  return errNo;
}

std::uint32_t controlBadResponses() {
  return badResponses.load();
}

void controlChannelLibReset() {
  nextId = 0;
  errNo = 0;
}

bool validName(const char* name) {
  if (name == nullptr || *name == '\0' || *name == '.') return false;
  for (const char* c = name; *c; ++c) {
    if (*c < '!' || *c > 'z' || *c == '/' || *c == '\\') return false;
  }
  return true;
}

int getImageAttributes(const std::uint8_t* image, std::size_t bytes, AttributeRecord* record) {
  if (image == nullptr || bytes < sizeof(AttributeRecord)) return 0;
  AttributeRecord r;
  std::memcpy(&r, image, sizeof r);
  if (r.size > kImageMaxBytes || r.size > bytes - sizeof r) return 0;
  if (GetBufCrc32(image + sizeof r, r.size) != r.crc) return 0;
  if (record != nullptr) *record = r;
  return 1;
}

const std::uint8_t* openImageData(const std::uint8_t* image, std::size_t bytes, std::size_t* size) {
  AttributeRecord r;
  if (!getImageAttributes(image, bytes, &r)) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = r.size;
  return image + sizeof r;
}

int getFileAttributes(const CardSource& source, AttributeRecord* record) {
  REQUIRE_ARG(record);
  if (getImageAttributes(source.image, source.bytes, record)) return 1;
  File f(source.name, ".sfa");
  if (!f.get()) {
    errNo = SERIAL_CARD_ERROR_OPENING_ATTRIBUTE_FILE;
    return 0;
  }
  if (std::fread(record, 1, sizeof *record, f.get()) != sizeof *record) {
    errNo = SERIAL_CARD_ERROR_READING_ATTRIBUTE_FILE;
    return 0;
  }
  record->type[8] = record->name[65] = record->text[16] = '\0';
  return 1;
}

int controlLaunchBootLoader(std::uint32_t window, const char* name) {
  AttributeRecord record;
  if (!getFileAttributes(CardSource{nullptr, 0, name}, &record) || !checkLoader(record)) return 0;
  File bin(name, ".bin");
  if (!bin.get()) {
    errNo = SERIAL_CARD_ERROR_OPENING_IMAGE_FILE;
    return 0;
  }
  const std::uint32_t ioBase = bsp::serialIoBaseFromDpramAdrs(window);
  std::uint8_t* memory = bsp::SerialCardHardware::Instance().Window(window);
  bsp::serialReset(ioBase, 1);
  if (memory == nullptr || dpmFlush(window, CONTROL_CHANNEL) != 0) {
    errNo = SERIAL_CARD_ERROR_NO_DPM_DRIVER;
    return 0;
  }
  const std::size_t got = std::fread(memory, 1, kLoaderMaxBytes, bin.get());
  if (std::ferror(bin.get())) {
    errNo = SERIAL_CARD_ERROR_READING_IMAGE_FILE;
    return 0;
  }
  if (got != record.size) {
    errNo = SERIAL_CARD_ERROR_BOOT_FILE_SIZE;
    return 0;
  }
  bsp::serialReset(ioBase, 0);
  return awaitLoader(window);
}

int controlBootImage(std::uint32_t window, const std::uint8_t* image, std::size_t bytes) {
  AttributeRecord record;
  if (image == nullptr || !getImageAttributes(image, bytes, &record)) {
    errNo = SERIAL_CARD_ERROR_OPENING_IMAGE_FILE;
    return 0;
  }
  if (!checkLoader(record)) return 0;
  const std::uint32_t ioBase = bsp::serialIoBaseFromDpramAdrs(window);
  std::uint8_t* memory = bsp::SerialCardHardware::Instance().Window(window);
  if (memory == nullptr) {
    errNo = SERIAL_CARD_ERROR_NO_DPM_DRIVER;
    return 0;
  }
  bsp::serialReset(ioBase, 1);
  std::memset(memory, 0, record.size);
  bsp::serialReset(ioBase, 0);
  std::memset(memory, 0, record.size);
  bsp::serialReset(ioBase, 1);
  if (dpmFlush(window, CONTROL_CHANNEL) != 0) {
    errNo = SERIAL_CARD_ERROR_NO_DPM_DRIVER;
    return 0;
  }
  std::memcpy(memory, image + sizeof record, record.size);
  bsp::serialReset(ioBase, 0);
  return awaitLoader(window);
}

int controlStartApplication(std::uint32_t window, const CardSource& source, std::uint16_t* status) {
  REQUIRE_ARG(status);
  AttributeRecord record;
  if (!getFileAttributes(source, &record)) return 0;
  if (!typeIs(record, "APP")) {
    errNo = SERIAL_CARD_ERROR_FILE_TYPE;
    return 0;
  }
  ChannelResponse r;
  if (!exchange(window, CMD_START_APPLICATION, 104, [&](std::uint8_t* at) { fillRecord(at + 4, record); }, r, 3)) {
    return 0;
  }
  *status = r.status();
  return 1;
}

int controlSetFileAttributes(std::uint32_t window, const CardSource& source, std::uint16_t* status,
                             std::uint32_t* handle) {
  REQUIRE_ARG(status);
  REQUIRE_ARG(handle);
  AttributeRecord record;
  if (!getFileAttributes(source, &record)) return 0;
  if (!typeIs(record, "APP") && !typeIs(record, "PROTOCOL")) {
    errNo = SERIAL_CARD_ERROR_FILE_TYPE;
    return 0;
  }
  ChannelResponse r;
  if (!exchange(window, CMD_SET_FILE_ATTRIBUTES, 104, [&](std::uint8_t* at) { fillRecord(at + 4, record); }, r)) {
    return 0;
  }
  *status = r.status();
  *handle = *status == 0 ? formats::readLittleEndian32(r.bytes.data() + 4) : 0;
  return 1;
}

int controlLoadImage(std::uint32_t window, std::uint32_t handle, const std::uint8_t* image, std::size_t bytes,
                     std::uint16_t* status) {
  REQUIRE_ARG(status);
  std::size_t size = 0;
  const std::uint8_t* data = openImageData(image, bytes, &size);
  if (data == nullptr) {
    errNo = SERIAL_CARD_ERROR_OPENING_IMAGE_FILE;
    return 0;
  }
  std::size_t sent = 0;
  return loadBlocks(window, handle, status, [&](std::uint8_t* block, bool& last) {
    const std::size_t count = std::min(size - sent, kBlockDataBytes);
    std::memcpy(block, data + sent, count);
    sent += count;
    last = sent == size;
    return count;
  });
}

int controlLoadFile(std::uint32_t window, std::uint32_t handle, const CardSource& source, std::uint16_t* status) {
  REQUIRE_ARG(status);
  if (controlLoadImage(window, handle, source.image, source.bytes, status)) return 1;
  if (errNo != SERIAL_CARD_ERROR_OPENING_IMAGE_FILE) return 0;
  File bin(source.name, ".bin");
  if (!bin.get()) return 0;
  bool readError = false;
  int ok = loadBlocks(window, handle, status, [&](std::uint8_t* block, bool& last) {
    const std::size_t count = std::fread(block, 1, kBlockDataBytes, bin.get());
    readError = std::ferror(bin.get()) != 0;
    last = count < kBlockDataBytes || readError;
    return count;
  });
  if (readError) {
    errNo = SERIAL_CARD_ERROR_READING_IMAGE_FILE;
    return 0;
  }
  return ok;
}

int controlFindFile(std::uint32_t window, AttributeRecord* records, int* count, std::uint16_t* status) {
  REQUIRE_ARG(records);
  REQUIRE_ARG(count);
  REQUIRE_ARG(status);
  ChannelResponse r;
  if (!exchange(window, CMD_FIND_FILES, 104, [&](std::uint8_t* at) { fillRecord(at + 4, records[0]); }, r)) return 0;
  *status = r.status();
  if (*status == 0) {
    const int found = std::min<int>(r.bytes[1004], 10);
    const int copied = std::max(0, std::min(*count, found));
    std::memcpy(static_cast<void*>(records), r.bytes.data() + 4, copied * sizeof(AttributeRecord));
    for (int i = 0; i < copied; ++i) {
      records[i].type[8] = records[i].name[65] = records[i].text[16] = '\0';
    }
    // The records filled, never the card's own figure: a card may say more than fit.
    *count = copied;
  }
  return 1;
}

int controlOpenSerialPort(std::uint32_t window, const CardSource& source, int port, std::uint32_t baud,
                          std::uint8_t second, std::uint8_t first, std::uint32_t option1, std::uint32_t option2,
                          std::uint16_t* status) {
  REQUIRE_ARG(status);
  AttributeRecord record;
  if (!getFileAttributes(source, &record)) return 0;
  if (!typeIs(record, "PROTOCOL")) {
    errNo = SERIAL_CARD_ERROR_FILE_TYPE;
    return 0;
  }
  return simple(
      window, CMD_OPEN_SERIAL_PORT, 119,
      [&](std::uint8_t* at) {
        fillRecord(at + 4, record);
        formats::writeLittleEndian32(at + 104, option1);
        formats::writeLittleEndian32(at + 108, option2);
        formats::writeLittleEndian32(at + 112, baud);
        at[116] = second;
        at[117] = first;
        at[118] = static_cast<std::uint8_t>(port);
      },
      status);
}

int controlCloseSerialPort(std::uint32_t window, int port, std::uint16_t* status) {
  return simple(window, CMD_CLOSE_SERIAL_PORT, 5, [&](std::uint8_t* at) { at[4] = static_cast<std::uint8_t>(port); },
                status);
}

int controlCloseApplication(std::uint32_t window, std::uint16_t* status) {
  return simple(window, CMD_CLOSE_APPLICATION, 4, [](std::uint8_t*) {}, status);
}

int controlSynchronizeTime(std::uint32_t window, std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds,
                           std::uint32_t frames, std::uint32_t zero, std::uint32_t day, std::uint32_t frameRate,
                           std::uint32_t fieldsPerFrame, std::uint16_t* status) {
  return simple(
      window, CMD_SYNCHRONIZE_TIME, 36,
      [&](std::uint8_t* at) {
        const std::uint32_t words[8] = {hours, minutes, seconds, frames, zero, day, frameRate, fieldsPerFrame};
        for (int i = 0; i < 8; ++i) formats::writeLittleEndian32(at + 4 + 4 * i, words[i]);
      },
      status);
}

int controlGetSerialTime(std::uint32_t window, std::uint8_t* time5, std::uint16_t* status) {
  REQUIRE_ARG(time5);
  REQUIRE_ARG(status);
  ChannelResponse r;
  if (!exchange(window, CMD_GET_TIME, 4, [](std::uint8_t*) {}, r)) return 0;
  *status = r.status();
  if (*status == 0) {
    for (int i = 0; i < 5; ++i) time5[i] = r.bytes[4 + 4 * i];
  }
  return 1;
}

int controlGetSerialMetrics(std::uint32_t window, std::uint16_t* status, std::uint8_t* block) {
  return readBlock(window, CMD_GET_METRICS, status, block, kMetricsBytes);
}

int controlGetSerialConfig(std::uint32_t window, std::uint16_t* status, std::uint8_t* block) {
  return readBlock(window, CMD_GET_SERIAL_CONFIG, status, block, kSerialConfigBytes);
}

int controlSetSerialConfig(std::uint32_t window, std::uint16_t* status, const std::uint8_t* block,
                           std::uint32_t flag) {
  REQUIRE_ARG(block);
  return simple(
      window, CMD_SET_SERIAL_CONFIG, 36,
      [&](std::uint8_t* at) {
        std::memcpy(at + 4, block, kSerialConfigBytes);
        formats::writeLittleEndian32(at + 32, flag);
      },
      status);
}

bool controlResponseFits(std::uint16_t command, std::uint16_t status, std::size_t length) {
  if (length < 4 || length > kDpmSmallArea) return false;
  if (status != 0) return true;
  switch (command) {
    case CMD_SET_FILE_ATTRIBUTES:
      return length >= 8;
    case CMD_FIND_FILES:
      return length >= 1005;
    case CMD_GET_METRICS:
      return length >= 4 + kMetricsBytes;
    case CMD_GET_TIME:
      return length >= 24;
    case CMD_GET_SERIAL_CONFIG:
      return length >= 4 + kSerialConfigBytes;
    default:
      return true;
  }
}

}  // namespace rc
