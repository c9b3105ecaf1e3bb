#include "RouterControl/core/log/dataLogger.h"

#include <cerrno>
#include <ctime>
#include <string>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/disks/disks.h"

namespace rc {

namespace {

DataLogger* theDataLogger = nullptr;

// "YYYYmmdd.HHMMSS" of a video time.
std::string stampText(const VideoStamp& stamp) { return LocalTime::Format("%Y%m%d.%H%M%S", stamp.seconds); }

}  // namespace

DataLogger& DataLogger::Instance() {
  if (!theDataLogger) {
    theDataLogger = new DataLogger;
  }
  return *theDataLogger;
}

DataLogger::DataLogger() {
  for (int i = 0; i < kColumns; ++i) {
    std::snprintf(columns_[i], sizeof columns_[i], "Column %d", i + 1);
  }
}

DataLogger::~DataLogger() {
  assertionFailed("0");
}

int DataLogger::WriteLine(int written) {
  if (written < 0) {
    const int error = errno;
    std::fprintf(stderr, "Error: Can't write to \"%s\"\n", fileName_);
    printErrnoLine(stderr, error);
    return -1;
  }
  return 0;
}

int DataLogger::OpenLog(const char* name, const char* const columns[kColumns]) {
  if (file_ || !name) {
    return -1;
  }
  for (int i = 0; columns && i < kColumns; ++i) {
    if (columns[i]) {
      std::snprintf(columns_[i], sizeof columns_[i], "%s", columns[i]);
    }
  }
  char aux[256] = {};
  bsp::bootfsAuxPathNameCopy(aux);
  std::snprintf(fileName_, sizeof fileName_, "%s%s", aux, name);
  const auto host = rtos::Disks::resolve(fileName_);
  file_ = host ? std::fopen(host->c_str(), "w") : nullptr;
  if (!file_) {
    const int error = host ? errno : ENOENT;
    std::fprintf(stderr, "Error: Can't create debug log file \"%s\"\n", fileName_);
    printErrnoLine(stderr, error);
    return -1;
  }
  if (WriteLine(std::fprintf(file_, "Time Frame   %s  %s  %s  %s  %s  %s\n", columns_[0], columns_[1], columns_[2],
                             columns_[3], columns_[4], columns_[5])) != 0) {
    return -1;
  }
  const VideoStamp now = coreServices().videoTime();
  return WriteLine(std::fprintf(file_, "%s   %u  Start\n", stampText(now).c_str(), now.frame));
}

template <typename T>
int DataLogger::Row(const char* format, const T (&values)[kColumns]) {
  if (!file_) {
    return -1;
  }
  const VideoStamp now = coreServices().videoTime();
  return WriteLine(std::fprintf(file_, format, static_cast<unsigned long>(now.seconds), now.frame, values[0], values[1],
                                values[2], values[3], values[4], values[5]));
}

int DataLogger::Log(std::int32_t v1, std::int32_t v2, std::int32_t v3, std::int32_t v4, std::int32_t v5,
                    std::int32_t v6) {
  const std::int32_t values[kColumns] = {v1, v2, v3, v4, v5, v6};
  return Row("%lu  %u  %d  %d  %d  %d  %d  %d\n", values);
}

int DataLogger::Log(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4, std::uint32_t v5,
                    std::uint32_t v6) {
  const std::uint32_t values[kColumns] = {v1, v2, v3, v4, v5, v6};
  return Row("%lu  %u  %u  %u  %u  %u  %u  %u\n", values);
}

int DataLogger::Log(DataType type) {
  const std::uint32_t* v = pending;
  const int result = type == SIGNED ? Log(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                                          static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]),
                                          static_cast<std::int32_t>(v[4]), static_cast<std::int32_t>(v[5]))
                                    : Log(v[0], v[1], v[2], v[3], v[4], v[5]);
  for (auto& value : pending) {
    value = 0;
  }
  return result;
}

int DataLogger::CloseLog() {
  if (!file_) {
    return -1;
  }
  const VideoStamp now = coreServices().videoTime();
  int result = WriteLine(std::fprintf(file_, "%s   %u  End\n", stampText(now).c_str(), now.frame));
  if (std::fclose(file_) != 0) {
    const int error = errno;
    std::fprintf(stderr, "Error: Can't close debug log file \"%s\"\n", fileName_);
    printErrnoLine(stderr, error);
    result = -1;
  }
  file_ = nullptr;
  return result;
}

int startDataLogger(const char* name) {
  return name ? DataLogger::Instance().OpenLog(name) : -1;
}

int stopDataLogger() {
  return DataLogger::Instance().CloseLog();
}

}  // namespace rc
