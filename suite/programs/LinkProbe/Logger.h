#pragma once
// A diagnostic log file: 8-bit text, each line ended by a carriage return and a line feed.
// Comment lines start with '#' and a blank; the closing line is the comment "LOG CLOSED".
// Opening or writing the file fails with LogFileError, which names the file and the cause
// (the system's error number), and abandons the write.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace linkprobe {

class LogFileError : public std::runtime_error {
 public:
  LogFileError(std::string file, unsigned cause, const std::string& what)
      : std::runtime_error(what), file_(std::move(file)), cause_(cause) {}
  const std::string& file() const { return file_; }
  unsigned cause() const { return cause_; }

 private:
  std::string file_;
  unsigned cause_;
};

class CLogger {
 public:
  enum Options : unsigned {
    kCreate = 0,      // create the file, or empty an existing one
    kAppend = 1,      // an existing file, read and write, writes appended
    kTimeStamps = 2,  // lines carry the time of writing
    kReadOnly = 4,    // an existing file, read only
  };

  CLogger(std::string path, unsigned options);
  ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  void WriteComment(const std::string& text);
  void WriteLine(const std::string& text);
  // Each number followed by a comma, the last comma a line end; nothing for none.
  void WriteNumbers(const std::vector<int>& numbers);
  void Suspend(const std::string& reason);
  // Reopens the file for appending and writes the resume line.
  void Resume();
  void Flush();
  // The next line without its line end; false at the end of the file.
  bool ReadString(std::string& line);
  void Close();

  const std::string& FileName() const { return fileName_; }
  bool Suspended() const { return suspended_; }
  bool Closed() const { return closed_; }

  bool NoClosingLine = false;
  int ClosingTextId = 1025;

 private:
  void open(const char* mode);
  void write(const std::string& bytes);
  [[noreturn]] void fail(int error);

  std::string fileName_;
  std::FILE* file_ = nullptr;
  char commentChar_ = '#';
  bool timeStamps_ = false;
  bool suspended_ = false;
  bool closed_ = false;
};

}  // namespace linkprobe
