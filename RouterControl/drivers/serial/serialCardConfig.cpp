#include "RouterControl/drivers/serial/serialCardConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/littleEndian.h"

namespace rc {
namespace {

constexpr int kPorts = 8;
constexpr std::size_t kCFileMaxBytes = 102400;
constexpr const char* kDefaultApplication = "serial";
constexpr const char* kDefaultLoader = "serload";
constexpr const char* kFallbackProtocol = "ascii";

struct PortDefaults {
  std::string protocol;
  int rate, parity, stop, option1, option2;
};

const PortDefaults kInitialDefaults[kPorts] = {
    {"ascii", 9600, 0, 1, 0, 0},   {"esswitch", 38400, 1, 1, 0, 0}, {"pass", 9600, 0, 1, 0, 0},
    {"ascii", 9600, 0, 1, 0, 0},   {"esswitch", 38400, 1, 1, 0, 0}, {"example", 9600, 0, 1, 0, 0},
    {"test", 9600, 1, 1, 0, 0},    {"logger", 115200, 0, 1, 0, 0},
};

std::uint16_t selectedCard = 0;
PortDefaults defaults[kPorts] = {kInitialDefaults[0], kInitialDefaults[1], kInitialDefaults[2], kInitialDefaults[3],
                                 kInitialDefaults[4], kInitialDefaults[5], kInitialDefaults[6], kInitialDefaults[7]};
bool active[kPorts] = {};

std::uint32_t window() {
  return bsp::serialDpramAddrsGet(selectedCard);
}

void err(const char* format, ...) __attribute__((format(printf, 1, 2)));
void err(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

const char* enabled(bool on) {
  return on ? "Enabled" : "Disabled";
}

int getFailure(std::uint32_t w, std::uint16_t status) {
  err("controlGetSerialConfig(0x%x,*&%d,*&config) failed.\n", w, status);
  return statusOrControl(status);
}

int setFailure(std::uint32_t w, std::uint16_t status, std::uint32_t mask) {
  err("controlSetSerialConfig(0x%x,*&%d, &config, %u) failed.\n", w, status, mask);
  return statusOrControl(status);
}

std::uint32_t word(const std::uint8_t* record, int n) {
  return formats::readLittleEndian32(record + 4 * (n - 1));
}

// One configuration field: read the record, say "already" when the field holds the value,
// check the range, change it and write it back with the field's mask.
struct FieldChange {
  int word;
  std::uint32_t mask;
  std::function<bool(std::uint32_t)> same;
  std::function<void()> sayAlready;
  std::function<bool()> outOfRange;  // prints the range error; null: no range
  std::function<std::uint32_t(std::uint32_t)> change;
  std::function<void(std::uint32_t)> sayChanged;  // with the old word
};

int changeField(const FieldChange& f) {
  const std::uint32_t w = window();
  std::uint8_t record[kSerialConfigBytes] = {};
  std::uint16_t status = 0;
  if (!controlGetSerialConfig(w, &status, record) || status != 0) return getFailure(w, status);
  const std::uint32_t old = word(record, f.word);
  if (f.same(old)) {
    f.sayAlready();
    return 0;
  }
  if (f.outOfRange && f.outOfRange()) return -1;
  formats::writeLittleEndian32(record + 4 * (f.word - 1), f.change(old));
  for (int tick = 0; tick < 10; ++tick) serialTick();
  if (!controlSetSerialConfig(w, &status, record, f.mask) || status != 0) return setFailure(w, status, f.mask);
  f.sayChanged(old);
  return 0;
}

// A flag of word 1: `set` when the bit is set means on (else the bit clear means on).
int flagCommand(const char* what, std::uint32_t bit, bool setMeansOn, int on) {
  const bool wanted = on != 0;
  auto isOn = [=](std::uint32_t flags) { return ((flags & bit) != 0) == setMeansOn; };
  return changeField({1, 0x01, [=](std::uint32_t flags) { return isOn(flags) == wanted; },
                      [=] { rtos::shellPrintf("Serial card %s %s%s.\n", what, "already ", enabled(wanted)); }, nullptr,
                      [=](std::uint32_t flags) { return (wanted == setMeansOn) ? (flags | bit) : (flags & ~bit); },
                      [=](std::uint32_t) { rtos::shellPrintf("Serial card %s %s%s.\n", what, "", enabled(wanted)); }});
}

// A protocol named "cf_..." is a file on the boot disk whose image starts after its first
// two bytes; empty when it cannot be read.
std::vector<std::uint8_t> openCFile(const char* name) {
  std::vector<std::uint8_t> bytes;
  if (!validName(name)) return bytes;
  std::ifstream in(HostPath(std::string(bsp::bootfsMountName()) + "/" + name), std::ios::binary);
  if (!in) return bytes;
  bytes.resize(kCFileMaxBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() <= 2) bytes.clear();
  return bytes;
}

const char* sourceName(const CardSource& source, AttributeRecord* record) {
  if (getImageAttributes(source.image, source.bytes, record)) return record->name;
  return source.name ? source.name : "";
}

int controlFailure(int status) {
  const int error = controlErrNo();
  decodeControlErrNo(error);
  if (error != 0) return error;
  return status != 0 ? status : -1;
}

}  // namespace

int setCard(int card) {
  selectedCard = static_cast<std::uint16_t>(card);
  return 0;
}

int getCard() {
  return selectedCard;
}

int statusOrControl(int status) {
  if (status == 0) return controlErrNo();
  err(status == CONTROL_STATUS_FILE_SYSTEM_BUSY ? "Flash busy.\n" : "Status error.\n");
  return status;
}

bool asciiName(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c; ++c) {
    if (*c < '!' || *c > 'z') return false;
  }
  return true;
}

int serialCache(int on) {
  return flagCommand("Cache", 0x02, false, on);
}
int serialStack(int on) {
  return flagCommand("Stack Checking", 0x01, true, on);
}
int serialPurgeApp(int on) {
  return flagCommand("purge APP", 0x04, true, on);
}
int serialPurgeProtocol(int on) {
  return flagCommand("purge PROTOCOL", 0x08, true, on);
}

int serialDebug(unsigned flags) {
  return changeField({2, 0x02, [=](std::uint32_t old) { return old == flags; },
                      [] { rtos::shellPrintf("Serial card debug flags not changed.\n"); }, nullptr,
                      [=](std::uint32_t) { return flags; },
                      [=](std::uint32_t old) {
                        rtos::shellPrintf("Serial Card debug flags changed from 0x%x to 0x%x\n", old, flags);
                      }});
}

int serialIoChan(unsigned channel) {
  return changeField({3, 0x04, [=](std::uint32_t old) { return (old & 0xFF) == channel; },
                      [=] { rtos::shellPrintf("Serial card IO channel is already %d.\n", channel); },
                      [=] { return channel > 10 && (err("Invalid IO channel 0-10.\n"), true); },
                      [=](std::uint32_t old) { return (old & ~0xFFu) | channel; },
                      [=](std::uint32_t) { rtos::shellPrintf("Serial Card IO Channel set to %d.\n", channel); }});
}

int serialIoLevel(unsigned level) {
  return changeField({3, 0x04, [=](std::uint32_t old) { return ((old >> 8) & 0xFF) == level; },
                      [=] { rtos::shellPrintf("Serial card IO level is already %d.\n", level); },
                      [=] { return level > 10 && (err("Invalid IO level 0-10.\n"), true); },
                      [=](std::uint32_t old) { return (old & ~0xFF00u) | (level << 8); },
                      [=](std::uint32_t) { rtos::shellPrintf("Serial Card IO Level set to %d.\n", level); }});
}

int serialDiag(int on) {
  const std::uint32_t bit = static_cast<std::uint32_t>(on) & 1;
  return changeField(
      {4, 0x08, [=](std::uint32_t old) { return (old & 1) == bit; },
       [=] { rtos::shellPrintf("Serial card Serial port diagnostic is already %s.\n", enabled(bit)); }, nullptr,
       [=](std::uint32_t old) { return (old & ~1u) | bit; },
       [=](std::uint32_t) { rtos::shellPrintf("Serial Card Serial Port Diagnostic %s.\n", enabled(bit)); }});
}

int serialDirectoryBlock(unsigned block) {
  return changeField({5, 0x10, [=](std::uint32_t old) { return (old & 3) == block; },
                      [=] { rtos::shellPrintf("Serial card directory block is already 0x%x = %d.\n", block, block); },
                      [=] { return block > 2 && (err("Invalid directory base block 0-2.\n"), true); },
                      [=](std::uint32_t old) { return (old & ~3u) | block; },
                      [=](std::uint32_t) { rtos::shellPrintf("Serial Card directory block set to %d.\n", block); }});
}

int serialWatchdog(unsigned count) {
  return changeField(
      {6, 0x20, [=](std::uint32_t old) { return (old & 0xFF) == count; },
       [=] { rtos::shellPrintf("Serial card watchdog count is already 0x%x = %d.\n", count, count); }, nullptr,
       [=](std::uint32_t old) { return (old & ~0xFFu) | (count & 0xFF); },
       [=](std::uint32_t) { rtos::shellPrintf("Serial Card watchdog timeout set to %d.\n", count); }});
}

int serialConfigShow() {
  const std::uint32_t w = window();
  std::uint8_t record[kSerialConfigBytes] = {};
  std::uint16_t status = 0;
  if (!controlGetSerialConfig(w, &status, record) || status != 0) return getFailure(w, status);
  const std::uint32_t flags = word(record, 1);
  rtos::shellPrintf("Serial Card Stack Checking %s\n", enabled(flags & 0x01));
  rtos::shellPrintf("Serial Card Cache %s\n", enabled(!(flags & 0x02)));
  rtos::shellPrintf("Purge application files %s\n", enabled(flags & 0x04));
  rtos::shellPrintf("Purge protocol files %s\n", enabled(flags & 0x08));
  rtos::shellPrintf("Debug Flags 0x%x\n", word(record, 2));
  rtos::shellPrintf("I/O Channel %ld\n  I/O Level %ld\n", static_cast<long>(word(record, 3) & 0xFF),
                    static_cast<long>((word(record, 3) >> 8) & 0xFF));
  rtos::shellPrintf("Serial Diagnostics %s\n", enabled(word(record, 4) & 1));
  rtos::shellPrintf("Directory block: %ld\n", static_cast<long>(word(record, 5) & 3));
  rtos::shellPrintf("Watchdog  value: %ld\n", static_cast<long>(word(record, 6) & 0xFF));
  return 0;
}

int serialLoad(const CardSource& applicationIn, const CardSource& loaderIn) {
  const std::uint32_t w = window();
  auto given = [](const CardSource& s) { return s.image != nullptr || (s.name != nullptr && *s.name != '\0'); };
  const CardSource application = given(applicationIn) ? applicationIn : CardSource{nullptr, 0, kDefaultApplication};
  const CardSource loader = given(loaderIn) ? loaderIn : CardSource{nullptr, 0, kDefaultLoader};
  AttributeRecord loaderRecord, appRecord;
  if (getImageAttributes(loader.image, loader.bytes, &loaderRecord)) {
    if (!controlBootImage(w, loader.image, loader.bytes)) {
      err("controlBootImage(0x%x, 0x%x) %s failed.\n", w,
          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(loader.image)), loaderRecord.name);
      return controlFailure(0);
    }
  } else if (!controlLaunchBootLoader(w, loader.name)) {
    err("controlLaunchBootLoader(\"%s\") failed.\n", loader.name);
    return controlFailure(0);
  }
  const char* name = sourceName(application, &appRecord);
  std::uint16_t status = 0;
  // A start that was not carried out is reported, not taken for a started application.
  if (!controlStartApplication(w, application, &status)) {
    err("controlStartApplication(\"%s\", *&%d) failed.\n", name, status);
    return controlFailure(0);
  }
  if (status == 0) return 0;
  rtos::shellPrintf("The new Application program %s needs to be loaded.\n", name);
  std::uint32_t handle = 0;
  if (!controlSetFileAttributes(w, application, &status, &handle) || status != 0) {
    err("controlSetFileAttributes(\"%s\",*&%d,*&%d) failed.\n", name, status, static_cast<int>(handle));
    return controlFailure(status);
  }
  rtos::shellPrintf("  Loading %s file...\n", name);
  if (!controlLoadFile(w, handle, application, &status) || status != 0) {
    err("controlLoadFile(%d,\"%s\",*&%d) failed.\n", static_cast<int>(handle), name, status);
    return controlFailure(status);
  }
  rtos::shellPrintf("  Starting serial processor... ");
  if (controlStartApplication(w, application, &status) && status == 0) {
    rtos::shellPrintf("OK\n");
    return 0;
  }
  err("ERROR\n");
  err("controlStartApplication(\"%s\", *&%d) failed.\n", name, status);
  return controlFailure(status);
}

