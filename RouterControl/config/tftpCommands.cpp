#include "RouterControl/config/tftpCommands.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "RouterControl/KX7000_BSP/bootfsLib.h"
#include "RouterControl/config/netInterface.h"
#include "RouterControl/core/boardFile.h"
#include "RouterControl/core/tftpClient.h"
#include "RouterControl/host/shell.h"

namespace rc {

namespace {

constexpr std::size_t kLocalNameChars = 80;

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// True when `target` is a disk's name alone, with or without its "/".
bool namesDeviceOnly(std::string_view target) {
  for (int i = 0; const char* disk = bsp::bootfsDiskName(i); ++i) {
    const std::size_t length = std::strlen(disk);
    if (target.size() >= length && strncasecmp(target.data(), disk, length) == 0 &&
        (target.size() == length || target.substr(length) == "/")) {
      return true;
    }
  }
  return false;
}

// The address text of a server name from the board's host table (names outside it are
// left to the transfer's own resolver).
std::string serverAddress(const char* server) {
  in_addr address{};
  if (!hostGetByName(server, address)) {
    return server;
  }
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

void usage(std::FILE* out, const char* command, const char* direction) {
  std::fprintf(out, "Usage: %s \"host file name\", \"TFTP server\", \"target file name\"\n", command);
  std::fprintf(out, "  e.g. %s \"/tftpboot/CONFIG.DAT\", \"192.168.1.10\", \"/ata0/CONFIG.DAT\"\n", command);
  std::fprintf(out, "       %s \"CONFIG.DAT\"\n", command);
  std::fprintf(out, "  With the host file name only, the file goes %s \"%s\" and the current device.\n", direction,
               kDefaultTftpServer);
}

}  // namespace

char* fullFileName(const char* hostFile, const char* target, char* buffer, std::size_t size) {
  if (!hostFile || !*hostFile || size == 0) {
    return nullptr;
  }
  std::string name;
  if (!target || !*target) {
    name = std::string(kCurrentDirectory) + std::string(baseName(hostFile));
  } else if (namesDeviceOnly(target)) {
    name = target;
    if (!name.ends_with('/')) {
      name += '/';
    }
    name += baseName(hostFile);
    name = name.substr(0, kLocalNameChars - 1);
  } else {
    name = target;
  }
  std::snprintf(buffer, size, "%s", name.c_str());
  return buffer;
}

int upload(const char* hostFile, const char* server, const char* target, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  char local[256];
  if (!fullFileName(hostFile, target, local, sizeof local)) {
    usage(out, "upload", "to");
    return 0;
  }
  server = server && *server ? server : kDefaultTftpServer;
  const auto file = boardFile(local);
  std::FILE* probe = file ? std::fopen(file->c_str(), "rb") : nullptr;
  if (!probe) {
    const int error = file ? errno : ENOENT;
    std::fprintf(out, "Unable to open file: %s\n", hostFile);
    printError(out, "open failed", error);
    return -1;
  }
  std::fclose(probe);
  TftpClient client(serverAddress(server));
  if (const int error = client.Put(*file, hostFile); error != 0) {
    std::fprintf(out, "tftpCopy %s to %s failed.\n", hostFile, server);
    std::fprintf(out, "upload: %s (%s)\n", std::strerror(error), client.LastError().c_str());
    return -1;
  }
  return 0;
}

int download(const char* hostFile, const char* server, const char* target, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  char local[256];
  if (!fullFileName(hostFile, target, local, sizeof local)) {
    usage(out, "download", "from");
    return 0;
  }
  server = server && *server ? server : kDefaultTftpServer;
  const auto file = boardFile(local);
  const std::filesystem::path partial = file ? std::filesystem::path(file->string() + ".part") : "";
  std::FILE* probe = file ? std::fopen(partial.c_str(), "wb") : nullptr;
  if (!probe) {
    const int error = file ? errno : ENOENT;
    std::fprintf(out, "Unable to create file: %s\n", hostFile);
    printError(out, "open failed", error);
    return -1;
  }
  std::fclose(probe);
  TftpClient client(serverAddress(server));
  std::error_code ignored;
  if (const int error = client.Get(hostFile, partial); error != 0) {
    std::filesystem::remove(partial, ignored);
    std::fprintf(out, "tftpCopy %s from %s failed.\n", hostFile, server);
    std::fprintf(out, "downLoad: %s (%s)\n", std::strerror(error), client.LastError().c_str());
    return -1;
  }
  std::error_code renamed;
  std::filesystem::rename(partial, *file, renamed);
  if (renamed) {
    std::filesystem::remove(partial, ignored);
    std::fprintf(out, "Unable to create file: %s\n", hostFile);
    printError(out, "open failed", renamed.value());
    return -1;
  }
  return 0;
}

void tftpCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addCommand("upload", "send a board file to the boot server by TFTP", [](rtos::ShellCall& call) {
    return upload(call.text(0), call.text(1), call.text(2), call.out());
  });
  shell.addCommand("download", "fetch a file from the boot server by TFTP", [](rtos::ShellCall& call) {
    return download(call.text(0), call.text(1), call.text(2), call.out());
  });
}

}  // namespace rc
