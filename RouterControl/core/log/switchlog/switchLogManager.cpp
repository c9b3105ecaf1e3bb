#include "RouterControl/core/log/switchlog/switchLogManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/files/logDirectory.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

SwitchLogManager* SwitchLogManager::Instance() {
  static SwitchLogManager* instance = new SwitchLogManager;  // never destroyed
  return instance;
}

SwitchLogManager::SwitchLogManager() {
  char prefix[128] = "/ata1/";
  if (bsp::bootfsIsAuxMounted()) bsp::bootfsAuxPathNameCopy(prefix);
  directory_ = std::string(prefix) + "SW_LOG/";
  baseName_ = directory_ + "SW_LOG";
  stateName_ = directory_ + "STATE";
  for (int i = 0; i < kFiles; ++i) state_.files[i].name = FileName(i);
  state_.revision = kRevision;
}

SwitchLogManager::~SwitchLogManager() {
  for (auto& file : state_.files)
    if (file.descriptor >= 0) ::close(file.descriptor);
}

void SwitchLogManager::SetOutput(std::FILE* console, std::FILE* errors) {
  console_ = console;
  errors_ = errors;
}

std::FILE* SwitchLogManager::Console() const { return console_ ? console_ : rtos::shellOutput(); }
std::FILE* SwitchLogManager::Errors() const { return errors_ ? errors_ : stderr; }

std::string SwitchLogManager::FileName(int index) const {
  char name[16];
  std::snprintf(name, sizeof name, ".%03d", index);
  return baseName_ + name;
}

SwitchLogState SwitchLogManager::State() const {
  rtos::LockGuard lock(mutex_);
  return state_;
}

std::uint32_t SwitchLogManager::BytesWritten() const {
  rtos::LockGuard lock(mutex_);
  return bytesWritten_;
}

bool SwitchLogManager::Stopped() const {
  rtos::LockGuard lock(mutex_);
  return stopped_;
}

int SwitchLogManager::Initialize() {
  rtos::LockGuard lock(mutex_);
  if (!bsp::bootfsIsAuxMounted()) {
    std::fprintf(Errors(), "Error: no disk for logging\n");
    return 0;
  }
  const bool reuse = ReadLogStatus() == 0 && state_.revision == kRevision;
  std::vector<std::string> names;
  for (const auto& file : state_.files) names.push_back(file.name);
  std::vector<bool> found;
  if (!LogDirectory(directory_, "Error: ", Errors()).Prepare(reuse, names, found)) {
    assertionFailed("switch log directory");
    return -1;
  }
  if (!reuse) {
    for (int i = 0; i < kFiles; ++i) state_.files[i] = {-1, FileName(i), 0, 0};
    found.assign(kFiles, false);
  }
  for (int i = 0; i < kFiles; ++i) {
    state_.files[i].descriptor = -1;
    if (!found[i]) {
      const int fd = CreateContiguousFile(state_.files[i].name, kFileBytes);
      if (fd >= 0) ::close(fd);
    }
  }
  if (!reuse) {
    const int fd = CreateContiguousFile(stateName_, SwitchLogState::kBytes);
    if (fd >= 0) ::close(fd);
    state_.revision = kRevision;
    state_.current = kFiles - 1;
  }
  bytesWritten_ = kFileBytes + 1;  // the first record opens the next file
  WriteLogStatus();
  return 0;
}

int SwitchLogManager::ReadLogStatus() {
  const int fd = RecordFile::Open(stateName_, O_RDONLY);
  if (fd < 0) {
    // A fresh board has no status yet: the logs are made without an error line.
    if (errno != ENOENT) RecordFile::Report(Errors(), "Error: Can't open status file \"%s\"\n", stateName_, errno);
    return -1;
  }
  std::uint8_t bytes[SwitchLogState::kBytes];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (n <= 0) {
    std::fprintf(Errors(), "Error: Can't read status from \"%s\"\n", stateName_.c_str());
    state_.current = 0;
    return -1;
  }
  state_ = SwitchLogState::Decode(bytes, static_cast<std::size_t>(n));
  if (state_.current >= kFiles) {
    state_.current = 0;
    state_.revision.clear();
  }
  // Only the log folder's own name for each index is taken; any other marks the status
  // invalid and the default names are used, so a damaged status never reaches a file outside
  // the folder nor names one that cannot be created.
  for (int i = 0; i < kFiles; ++i) {
    if (state_.files[i].name == FileName(i)) continue;
    std::fprintf(Errors(), "Error: status file names \"%s\" for switch log file %d; using the default names\n",
                 state_.files[i].name.c_str(), i);
    for (int j = 0; j < kFiles; ++j) state_.files[j].name = FileName(j);
    state_.revision.clear();
    break;
  }
  return 0;
}