int getParameters(int port, PortParameters* p, int literal) {
  if (port < 0 || port >= kPorts) return -1;
  const PortDefaults& d = defaults[port];
  AttributeRecord record;
  if (!getImageAttributes(p->protocol.image, p->protocol.bytes, &record) && !asciiName(p->protocol.name)) {
    p->protocol = {nullptr, 0, d.protocol.empty() ? kFallbackProtocol : d.protocol.c_str()};
  }
  if (p->rate == 0) p->rate = d.rate;
  if (literal == 0) {
    const PortParameters caller = *p;
    if (caller.parity == 0 && caller.stop == 0) p->parity = d.parity;
    if (caller.stop == 0 && caller.option1 == 0) p->stop = d.stop;
    if (caller.option1 == 0 && caller.option2 == 0) p->option1 = d.option1;
    if (caller.option2 == 0) p->option2 = d.option2;
  }
  return 0;
}

int startAProtocol(int port, const PortParameters& p) {
  const std::uint32_t w = window();
  CardSource source = p.protocol;
  std::vector<std::uint8_t> cFile;
  AttributeRecord record;
  if (source.image == nullptr && source.name != nullptr && std::strncmp(source.name, "cf_", 3) == 0) {
    cFile = openCFile(source.name);
    if (cFile.empty()) {
      err("Unable to read protocol file %s for port %d\n", source.name, port);
      return -1;
    }
    source.image = cFile.data() + 2;
    source.bytes = cFile.size() - 2;
  }
  const char* name = sourceName(source, &record);
  std::uint16_t status = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!controlOpenSerialPort(w, source, port, static_cast<std::uint32_t>(p.rate), static_cast<std::uint8_t>(p.parity),
                               static_cast<std::uint8_t>(p.stop), static_cast<std::uint32_t>(p.option1),
                               static_cast<std::uint32_t>(p.option2), &status)) {
      err("controlOpenSerialPort(0x%x, \"%s\", %d, %d, %d, %d, %d, %d)failed.\n", w, name, port, p.rate, p.parity,
          p.stop, p.option1, p.option2);
      status = 0;
      break;
    }
    if (status == CONTROL_STATUS_OK) return 0;
    if (status == CONTROL_STATUS_PORT_ALREADY_OPEN) {
      err("Closing active port first. %d\n", port);
      std::uint16_t closed = 0;
      if (!controlCloseSerialPort(w, port, &closed)) {
        err("controlCloseSerialPort(card, %d,*&%d) failed.\n", port, closed);
        decodeControlErrNo(0);
      } else {
        decodeStatus(closed);
      }
      continue;
    }
    if (status == CONTROL_STATUS_FILE_NOT_FOUND || status == CONTROL_STATUS_FILE_SYSTEM_BUSY) {
      err(status == CONTROL_STATUS_FILE_NOT_FOUND ? "Needs a new protocol file for port %d\n"
                                                  : "Flash busy. Downloading a new protocol file for port %d\n",
          port);
      std::uint32_t handle = 0;
      std::uint16_t attr = 0;
      if (!controlSetFileAttributes(w, source, &attr, &handle)) {
        err("controlSetFileAttributes(\"%s\",*&%d,*&%d) failed.\n", name, attr, static_cast<int>(handle));
        status = 0;
        break;
      }
      if (attr != 0) {
        decodeStatus(attr);
        continue;
      }
      rtos::shellPrintf("Loading file %s \n", name);
      std::uint16_t loaded = 0;
      if (!controlLoadFile(w, handle, source, &loaded) || loaded != 0) {
        err("controlLoadFile(%d,\"%s\", *&%d) failed.\n", static_cast<int>(handle), name, loaded);
        decodeStatus(loaded);
        status = loaded;
        break;
      }
      continue;
    }
    if (status == CONTROL_STATUS_INCOMPATIBLE_PROTOCOL) {
      err("The protocol is not compatible with the system that is currently running.\n");
      break;
    }
    decodeStatus(status);
    return status;
  }
  if (status == 0) return controlFailure(0);
  decodeStatus(status);
  return status;
}

