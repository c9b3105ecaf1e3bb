#include "suite/programs/LinkProbe/Logger.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "suite/programs/LinkProbe/Strings.h"

namespace linkprobe {
namespace {

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

CLogger::CLogger(std::string path, unsigned options) : fileName_(std::move(path)) {
  timeStamps_ = (options & kTimeStamps) != 0;
  if (options & kReadOnly)
    open("rb");
  else if (options & kAppend)
    open("r+b");
  else
    open("w+b");
  if (!(options & kReadOnly))
    std::fseek(file_, 0, SEEK_END);
}

CLogger::~CLogger() {
  if (!closed_) {
    try {
      Close();
    } catch (const LogFileError&) {
      // The closing line is lost; the file itself is closed below.
    }
  }
  if (file_)
    std::fclose(file_);
}

void CLogger::open(const char* mode) {
  file_ = std::fopen(fileName_.c_str(), mode);
  if (!file_)
    fail(errno);
  // Others may read the file while it is open here, but not write it: a writer takes the
  // lock; a second writer of the same file is refused.
  if (std::strcmp(mode, "rb") != 0 && ::flock(fileno(file_), LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    std::fclose(file_);
    file_ = nullptr;
    fail(e);
  }
}

void CLogger::fail(int error) {
  throw LogFileError(fileName_, static_cast<unsigned>(error), fileName_ + ": " + std::strerror(error));
}

void CLogger::write(const std::string& bytes) {
  if (!file_)
    fail(EBADF);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    fail(errno ? errno : EIO);
}

void CLogger::WriteComment(const std::string& text) {
  if (text.empty() || suspended_)
    return;
  write(timeStamps_ ? Now() + ", " + text + "\r\n" : std::string(1, commentChar_) + " " + text + "\r\n");
}

void CLogger::WriteLine(const std::string& text) {
  if (text.empty() || suspended_)
    return;
  write(timeStamps_ ? Now() + "," + text + "\r\n" : text + "\r\n");
}

void CLogger::WriteNumbers(const std::vector<int>& numbers) {
  std::string line = timeStamps_ ? Now() + "," : "";
  for (const int n : numbers) line += std::to_string(n) + ",";
  if (line.empty())
    return;
  line.back() = '\r';
  write(line + "\n");
}

void CLogger::Suspend(const std::string& reason) {
  suspended_ = true;
  const std::string why = reason.empty() ? "(No reason specified)" : reason;
  write(timeStamps_ ? Now() + ", LOG SUSPENDED " + why + "\r\n"
                    : std::string(1, commentChar_) + " LOG SUSPENDED AT " + Now() + " " + why + "\r\n");
  Flush();
  std::fclose(file_);
  file_ = nullptr;
}

void CLogger::Resume() {
  if (file_)
    std::fclose(file_);
  file_ = nullptr;
  open("r+b");
  std::fseek(file_, 0, SEEK_END);
  write(timeStamps_ ? Now() + ", LOG RESUMED\r\n" : std::string(1, commentChar_) + " LOG RESUMED AT " + Now() + "\r\n");
  suspended_ = false;
}

void CLogger::Flush() {
  if (file_ && std::fflush(file_) != 0)
    fail(errno ? errno : EIO);
}

bool CLogger::ReadString(std::string& line) {
  if (!file_)
    return false;
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n')
      break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return any;
}

void CLogger::Close() {
  std::FILE* f = file_;
  const bool open = f && !closed_ && !suspended_;
  closed_ = true;
  suspended_ = false;
  file_ = nullptr;
  if (!f)
    return;
  int error = 0;
  if (open && !NoClosingLine) {
    const std::string line = std::string(1, commentChar_) + " " + LoadString(ClosingTextId) + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size())
      error = errno ? errno : EIO;
  }
  if (std::fclose(f) != 0 && error == 0)
    error = errno ? errno : EIO;
  if (error)
    fail(error);
}

}  // namespace linkprobe
