#include "RouterControl/core/net/tftpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace rc {
namespace {

// The transfer library, loaded at the first transfer rather than linked into every program that
// may make one: it brings some thirty libraries with it, whose loading cost each start of such a
// program about 7 ms of processor time, and most starts never transfer a file. It stays loaded
// for the rest of the process.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) setopt = nullptr;
  decltype(&curl_easy_perform) perform = nullptr;
  decltype(&curl_easy_cleanup) cleanup = nullptr;
  decltype(&curl_easy_strerror) errorText = nullptr;
  std::string error;  // why it is not there; empty once loaded
};

// The library's name as its users are linked against it (the same for every release of its
// present interface).
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function == nullptr && error.empty()) {
    error = std::string("no ") + name + " in " + kLibraryName;
  }
  return function != nullptr;
}

const Curl& Library() {
  static const Curl curl = [] {
    Curl c;
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = ::dlerror();
      c.error = why != nullptr ? std::string(why) : std::string("cannot load ") + kLibraryName;
      return c;
    }
    bool found = Find(library, "curl_global_init", c.globalInit, c.error);
    found = Find(library, "curl_easy_init", c.easyInit, c.error) && found;
    found = Find(library, "curl_easy_setopt", c.setopt, c.error) && found;
    found = Find(library, "curl_easy_perform", c.perform, c.error) && found;
    found = Find(library, "curl_easy_cleanup", c.cleanup, c.error) && found;
    found = Find(library, "curl_easy_strerror", c.errorText, c.error) && found;
    if (found) {
      c.globalInit(CURL_GLOBAL_DEFAULT);
    }
    return c;
  }();
  return curl;
}

struct CurlDeleter {
  void operator()(CURL* c) const { Library().cleanup(c); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::unique_ptr<CURL, CurlDeleter> NewHandle() {
  return std::unique_ptr<CURL, CurlDeleter>(Library().easyInit());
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
  return Transfer(
      remote, [&file](CURL* curl) { Library().setopt(curl, CURLOPT_WRITEDATA, file.get()); },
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
        const Curl& library = Library();
        library.setopt(curl, CURLOPT_UPLOAD, 1L);
        library.setopt(curl, CURLOPT_READDATA, file.get());
        library.setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
      },
      [] { return true; });
}

int TftpClient::Transfer(const std::string& remote, const std::function<void(void*)>& direction,
                         const std::function<bool()>& finish) {
  const Curl& library = Library();
  if (!library.error.empty()) {
    lastError_ = "cannot load the transfer library: " + library.error;
    return EIO;
  }
  auto curl = NewHandle();
  if (!curl) {
    lastError_ = "no transfer handle";
    return ENOMEM;
  }
  char text[CURL_ERROR_SIZE] = "";
  std::string url = Url(remote);
  library.setopt(curl.get(), CURLOPT_URL, url.c_str());
  library.setopt(curl.get(), CURLOPT_ERRORBUFFER, text);
  library.setopt(curl.get(), CURLOPT_TIMEOUT, kTransferSeconds);
  library.setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  direction(curl.get());
  CURLcode code = library.perform(curl.get());
  if (code == CURLE_OK && !finish()) {
    code = CURLE_WRITE_ERROR;
  }
  if (code != CURLE_OK) {
    lastError_ = text[0] != '\0' ? text : library.errorText(code);
    return ErrorNumber(code);
  }
  return 0;
}

}  // namespace rc