int startProtocol(int port, const CardSource& protocol, int rate, int parity, int stop, int option1, int option2,
                  int literal) {
  const int first = (port >= 0 && port < kPorts) ? port : 0;
  const int last = (port >= 0 && port < kPorts) ? port : kPorts - 1;
  for (int n = first; n <= last; ++n) {
    PortParameters p{protocol, rate, parity, stop, option1, option2};
    getParameters(n, &p, literal);
    active[n] = startAProtocol(n, p) == 0;
    if (!active[n]) err("Unable to start protocol on port %d\n", n);
  }
  return 0;
}

int stopProtocol(int port) {
  std::uint16_t status = 0;
  if (!controlCloseSerialPort(window(), port, &status)) {
    err("controlCloseSerialPort(%d,*&%d) failed.\n", port, status);
    return controlFailure(0);
  }
  if (status == 0 && port >= 0 && port < kPorts) active[port] = false;
  decodeStatus(status);
  return status;
}

bool portActive(int port) {
  return port >= 0 && port < kPorts && active[port];
}

int sSetDefaults(int port, const char* protocol, int rate, int parity, int stop, int option1, int option2) {
  if (port < 0 || port >= kPorts) return -1;
  PortDefaults& d = defaults[port];
  if (rate > 0) d = {d.protocol, rate, parity, stop, option1, option2};
  if (protocol != nullptr && *protocol != '\0') d.protocol = protocol;
  return 0;
}

