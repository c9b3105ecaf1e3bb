#pragma once
// A line-oriented text file on the suite's file-access server, in the fixed PMap folder of
// its application-data area: lines read through a window of reads, and comment, plain,
// number and suspend lines written as the diagnostic log writes them. A failed open leaves
// only ErrorCode (the server's error number, or -1) and shows nothing; a failed read, write
// or close is reported through `report` (message 7014) and recorded in ErrorCode; a failed
// write also raises LpuFileError, which abandons the caller's operation.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "suite/clients/controls/filegate/FileAccessCtl.h"
#include "suite/programs/LinkProbe/RemapTable.h"
#include "suite/programs/LinkProbe/Servers.h"
#include "suite/programs/LinkProbe/Windows.h"

namespace linkprobe {

struct LpuFileError : std::runtime_error {
  LpuFileError() : std::runtime_error("a write to the file-access server failed") {}
};

class CLpuFile {
 public:
  static constexpr int kTimeStamps = 2, kReadOnly = 4;
  static constexpr std::uint16_t kLocation = 0x12;  // AppData/PMap
  // Opens the file through `access` (a copy sharing its component); an access without a
  // component leaves ErrorCode -1.
  CLpuFile(suite::controls::FileAccessCtl access, const std::string& name, int options,
           std::function<void(const ServerError&)> report);
  ~CLpuFile();
  CLpuFile(const CLpuFile&) = delete;
  CLpuFile& operator=(const CLpuFile&) = delete;

  int ErrorCode() const { return errorCode_; }
  bool ReadLine(std::string& line);
  void WriteComment(const std::string& text);
  void WriteLine(const std::string& text);
  void WriteText(const std::string& text);
  void WriteNumbers(const std::vector<int>& numbers);
  void Suspend(const std::string& reason);
  // Writes the resume line and clears Suspended.
  void Resume();
  void Flush() {}  // every write goes to the server at once
  void Close();
  bool Suspended() const { return suspended_; }
  bool Closed() const { return closed_; }

  // The error number of a failed result: the low 16 bits of an interface-facility failure,
  // -1 for any other.
  static int ErrorNumber(std::int32_t hr);

 private:
  std::optional<std::string> Read(std::size_t n);
  void Write(const std::string& text);
  void Fail(const ServerError& e);
  suite::controls::FileAccessCtl access_;
  std::function<void(const ServerError&)> report_;
  std::int32_t handle_ = 0;
  int errorCode_ = 0;
  bool timeStamps_ = false, suspended_ = false, closed_ = true;
  LineWindow window_;
};

// The remap window's way to its table files: each opened read-only on the file-access server,
// its lines read through the server's window of reads; a failed read is reported through
// `report`.
RemapTableOpener ServerRemapTables(suite::controls::FileAccessCtl& access,
                                   std::function<void(const ServerError&)> report);

}  // namespace linkprobe
