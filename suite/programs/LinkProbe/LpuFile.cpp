#include "suite/programs/LinkProbe/LpuFile.h"

#include <ctime>

#include "suite/programs/LinkProbe/ComponentCall.h"

namespace linkprobe {
namespace {

constexpr std::uint16_t kRead = 0x01, kWrite = 0x02, kAppend = 0x04, kCreate = 0x10, kMustExist = 0x20,
                        kShareRead = 0x40;

std::string Now(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

int CLpuFile::ErrorNumber(std::int32_t hr) {
  const auto u = static_cast<std::uint32_t>(hr);
  return (u & 0x80000000u) && ((u >> 16) & 0x1FFF) == 4 ? static_cast<int>(u & 0xFFFF) : -1;
}

CLpuFile::CLpuFile(suite::controls::FileAccessCtl access, const std::string& name, int options,
                   std::function<void(const ServerError&)> report)
    : access_(std::move(access)), report_(std::move(report)), window_([this](std::size_t n) { return Read(n); }) {
  const std::uint16_t mode = (options & kReadOnly) ? (kRead | kMustExist | kShareRead) : (kWrite | kAppend | kCreate);
  if (!access_) {
    errorCode_ = -1;
    return;
  }
  try {
    handle_ = access_.Open(name, mode, kLocation);
  } catch (const suite::clientkit::AutomationError& e) {
    errorCode_ = ErrorNumber(ComponentFailure(7014, e).result);
    return;
  }
  timeStamps_ = options & kTimeStamps;
  closed_ = false;
}

CLpuFile::~CLpuFile() {
  if (!closed_)
    Close();
}

void CLpuFile::Fail(const ServerError& e) {
  errorCode_ = ErrorNumber(e.result);
  report_(e);
}

std::optional<std::string> CLpuFile::Read(std::size_t n) {
  if (closed_)
    return std::nullopt;
  try {
    return access_.Read(handle_, n);
  } catch (const suite::clientkit::AutomationError& e) {
    Fail(ComponentFailure(7014, e));
    return std::nullopt;
  }
}

bool CLpuFile::ReadLine(std::string& line) {
  return !closed_ && window_.ReadLine(line);
}

void CLpuFile::Write(const std::string& text) {
  if (closed_)
    return;
  try {
    access_.Write(handle_, text);
  } catch (const suite::clientkit::AutomationError& e) {
    Fail(ComponentFailure(7014, e));
    throw LpuFileError();
  }
}

void CLpuFile::WriteComment(const std::string& text) {
  if (text.empty() || suspended_)
    return;
  Write(timeStamps_ ? Now("%H:%M:%S") + ", " + text + "\n" : "# " + text + "\n");
}

void CLpuFile::WriteLine(const std::string& text) {
  if (text.empty() || suspended_)
    return;
  Write(timeStamps_ ? Now("%H:%M:%S") + "," + Now("%B %d %Y") + "," + text + "\n" : text + "\n");
}

void CLpuFile::WriteText(const std::string& text) {
  if (text.empty() || suspended_)
    return;
  Write(text + "\n");
}

void CLpuFile::WriteNumbers(const std::vector<int>& numbers) {
  std::string line = timeStamps_ ? Now("%H:%M:%S") + "," : "";
  for (int n : numbers) line += std::to_string(n) + ",";
  if (line.empty())
    return;
  line.back() = '\n';
  Write(line);
}

void CLpuFile::Suspend(const std::string& reason) {
  suspended_ = true;
  const std::string why = reason.empty() ? "(No reason specified)" : reason;
  Write(timeStamps_ ? Now("%H:%M:%S") + ", LOG SUSPENDED " + why + "\n"
                    : "# LOG SUSPENDED AT " + Now("%H:%M:%S") + " " + why + "\n");
}

void CLpuFile::Resume() {
  suspended_ = false;
  Write(timeStamps_ ? Now("%H:%M:%S") + ", LOG RESUMED\n" : "# LOG RESUMED AT " + Now("%H:%M:%S") + "\n");
}

void CLpuFile::Close() {
  if (closed_)
    return;
  closed_ = true;
  suspended_ = false;
  try {
    access_.Close(handle_);
  } catch (const suite::clientkit::AutomationError& e) {
    Fail(ComponentFailure(7014, e));
  }
}

RemapTableOpener ServerRemapTables(suite::controls::FileAccessCtl& access,
                                   std::function<void(const ServerError&)> report) {
  return [&access, report = std::move(report)](const std::string& name) {
    auto file = std::make_shared<CLpuFile>(access, name, CLpuFile::kReadOnly, report);
    RemapTableFile table;
    table.errorCode = file->ErrorCode();
    table.nextLine = [file](std::string& line) { return file->ReadLine(line); };
    return table;
  };
}

}  // namespace linkprobe
