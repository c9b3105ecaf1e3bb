#pragma once
// TFTP transfers in octet mode with one server: fetch a remote file into a local
// file, or send a local file to the server. The board's downloads of code,
// configuration and set archives and the maintenance commands use it.
//
// One object per transfer site; not shared between tasks.

#include <filesystem>
#include <functional>
#include <string>

namespace rc {

class TftpClient {
 public:
  // `server` is a dotted address or a host name; `port` 0 means the standard port 69.
  explicit TftpClient(std::string server, int port = 0);

  // Fetches `remote` into `local` (created or truncated). 0, or an error number
  // (ENOENT no such remote file, EACCES refused, ETIMEDOUT no answer, EIO otherwise);
  // LastError then holds the transfer's own text.
  int Get(const std::string& remote, const std::filesystem::path& local);
  // Sends `local` to the server as `remote`. 0 or an error number as for Get.
  int Put(const std::filesystem::path& local, const std::string& remote);

  const std::string& LastError() const { return lastError_; }

  // Seconds a whole transfer may take before it is given up.
  static constexpr long kTransferSeconds = 20;

 private:
  std::string Url(const std::string& remote) const;
  // Runs one transfer; `direction` sets the handle up for a get or a put, `finish` says
  // whether the local side completed. 0 or an error number.
  int Transfer(const std::string& remote, const std::function<void(void*)>& direction,
               const std::function<bool()>& finish);

  std::string server_;
  int port_;
  std::string lastError_;
};

}  // namespace rc
