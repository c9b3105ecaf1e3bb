// filexferserver: the file-transfer server. Started by the component layer it serves the
// installation's active set to its boards by TFTP and takes their armed uploads; started
// by hand with --serve it serves a folder without an installation.
#include <arpa/inet.h>
#include <kj/async-unix.h>
#include <signal.h>

#include <cstring>
#include <iostream>

#include "platform/sys/NameLookup.h"
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/FileXferServer/FileXferComponent.h"

namespace {

constexpr const char* kUsage =
    "usage: filexferserver [-RegServer | -UnregServer | -Embedding]\n"
    "       filexferserver --serve DIR [--read-folder NAME] [--write-folder NAME] [--allow ADDRESS...] [--port N]\n"
    "Started by a client (-Embedding) it serves the installation by TFTP: reads of active/ by\n"
    "the active set's boards, armed uploads into logdata/ (port: setting FileXfer\\Port, 69).\n"
    "With --serve it serves DIR: reads of files directly in the read folder (default boot),\n"
    "by the addresses given with --allow (every address when none is given); with\n"
    "--write-folder, those addresses may upload the boards' set archives _active.zip and\n"
    "_prev.zip into it. Each transfer is printed. SIGTERM or SIGINT ends it.\n";

// Prints each transfer's events.
struct PrintedEvents final : suite::filexfer::TftpEvents {
  static std::string Dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
  }
  void Started(std::uint32_t client, std::uint16_t transfer, const std::string& path, std::uint32_t size,
               bool write) override {
    std::cout << "transfer " << transfer << " " << (write ? "write" : "read") << " " << path << " by " << Dotted(client)
              << " (" << size << " bytes)" << std::endl;
  }
  void Progress(std::uint32_t, std::uint16_t, std::uint32_t, std::uint32_t) override {}
  void Status(std::uint32_t client, std::uint16_t transfer, std::uint16_t status, std::uint32_t timeouts,
              const std::string& text) override {
    std::cout << "transfer " << transfer << " by " << Dotted(client)
              << (status == 2   ? " succeeded"
                  : status == 4 ? " timed out once"
                                : " failed: " + text)
              << " (" << timeouts << " time-outs)" << std::endl;
  }
};

int Serve(const std::vector<std::string>& args) {
  std::string dir, readFolder = "boot", writeFolder;
  std::vector<std::uint32_t> allowed;
  std::uint16_t port = 69;
  const auto usage = [](const std::string& text) {
    std::cerr << "filexferserver: " << text << "\n" << kUsage;
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--serve" || a == "--read-folder" || a == "--write-folder" || a == "--port") {
      if (!hasValue)
        return usage(a + " needs a value");
      const auto& v = args[++i];
      if (a == "--serve") {
        dir = v;
      } else if (a == "--port") {
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < 1 || n > 65535)
          return usage("--port takes a port number, not \"" + v + "\"");
        port = static_cast<std::uint16_t>(n);
      } else {
        if (!platform::sys::isPlainName(v))
          return usage(a + " takes a plain folder name, not \"" + v + "\"");
        (a == "--read-folder" ? readFolder : writeFolder) = v;
      }
    } else if (a == "--allow") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        in_addr addr{};
        if (::inet_pton(AF_INET, args[i + 1].c_str(), &addr) != 1)
          return usage("--allow takes IPv4 addresses, not \"" + args[i + 1] + "\"");
        allowed.push_back(ntohl(addr.s_addr));
        ++i;
      }
    } else {
      return usage("unknown argument " + a);
    }
  }
  if (dir.empty() || !std::filesystem::is_directory(dir))
    return usage("--serve needs an existing folder");

  suite::filexfer::TftpRules rules;
  rules.root = dir;
  rules.readFolder = readFolder;
  rules.writeFolder = writeFolder;
  const auto isAllowed = [allowed](std::uint32_t client) {
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), client) != allowed.end();
  };
  rules.mayRead = isAllowed;
  rules.mayWrite = [isAllowed](std::uint32_t client, const std::string& name) {
    return isAllowed(client) && (platform::sys::equalsIgnoringCase(name, "_active.zip") ||
                                 platform::sys::equalsIgnoringCase(name, "_prev.zip"));
  };
  kj::UnixEventPort::captureSignal(SIGTERM);
  kj::UnixEventPort::captureSignal(SIGINT);
  auto io = kj::setupAsyncIo();
  PrintedEvents events;
  std::unique_ptr<suite::filexfer::TftpServer> server;
  try {
    server = std::make_unique<suite::filexfer::TftpServer>(
        io, suite::filexfer::TftpServer::Options{0, port}, std::move(rules), events,
        [](const std::string& text) { std::cerr << "filexferserver: " << text << std::endl; });
  } catch (const std::exception& e) {
    std::cerr << "filexferserver: " << e.what() << "\n";
    return 1;
  }
  std::cout << "filexferserver: serving " << dir << " on port " << server->port() << std::endl;
  auto term = io.unixEventPort.onSignal(SIGTERM).ignoreResult();
  auto interrupt = io.unixEventPort.onSignal(SIGINT).ignoreResult();
  term.exclusiveJoin(kj::mv(interrupt)).wait(io.waitScope);
  server.reset();
  std::cout << "filexferserver: stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--serve")
      return Serve(args);
  }
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane TFTP Server",
      {ConsoleFactory(suite::ids::kTftpConsole.capitals(), "TKSConsoleComponent:FileXferServer",
                      "TKSConsoleComponent.FileXferServer.1", "TKSConsoleComponent.FileXferServer"),
       Factory<suite::filexfer::FileXferComponent>({suite::ids::kTftpServer.capitals(),
                                                    "Corvane TFTP Server",
                                                    "Corvane.TFTP.Server.1",
                                                    "Corvane.TFTP.Server",
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::filexfer::FileXferComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
