#include "RouterControl/core/net/tftpClient.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace rc {
namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::unique_ptr<CURL, CurlDeleter> NewHandle() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return std::unique_ptr<CURL, CurlDeleter>(curl_easy_init());
}

int ErrorNumber(CURLcode code) {
  switch (code) {
    case CURLE_TFTP_NOTFOUND:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return ENOENT;
    case CURLE_TFTP_PERM:
    case CURLE_REMOTE_ACCESS_DENIED:
      return EACCES;
    case CURLE_OPERATION_TIMEDOUT:
      return ETIMEDOUT;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_REMOTE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace

TftpClient::TftpClient(std::string server, int port) : server_(std::move(server)), port_(port) {}

std::string TftpClient::Url(const std::string& remote) const {
  // Every character of the name is escaped, so that a server path with backslashes,
  // blanks or a leading slash reaches the server as it was given.
  std::string url = "tftp://" + server_;
  if (port_ != 0) {
    url += ":" + std::to_string(port_);
  }
  url += "/";
  for (unsigned char c : remote) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    url += hex;
  }
  return url;
}

int TftpClient::Get(const std::string& remote, const std::filesystem::path& local) {
  lastError_.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(local.c_str(), "wb"));
  if (!file) {
    int error = errno;
    lastError_ = "cannot create " + local.string();
    return error;
  }
  return Transfer(remote, [&file](CURL* curl) { curl_easy_setopt(curl, CURLOPT_WRITEDATA, file.get()); },
                  [&file] { return std::fflush(file.get()) == 0; });
}

int TftpClient::Put(const std::filesystem::path& local, const std::string& remote) {
  lastError_.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(local.c_str(), "rb"));
  std::error_code ec;
  auto size = std::filesystem::file_size(local, ec);
  if (!file || ec) {
    int error = file ? ec.value() : errno;
    lastError_ = "cannot read " + local.string();
    return error;
  }
  return Transfer(
      remote,
      [&file, size](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
      },
      [] { return true; });
}

int TftpClient::Transfer(const std::string& remote, const std::function<void(void*)>& direction,
                         const std::function<bool()>& finish) {
  auto curl = NewHandle();
  if (!curl) {
    lastError_ = "no transfer handle";
    return ENOMEM;
  }
  char text[CURL_ERROR_SIZE] = "";
  std::string url = Url(remote);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, text);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTransferSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  direction(curl.get());
  CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_OK && !finish()) {
    code = CURLE_WRITE_ERROR;
  }
  if (code != CURLE_OK) {
    lastError_ = text[0] != '\0' ? text : curl_easy_strerror(code);
    return ErrorNumber(code);
  }
  return 0;
}

}  // namespace rc