int sGetDefaults(int port, std::string* protocol, int* rate, int* parity, int* stop, int* option1, int* option2) {
  if (port < 0 || port >= kPorts) return -1;
  const PortDefaults& d = defaults[port];
  if (protocol) *protocol = d.protocol;
  if (rate) *rate = d.rate;
  if (parity) *parity = d.parity;
  if (stop) *stop = d.stop;
  if (option1) *option1 = d.option1;
  if (option2) *option2 = d.option2;
  return 0;
}

int sShowDefaults(int port) {
  rtos::shellPrintf("Port:   Name,     Rate,   Parity,     Stop,     opt1,     opt2\n");
  for (int n = 0; n < kPorts; ++n) {
    if (port > 0 && port != n + 1) continue;
    const PortDefaults& d = defaults[n];
    rtos::shellPrintf("%d:%10s, %8d, %8d, %8d, %8d, %8d - %s\n", n, d.protocol.c_str(), d.rate, d.parity, d.stop,
                      d.option1, d.option2, active[n] ? "active" : "idle");
  }
  return 0;
}

void serialDefaultsReset() {
  for (int n = 0; n < kPorts; ++n) {
    defaults[n] = kInitialDefaults[n];
    active[n] = false;
  }
  selectedCard = 0;
}

int transEnable() {
  return bsp::serialTransmitterStateSet(bsp::serialIoAddrsGet(selectedCard), 0);
}