void SwitchLogManager::WriteLogStatus() {
  if (!bsp::bootfsIsAuxMounted()) return;
  const int fd = RecordFile::Open(stateName_, O_WRONLY);
  const bool written = fd >= 0 && RecordFile::WriteAt(fd, state_.Encode(), 0);
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!written) {
    std::fprintf(Errors(), fd < 0 ? "Error: Can't open status file \"%s\"\n" : "Error: Can't save state in \"%s\"\n",
                 stateName_.c_str());
    RecordFile::PrintErrno(Errors(), error);
    assertionFailed("switch log status");
  }
}

int SwitchLogManager::CreateContiguousFile(const std::string& path, std::uint32_t size) {
  const int fd = RecordFile::CreateContiguous(path, size);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Error: Can't create file \"%s\"\n", path, errno);
    assertionFailed("switch log file");
  }
  return fd;
}

int SwitchLogManager::Log(std::span<const std::uint8_t> record) {
  const auto list = SwitchMessage::Decode(record);
  if (!list) return -1;
  rtos::LockGuard lock(mutex_);
  if (stopped_) return -1;
  if (!filterAll_) WriteToConsole(*list);
  return WriteToFile(record);
}

int SwitchLogManager::WriteToFile(std::span<const std::uint8_t> record) {
  if (!bsp::bootfsIsAuxMounted()) return -1;
  rtos::LockGuard lock(mutex_);
  if (bytesWritten_ + record.size() > kFileBytes) NextLogFile(RecordFile::Word(record.data() + 12));
  auto& file = state_.files[state_.current];
  const std::uint8_t marker[4] = {};
  const char* failure = nullptr;
  if (file.descriptor < 0) {
    failure = "Error: Can't open file \"%s\"\n";
  } else if (!RecordFile::WriteAt(file.descriptor, record, bytesWritten_)) {
    failure = "Error: Can't write to \"%s\"\n";
  } else if (!RecordFile::WriteAt(file.descriptor, marker, bytesWritten_ + record.size())) {
    failure = "Error: Can't write EOF to \"%s\"\n";
  }
  if (failure) {
    const int error = errno;
    std::fprintf(Errors(), failure, file.name.c_str());
    RecordFile::PrintErrno(Errors(), error);
    assertionFailed("switch log write");
    return -1;
  }
  bytesWritten_ += static_cast<std::uint32_t>(record.size());
  return 0;
}

void SwitchLogManager::CloseCurrent(std::uint32_t endSeconds) {
  auto& file = state_.files[state_.current];
  if (file.descriptor < 0) return;
  ::close(file.descriptor);
  file.descriptor = -1;
  file.endTime = endSeconds;
}

void SwitchLogManager::NextLogFile(std::uint32_t executeSeconds) {
  CloseCurrent(executeSeconds);
  bytesWritten_ = 0;
  state_.current = (state_.current + 1) % kFiles;
  auto& file = state_.files[state_.current];
  file.startTime = executeSeconds;
  file.endTime = 0;
  // Opened from its start without cutting: the end marker hides the older records.
  file.descriptor = RecordFile::Open(file.name, O_WRONLY);
  if (file.descriptor < 0) {
    RecordFile::Report(Errors(), "Error: Can't open file \"%s\"\n", file.name, errno);
    assertionFailed("switch log open");
  }
  WriteLogStatus();
}

int SwitchLogManager::ForceNextFile() {
  rtos::LockGuard lock(mutex_);
  if (!bsp::bootfsIsAuxMounted()) {
    std::fprintf(Errors(), "Error: no disk for logging\n");
    return -1;
  }
  NextLogFile(coreServices().videoTime().seconds);
  std::fprintf(Console(), "Changed switch log file to (%d) %s\n", static_cast<int>(state_.current),
               state_.files[state_.current].name.c_str());
  stopped_ = false;
  return 0;
}

int SwitchLogManager::Stop() {
  rtos::LockGuard lock(mutex_);
  bytesWritten_ = kFileBytes + 1;
  if (state_.files[state_.current].descriptor >= 0) {
    CloseCurrent(coreServices().videoTime().seconds);
    WriteLogStatus();
  }
  stopped_ = true;
  return 0;
}

void SwitchLogManager::ClearSwitchLogManagerRevision() {
  rtos::LockGuard lock(mutex_);
  state_.revision = "Revision information cleared";
  WriteLogStatus();
}

}  // namespace rc
