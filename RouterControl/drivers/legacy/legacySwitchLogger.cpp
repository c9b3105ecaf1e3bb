#include "RouterControl/drivers/legacy/legacySwitchLogger.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "formats/legacyMessages.h"

namespace rc {

namespace {

constexpr struct {
  std::uint16_t code;
  const char* text;
} kResponses[] = {{0, "OK"},         {1, "Illegal"},   {2, "Tra_Rdy"},    {3, "TIMEOUT"},     {4, "Invalid"},
                  {5, "NotAssign"},  {6, "On Air"},    {7, "Locked"},     {8, "Exclude"},     {9, "Password"},
                  {11, "Follow"},    {12, "Mem Fail"}, {13, "No Conn"},   {18, "Not For Me"}, {19, "Protected"},
                  {22, "U_Confirm"}, {24, "Chop"},     {25, "Path Full"}, {26, "Reserved"},   {0xFFFE, "Standby"},
                  {0xFFFF, "UNDEF"}};

constexpr std::uint16_t kStandbyResponse = 0xFFFE;
constexpr std::uint16_t kMcsFirst = 64000, kMcsLast = 64255;

std::uint8_t toBcd(int v) {
  return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}
int fromBcd(std::uint32_t v) {
  return static_cast<int>(((v >> 4) & 0xF) * 10 + (v & 0xF));
}

void appendf(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& text, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

}  // namespace

LegacySwitchLogger::LegacySwitchLogger() {
  BoardConfig& config = BoardConfig::Instance();
  cpSpec = config.GetSwitcherCpSpecImage();
  outputs = config.GetSwitcherOutputImage();
  inputs = config.GetSwitcherInputImage();
  description = config.GetSwitcherDescriptionImage();
}

void LegacySwitchLogger::LogSwitch(const std::uint8_t* body, bool /*received*/) {
  using namespace formats::legacy;
  const std::uint16_t count = std::min<std::uint16_t>(formats::readBigEndian16(body + 6), kMaxSwitchEntries);
  const bool active = bsp::kx7000IsActiveBoard();
  const std::time_t now = rtos::BoardClock::seconds();
  const std::tm local = LocalTime::Broken(now);  // the board's zone, not the host's
  const std::uint32_t date = (static_cast<std::uint32_t>(local.tm_year & 0xFFF) << 16) |
                             (static_cast<std::uint32_t>(local.tm_mon) << 8) |
                             static_cast<std::uint32_t>(local.tm_mday);
  const std::uint32_t time = bsp::syncIsTimecodeValid() != 0 ? bsp::timecodeRead()
                                                             : (std::uint32_t{toBcd(local.tm_hour)} << 24) |
                                                                   (std::uint32_t{toBcd(local.tm_min)} << 16) |
                                                                   (std::uint32_t{toBcd(local.tm_sec)} << 8);
  std::lock_guard lock(mutex);
  for (std::uint16_t i = 0; i < count; ++i) {
    const SwitchEntry e = SwitchEntry::decode(body + kHeaderSize + i * kSwitchEntrySize);
    ring[writePos] = {e.input, e.output, e.level, date, time, e.panel, active ? e.response : kStandbyResponse};
    writePos = static_cast<std::uint16_t>((writePos + 1) % kRing);
    if (writePos == oldestPos)
      oldestPos = static_cast<std::uint16_t>((oldestPos + 1) % kRing);
  }
}

void LegacySwitchLogger::Clear() {
  std::lock_guard lock(mutex);
  writePos = oldestPos = 0;
}

std::vector<SwitchLogEntry> LegacySwitchLogger::Snapshot() const {
  std::lock_guard lock(mutex);
  std::vector<SwitchLogEntry> records;
  for (int i = oldestPos; i != writePos; i = (i + 1) % kRing) records.push_back(ring[i]);
  return records;
}

const char* LegacySwitchLogger::ConvertResponseCode(std::uint16_t code) {
  for (const auto& r : kResponses) {
    if (r.code == code)
      return r.text;
  }
  return kResponses[std::size(kResponses) - 1].text;
}

int LegacySwitchLogger::ValidateName(const char* name, std::string& filter, std::FILE* out) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) > 8) {
    std::fputs("\nInvalid Name\n", out);
    return -1;
  }
  filter = name;
  return 0;
}

std::optional<std::uint32_t> LegacySwitchLogger::GetTime(const std::function<bool(std::string&)>& readLine,
                                                         std::FILE* out) {
  auto ask = [&](const char* prompt, int most, int& value) {
    for (;;) {
      std::fputs(prompt, out);
      std::fflush(out);
      std::string line;
      if (!readLine || !readLine(line) || line.find_first_not_of(" \t\r") == std::string::npos)
        return false;
      if (std::sscanf(line.c_str(), "%d", &value) == 1 && value >= 0 && value <= most)
        return true;
    }
  };
  int h = 0, m = 0, s = 0;
  if (!ask("Enter Hours (0 - 23) : ", 23, h) || !ask("Enter Minutes (0 - 59) : ", 59, m) ||
      !ask("Enter Seconds (0 - 59) : ", 59, s)) {
    return std::nullopt;
  }
  return (std::uint32_t{toBcd(h)} << 24) | (std::uint32_t{toBcd(m)} << 16) | (std::uint32_t{toBcd(s)} << 8);
}