int transDisable() {
  return bsp::serialTransmitterStateSet(bsp::serialIoAddrsGet(selectedCard), 1);
}

int printMetricsDelta(const std::uint8_t* reference, const std::uint8_t* block, int port) {
  bool shown[kPorts] = {};
  const bool withState = port < 0 || (port >= 1 && port <= kPorts);
  int count = 0;
  for (int p = 0; p < kPorts; ++p) {
    const std::uint8_t* r = block + 32 + 68 * p;
    shown[p] = port < 0 || (port >= 1 && port <= kPorts ? p == port - 1 : r[0] != 0);
    count += shown[p];
  }
  if (count == 0) {
    rtos::shellPrintf("  No assigned serial ports.\n");
    return 1;
  }
  rtos::shellPrintf(
      "  Port:       Name     Rate  Bytes/Sec Bytes Sent Bytes Received\n  ----- ---------- --------           "
      "----------- --------------\n");
  int lines = 2;
  static const char* const kStates[] = {" Unassigned\n", " Standby\n", " Active\n"};
  for (int p = 0; p < kPorts; ++p) {
    if (!shown[p]) continue;
    const std::uint8_t* r = block + 32 + 68 * p;
    const std::uint8_t* was = reference + 32 + 68 * p;
    char name[33];
    std::memcpy(name, r + 8, 32);
    name[32] = '\0';
    const auto delta = [&](int offset) {
      return static_cast<long>(formats::readLittleEndian32(r + offset) - formats::readLittleEndian32(was + offset));
    };
    rtos::shellPrintf("  %4d: %10s %8ld           %11ld %14ld", p, name,
                      static_cast<long>(formats::readLittleEndian32(r + 1)), delta(40), delta(44));
    rtos::shellPrintf("%s", withState ? kStates[r[0] < 3 ? r[0] : 0] : "\n");
    ++lines;
  }
  return lines;
}

