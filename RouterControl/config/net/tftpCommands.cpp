#include "RouterControl/config/net/tftpCommands.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/net/netInterface.h"
#include "RouterControl/core/net/tftpClient.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/host/shell/shell.h"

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

namespace {

// One transfer's local file and server. `local` is empty after the usage text was printed.
struct Transfer {
  std::optional<std::filesystem::path> local;
  const char* server = kDefaultTftpServer;
  bool usage = false;
};

Transfer prepare(const char* command, const char* direction, const char* hostFile, const char* server,
                 const char* target, std::FILE* out) {
  Transfer transfer;
  char local[256];
  if (!fullFileName(hostFile, target, local, sizeof local)) {
    usage(out, command, direction);
    transfer.usage = true;
    return transfer;
  }
  transfer.server = server && *server ? server : kDefaultTftpServer;
  transfer.local = boardFile(local);
  return transfer;
}

// Opens `path` (none: the name reaches no board disk) to see that it can be used.
bool usable(const std::optional<std::filesystem::path>& path, const char* mode, const char* text, const char* hostFile,
            std::FILE* out) {
  std::FILE* probe = path ? std::fopen(path->c_str(), mode) : nullptr;
  if (!probe) {
    const int error = path ? errno : ENOENT;
    std::fprintf(out, text, hostFile);
    printError(out, "open failed", error);
    return false;
  }
  std::fclose(probe);
  return true;
}

}  // namespace

int upload(const char* hostFile, const char* server, const char* target, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  const Transfer transfer = prepare("upload", "to", hostFile, server, target, out);
  if (transfer.usage) {
    return 0;
  }
  if (!usable(transfer.local, "rb", "Unable to open file: %s\n", hostFile, out)) {
    return -1;
  }
  TftpClient client(serverAddress(transfer.server));
  if (const int error = client.Put(*transfer.local, hostFile); error != 0) {
    std::fprintf(out, "tftpCopy %s to %s failed.\n", hostFile, transfer.server);
    std::fprintf(out, "upload: %s (%s)\n", std::strerror(error), client.LastError().c_str());
    return -1;
  }
  return 0;
}

int download(const char* hostFile, const char* server, const char* target, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  const Transfer transfer = prepare("download", "from", hostFile, server, target, out);
  if (transfer.usage) {
    return 0;
  }
  std::optional<std::filesystem::path> partial;
  if (transfer.local) {
    partial = transfer.local->string() + ".part";
  }
  if (!usable(partial, "wb", "Unable to create file: %s\n", hostFile, out)) {
    return -1;
  }
  TftpClient client(serverAddress(transfer.server));
  std::error_code ignored;
  if (const int error = client.Get(hostFile, *partial); error != 0) {
    std::filesystem::remove(*partial, ignored);
    std::fprintf(out, "tftpCopy %s from %s failed.\n", hostFile, transfer.server);
    std::fprintf(out, "downLoad: %s (%s)\n", std::strerror(error), client.LastError().c_str());
    return -1;
  }
  std::error_code renamed;
  std::filesystem::rename(*partial, *transfer.local, renamed);
  if (renamed) {
    std::filesystem::remove(*partial, ignored);
    std::fprintf(out, "Unable to create file: %s\n", hostFile);
    printError(out, "open failed", renamed.value());
    return -1;
  }
  return 0;
}

void tftpCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addCommand("upload", "send a board file to the boot server by TFTP",
                   [](rtos::ShellCall& call) { return upload(call.text(0), call.text(1), call.text(2), call.out()); });
  shell.addCommand("download", "fetch a file from the boot server by TFTP", [](rtos::ShellCall& call) {
    return download(call.text(0), call.text(1), call.text(2), call.out());
  });
}

}  // namespace rc
