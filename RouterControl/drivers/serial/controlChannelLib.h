#pragma once
// The control channel of a serial-processor card: one function a command, each one
// exchange of a request {u16 id, u16 command, payload} and its response {u16 id, u16
// status, payload} through the card's control-channel areas. A function gives 1 when
// the exchange completed (the card's status in `status`) and 0 on failure, with the
// error in controlErrNo. Exchanges with one card are serialised, and the error number
// belongs to the task that made the exchange.
//
// Card images are a 100-byte attribute record followed by the data. A source is a valid
// image in memory or, failing that, the base name of a file pair on the boot disk
// (NAME.sfa the record, NAME.bin the data); names that could leave the boot disk are
// refused.

#include <cstddef>
#include <cstdint>

namespace rc {

enum ControlStatus : std::uint16_t {
  CONTROL_STATUS_OK = 0x00,
  CONTROL_STATUS_FILE_NOT_FOUND = 0x01,
  CONTROL_STATUS_FILE_ATTRIBUTES_UNKNOWN = 0x02,
  CONTROL_STATUS_FILE_CORRUPT = 0x03,
  CONTROL_STATUS_PORT_ALREADY_OPEN = 0x04,
  CONTROL_STATUS_PORT_ALREADY_CLOSED = 0x05,
  CONTROL_STATUS_SYNCHRONIZATION_FAILED = 0x06,
  CONTROL_STATUS_FILE_SIZE_ERROR = 0x07,
  CONTROL_STATUS_INCOMPATIBLE_PROTOCOL = 0x08,
  CONTROL_STATUS_FILE_SYSTEM_BUSY = 0x09,
  CONTROL_STATUS_FILE_ERROR = 0x0A,
  CONTROL_STATUS_COMMAND_NOT_RECOGNIZED = 0xFF,
};

enum SerialCardError : int {
  SERIAL_CARD_COMMAND_NOT_IMPLEMENTED = -1,
  SERIAL_CARD_ERROR_OPENING_IMAGE_FILE = -2,
  SERIAL_CARD_ERROR_OPENING_ATTRIBUTE_FILE = -3,
  SERIAL_CARD_ERROR_READING_IMAGE_FILE = -4,
  SERIAL_CARD_ERROR_READING_ATTRIBUTE_FILE = -5,
  SERIAL_CARD_ERROR_BOOT_FILE_SIZE = -6,
  SERIAL_CARD_ERROR_FILE_TYPE = -7,
  SERIAL_CARD_ERROR_DPM_WRITE_PERMISSION = -8,
  SERIAL_CARD_ERROR_DPM_READ_PERMISSION = -9,
  SERIAL_CARD_ERROR_LOADER_NOT_RESPONDING = -10,
  SERIAL_CARD_ERROR_NO_DPM_DRIVER = -11,
};

enum ControlCommand : std::uint16_t {
  CMD_START_APPLICATION = 1, CMD_SET_FILE_ATTRIBUTES, CMD_LOAD_FILE_BLOCK, CMD_FIND_FILES, CMD_OPEN_SERIAL_PORT,
  CMD_CLOSE_SERIAL_PORT, CMD_CLOSE_APPLICATION, CMD_SYNCHRONIZE_TIME, CMD_GET_METRICS, CMD_GET_TIME,
  CMD_GET_SERIAL_CONFIG, CMD_SET_SERIAL_CONFIG,
};

inline constexpr std::uint32_t kLoaderMaxBytes = 0x3000;
inline constexpr std::uint32_t kImageMaxBytes = 0x40000;
inline constexpr std::size_t kBlockDataBytes = 2035;
inline constexpr std::size_t kMetricsBytes = 576;
inline constexpr std::size_t kSerialConfigBytes = 28;

struct AttributeRecord {
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  char type[9] = {};
  char name[66] = {};
  char text[17] = {};
};
static_assert(sizeof(AttributeRecord) == 100);

// A card image in memory (null or empty: none), or a file pair's base name.
struct CardSource {
  const std::uint8_t* image = nullptr;
  std::size_t bytes = 0;
  const char* name = nullptr;
};

int controlErrNo();
// Responses dropped because they were too short for their command (each one logged).
std::uint32_t controlBadResponses();
// Request ids start again at 0 (a board restarted within one process).
void controlChannelLibReset();

// 1 with the record of a valid image (size at most 0x40000, the bytes there, the CRC
// right), else 0.
int getImageAttributes(const std::uint8_t* image, std::size_t bytes, AttributeRecord* record);
const std::uint8_t* openImageData(const std::uint8_t* image, std::size_t bytes, std::size_t* size);
int getFileAttributes(const CardSource& source, AttributeRecord* record);
bool validName(const char* name);

int controlLaunchBootLoader(std::uint32_t window, const char* name);
int controlBootImage(std::uint32_t window, const std::uint8_t* image, std::size_t bytes);
int controlStartApplication(std::uint32_t window, const CardSource& source, std::uint16_t* status);
int controlSetFileAttributes(std::uint32_t window, const CardSource& source, std::uint16_t* status,
                             std::uint32_t* handle);
int controlLoadImage(std::uint32_t window, std::uint32_t handle, const std::uint8_t* image, std::size_t bytes,
                     std::uint16_t* status);
int controlLoadFile(std::uint32_t window, std::uint32_t handle, const CardSource& source, std::uint16_t* status);
// The files of the card: `count` gives the records' room and gets the records filled (at most 10,
// however many the card says it has).
int controlFindFile(std::uint32_t window, AttributeRecord* records, int* count, std::uint16_t* status);
int controlOpenSerialPort(std::uint32_t window, const CardSource& source, int port, std::uint32_t baud,
                          std::uint8_t second, std::uint8_t first, std::uint32_t option1, std::uint32_t option2,
                          std::uint16_t* status);
int controlCloseSerialPort(std::uint32_t window, int port, std::uint16_t* status);
int controlCloseApplication(std::uint32_t window, std::uint16_t* status);
int controlSynchronizeTime(std::uint32_t window, std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds,
                           std::uint32_t frames, std::uint32_t zero, std::uint32_t day, std::uint32_t frameRate,
                           std::uint32_t fieldsPerFrame, std::uint16_t* status);
int controlGetSerialTime(std::uint32_t window, std::uint8_t* time5, std::uint16_t* status);
int controlGetSerialMetrics(std::uint32_t window, std::uint16_t* status, std::uint8_t* block);
int controlGetSerialConfig(std::uint32_t window, std::uint16_t* status, std::uint8_t* block);
int controlSetSerialConfig(std::uint32_t window, std::uint16_t* status, const std::uint8_t* block,
                           std::uint32_t flag);

// Checks a response of `length` bytes to `command`: the payload the command's response
// carries must be inside it. Used by every exchange before a response is read.
bool controlResponseFits(std::uint16_t command, std::uint16_t status, std::size_t length);

}  // namespace rc