int monitorMetrics(int card, int port, int seconds) {
  if (seconds <= 0) seconds = 1800;
  const std::uint32_t w = bsp::serialDpramAddrsGet(card);
  std::uint8_t reference[kMetricsBytes] = {}, block[kMetricsBytes] = {};
  std::uint16_t status = 0;
  auto read = [&](std::uint8_t* into) -> int {
    if (!controlGetSerialMetrics(w, &status, into)) {
      err("Unable to get metrics for serial card %d.\n", card);
      return controlErrNo() != 0 ? controlErrNo() : -1;
    }
    if (status != 0) {
      err("Serial card status error from card %d.\n", card);
      return status;
    }
    return 0;
  };
  if (int r = read(reference); r != 0) return r;
  for (int second = 0; second < seconds; ++second) {
    for (int tick = 0; tick < rtos::sysClkRateGet(); ++tick) serialTick();
    if (int r = read(block); r != 0) return r;
    int lines = printMetricsDelta(reference, block, port);
    if (rtos::shellKeyTyped())
      break;  // the operator stops the display
    if (second + 1 < seconds) {
      while (lines > 0) {
        const int up = lines > 9 ? 9 : lines;
        rtos::shellPrintf("\033[%dA\r", up);
        lines -= up;
      }
    }
    if (int r = read(reference); r != 0) return r;
  }
  return 0;
}

int decodeControlErrNo(int error) {
  static const char* const kTexts[] = {
      "SERIAL_CARD_COMMAND_NOT_IMPLEMENTED         -1", "SERIAL_CARD_ERROR_OPENING_IMAGE_FILE        -2",
      "SERIAL_CARD_ERROR_OPENING_ATTRIBUTE_FILE    -3", "SERIAL_CARD_ERROR_READING_IMAGE_FILE        -4",
      "SERIAL_CARD_ERROR_READING_ATTRIBUTE_FILE    -5", "SERIAL_CARD_ERROR_BOOT_FILE_SIZE            -6",
      "SERIAL_CARD_ERROR_FILE_TYPE                 -7", "SERIAL_CARD_ERROR_DPM_WRITE_PERMISSION      -8",
      "SERIAL_CARD_ERROR_DPM_READ_PERMISSION       -9", "SERIAL_CARD_ERROR_LOADER_NOT_RESPONDING    -10",
      "SERIAL_CARD_ERROR_NO_DPM_DRIVER            -11",
  };
  if (error == 0) error = controlErrNo();
  if (error <= -1 && error >= -11) {
    err("%s\n", kTexts[-error - 1]);
  } else if (error != 0) {
    err("UNKNOWN control error %d\n", error);
  }
  return error;
}

int decodeStatus(int status) {
  static const char* const kTexts[] = {
      "CONTROL_STATUS_OK                       0x00", "CONTROL_STATUS_FILE_NOT_FOUND           0x01",
      "CONTROL_STATUS_FILE_ATTRIBUTES_UNKNOWN  0x02", "CONTROL_STATUS_FILE_CORRUPT             0x03",
      "CONTROL_STATUS_PORT_ALREADY_OPEN        0x04", "CONTROL_STATUS_PORT_ALREADY_CLOSED      0x05",
      "CONTROL_STATUS_SYNCHRONIZATION_FAILED   0x06", "CONTROL_STATUS_FILE_SIZE_ERROR          0x07",
      "CONTROL_STATUS_INCOMPATIBLE_PROTOCOL    0x08", "CONTROL_STATUS_FILE_SYSTEM_BUSY         0x09",
      "CONTROL_STATUS_FILE_ERROR               0x0A",
  };
  if (status == CONTROL_STATUS_COMMAND_NOT_RECOGNIZED) {
    rtos::shellPrintf("CONTROL_STATUS_COMMAND_NOT_RECOGNIZED   0xFF\n");
    return 0;
  }
  if (status >= 0 && status < static_cast<int>(std::size(kTexts))) {
    rtos::shellPrintf("%s\n", kTexts[status]);
  } else {
    rtos::shellPrintf("UNKNOWN status\n");
  }
  // Counted on the unsigned side: the largest number typed at the shell wraps, as on the board.
  return static_cast<int>(static_cast<unsigned>(status) + 1u);
}

void serialCardConfigCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("setCard", "select the serial card the card commands act on: setCard card", &setCard, 1, "setCard card");
  shell.addFunction("getCard", "the selected serial card", &getCard);
#define RC_CARD_COMMAND(name, help, type)                                                               \
  shell.addFunction(#name, help, +[](type value) { return serialShellWait([=] { return name(value); }); })
  RC_CARD_COMMAND(serialCache, "the card's cache on (non-zero) or off", int);
  RC_CARD_COMMAND(serialStack, "the card's stack checking on or off", int);
  RC_CARD_COMMAND(serialPurgeApp, "purge the card's application files on or off", int);
  RC_CARD_COMMAND(serialPurgeProtocol, "purge the card's protocol files on or off", int);
  RC_CARD_COMMAND(serialDebug, "set the card's debug flags", unsigned);
  RC_CARD_COMMAND(serialIoChan, "set the card's I/O channel (0-10)", unsigned);
  RC_CARD_COMMAND(serialIoLevel, "set the card's I/O level (0-10)", unsigned);
  RC_CARD_COMMAND(serialDiag, "the card's serial port diagnostic on or off", int);
  RC_CARD_COMMAND(serialDirectoryBlock, "set the card's directory block (0-2)", unsigned);
  RC_CARD_COMMAND(serialWatchdog, "set the card's watchdog count", unsigned);
  RC_CARD_COMMAND(stopProtocol, "close a port of the card: stopProtocol port", int);
#undef RC_CARD_COMMAND
  shell.addFunction("serialConfigShow", "the card's configuration record",
                    +[] { return serialShellWait([] { return serialConfigShow(); }); });
  shell.addFunction(
      "serialLoad", "load and start the card's software: serialLoad \"application\", \"boot loader\"",
      +[](const char* application, const char* loader) {
        const std::string a = application ? application : "", l = loader ? loader : "";
        return serialShellWait([&] { return serialLoad({nullptr, 0, a.c_str()}, {nullptr, 0, l.c_str()}); });
      });
  shell.addFunction(
      "startProtocol",
      "open a port (0-7; other numbers all eight): startProtocol port, \"protocol\", rate, parity, stop, option 1, "
      "option 2, literal",
      +[](int port, const char* protocol, int rate, int parity, int stop, int option1, int option2, int literal) {
        const std::string name = protocol ? protocol : "";
        return serialShellWait([&] {
          return startProtocol(port, {nullptr, 0, name.c_str()}, rate, parity, stop, option1, option2, literal);
        });
      });
  shell.addFunction("sSetDefaults",
                    "a port's defaults: sSetDefaults port, \"protocol\", rate, parity, stop, option 1, option 2",
                    &sSetDefaults);
  shell.addFunction(
      "sGetDefaults", "whether a port has defaults (0) or not (-1): sGetDefaults port",
      +[](int port) { return sGetDefaults(port, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); });
  shell.addFunction("sShowDefaults", "the ports' defaults: sShowDefaults port (1-8; 0 all)", &sShowDefaults);
  shell.addFunction("transEnable", "enable the card's serial transmitters", &transEnable);
  shell.addFunction("transDisable", "disable the card's serial transmitters", &transDisable);
  shell.addFunction(
      "monitorMetrics", "per-port traffic once a second: monitorMetrics card, port, seconds",
      +[](int card, int port, int seconds) {
        return serialShellWait([=] { return monitorMetrics(card, port, seconds); });
      });
  shell.addFunction("decodeControlErrNo", "the text of a control error (0: the last one)", &decodeControlErrNo);
  shell.addFunction("decodeStatus", "the text of a card status code", &decodeStatus);
}

}  // namespace rc
