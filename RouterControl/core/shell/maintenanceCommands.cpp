#include "RouterControl/core/shell/maintenanceCommands.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "RouterControl/core/log/dataLogger.h"
#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/core/shell/copyboot.h"
#include "RouterControl/core/shell/date.h"
#include "RouterControl/core/shell/dir.h"
#include "RouterControl/core/shell/dump.h"
#include "RouterControl/core/shell/kx7000Help.h"
#include "RouterControl/core/shell/more.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr std::int64_t kMaxMemoryDump = 1 << 20;

MaintenanceConsole consoleOf(const rtos::ShellCall& call) {
  return {call.out(), [&call](std::string& line) { return call.readLine(line); }};
}

// Memory named by an operator is copied through the kernel first, so an address that is
// not mapped is an error, not a crash.
int memoryDump(rtos::ShellCall& call) {
  const auto address = static_cast<std::uintptr_t>(call.number(0));
  const std::int64_t length = call.number(1);
  if (length < 0 || length > kMaxMemoryDump) {
    std::fprintf(call.out(), "Error: Can't dump %lld bytes\n", static_cast<long long>(length));
    return -1;
  }
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(length));
  iovec local{copy.data(), copy.size()};
  iovec remote{reinterpret_cast<void*>(address), copy.size()};
  if (length > 0 && process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != length) {
    const int error = errno;
    std::fprintf(call.out(), "Error: Can't read memory at 0x%lx\n", static_cast<unsigned long>(address));
    printErrnoLine(call.out(), error);
    return -1;
  }
  return bdump(copy.data(), static_cast<int>(length), call.text(2), static_cast<int>(call.number(3)), call.out());
}

std::vector<std::string> textArguments(const rtos::ShellCall& call) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < call.count(); ++i) {
    if (const char* text = call.text(i)) {
      texts.emplace_back(text);
    }
  }
  return texts;
}

}  // namespace

void maintenanceCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addCommand("bdump", "dump memory: address, length, label, offset", &memoryDump);
  shell.addCommand("fdump", "dump a file: name, size, offset", [](rtos::ShellCall& call) {
    return fdump(call.text(0), static_cast<int>(call.number(1)), static_cast<int>(call.number(2)), call.out());
  });
  shell.addCommand("dir", "list a directory", [](rtos::ShellCall& call) { return dir(call.text(0), call.out()); });
  shell.addCommand("hdFormat", "reinitialize the auxiliary disk",
                   [](rtos::ShellCall& call) { return hdFormat(call.text(0), call.out()); });
  shell.addCommand("dump", "dump a file in hex: input, output",
                   [](rtos::ShellCall& call) { return dump(call.text(0), call.text(1), consoleOf(call)); });
  shell.addCommand("more", "page text files",
                   [](rtos::ShellCall& call) { return more(textArguments(call), consoleOf(call)); });
  shell.addCommand("date", "show or set the board clock", [](rtos::ShellCall& call) { return date(call); });
  shell.addCommand("clockShow", "show the battery clock", [](rtos::ShellCall& call) { return clockShow(call.out()); });
  shell.addCommand("clockSet", "set the battery clock", [](rtos::ShellCall& call) { return clockSet(call); });
  shell.addCommand("copyboot", "install a boot image",
                   [](rtos::ShellCall& call) { return copyboot(call.text(0), call.text(1), call.out()); });
  shell.addCommand("kx7000Help", "help on the board's commands",
                   [](rtos::ShellCall& call) { return kx7000Help(call.text(0), call.out()); });
  shell.addFunction("startDataLogger", "open a data log on the auxiliary disk", &startDataLogger);
  shell.addFunction("stopDataLogger", "close the data log", &stopDataLogger);
  shell.addVariable("tcpWorkTaskLimit", &tcpWorkTaskLimit);
}

}  // namespace rc