std::string LegacySwitchLogger::DeviceName(std::uint16_t device) const {
  char name[32] = {};
  if (cpSpec != nullptr && device < cpSpec->GetCurCpCount()) {
    cpSpec->GetLogicalCpName(device, name);
  } else if (device >= kMcsFirst && device <= kMcsLast) {
    std::snprintf(name, sizeof name, "MCS %02d  ", device - kMcsFirst);
  } else if (device == 0x1FFF) {
    std::strcpy(name, "Path Cp ");
  } else if (device == 0xF400) {
    std::strcpy(name, "SWES Cp ");
  } else if (device == 0xF600) {
    std::strcpy(name, "ASCII Cp");
  }
  return name;
}

bool LegacySwitchLogger::Passes(const Filter& filter, const SwitchLogEntry& r) const {
  switch (filter.mode) {
    case DISPLAY_ALL:
      return true;
    case DISPLAY_BY_DEVICE: {
      const std::string name = DeviceName(r.device);
      return !name.empty() && name.compare(0, filter.name.size(), filter.name) == 0;
    }
    case DISPLAY_BY_TIME:
      return r.time >= filter.start && r.time <= filter.stop;
    case DISPLAY_BY_OUTPUT_NAME: {
      char name[32] = {};
      if (outputs != nullptr)
        outputs->GetLogicalOutputName(r.output, name);
      return std::strncmp(name, filter.name.c_str(), filter.name.size()) == 0;
    }
  }
  return false;
}

std::string LegacySwitchLogger::Render(const Filter& filter, const std::vector<SwitchLogEntry>& records) const {
  std::string text =
      "\nInput    Output   Switcher Level    Device   Time H:M:S:F Date       Response\n"
      "-------------------------------------------------------------------------------\n";
  for (const SwitchLogEntry& r : records) {
    if (!Passes(filter, r))
      continue;
    char in[32] = {}, out[32] = {}, sw[32] = {}, lv[32] = {}, cp[32] = {};
    if (inputs != nullptr)
      inputs->GetLogicalInputName(r.input, in);
    if (outputs != nullptr)
      outputs->GetLogicalOutputName(r.output, out);
    if (description != nullptr) {
      description->GetSwitcherName(r.level, sw);
      description->GetLevelName(r.level, lv);
    }
    if (cpSpec != nullptr)
      cpSpec->GetLogicalCpName(r.device, cp);
    appendf(text, "%s %s %s %s", in, out, sw, lv);
    if (cp[0] != '\0')
      appendf(text, " %s", cp);
    else
      appendf(text, " %04x    ", r.device);
    appendf(text, " %02d:%02d:%02d:%02d", fromBcd(r.time >> 24), fromBcd(r.time >> 16), fromBcd(r.time >> 8),
            fromBcd(r.time));
    appendf(text, "  %d/%d/%d ", ((r.date >> 8) & 0xFF) + 1, r.date & 0xFF, ((r.date >> 16) & 0xFFF) + 1900);
    appendf(text, " %s\n", ConvertResponseCode(r.response));
  }
  return text + "\n";
}

int LegacySwitchLogger::StartDisplay(Filter filter, std::FILE* out) {
  std::vector<SwitchLogEntry> records = Snapshot();
  rtos::SEM_ID done = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  // The display prints to the stream of the session that asked for it, so that session waits
  // until it is printed.
  const rtos::TASK_ID task = rtos::taskSpawn("tLogDisplay", 255, 0, 2048, [&, filter = std::move(filter)] {
    const std::string text = Render(filter, records);
    std::fputs(text.c_str(), out);
    std::fflush(out);
    rtos::semGive(done);
  });
  if (task == 0) {
    std::fputs("\nError in swxp log taskSpawn\n", out);
  } else {
    rtos::semTake(done, rtos::WAIT_FOREVER);
  }
  rtos::semDelete(done);
  return 0;
}

int LegacySwitchLogger::DisplayAll(std::FILE* out) {
  return StartDisplay(Filter{DISPLAY_ALL, 0, 0, {}}, out);
}

int LegacySwitchLogger::DisplayByDevice(const char* name, std::FILE* out) {
  Filter filter{DISPLAY_BY_DEVICE, 0, 0, {}};
  if (ValidateName(name, filter.name, out) != 0)
    return -1;
  StartDisplay(std::move(filter), out);
  return 0;
}

int LegacySwitchLogger::DisplayByOutputName(const char* name, std::FILE* out) {
  Filter filter{DISPLAY_BY_OUTPUT_NAME, 0, 0, {}};
  if (ValidateName(name, filter.name, out) != 0)
    return -1;
  StartDisplay(std::move(filter), out);
  return 0;
}

int LegacySwitchLogger::DisplayByTime(const std::function<bool(std::string&)>& readLine, std::FILE* out) {
  Filter filter{DISPLAY_BY_TIME, 0, 0, {}};
  std::fputs("\nEnter start Time\n", out);
  const auto start = GetTime(readLine, out);
  if (!start)
    return -1;
  std::fputs("\nEnter stop Time\n", out);
  const auto stop = GetTime(readLine, out);
  if (!stop)
    return -1;
  filter.start = *start;
  filter.stop = *stop;
  StartDisplay(filter, out);
  std::fprintf(out, "\nstart time = 0x%lx", static_cast<unsigned long>(*start));
  std::fprintf(out, "\nstop time = 0x%lx\n", static_cast<unsigned long>(*stop));
  return 0;
}

}  // namespace rc
