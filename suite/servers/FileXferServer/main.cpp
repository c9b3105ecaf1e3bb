// filexferserver: the file-transfer server. Started by the component layer it serves the
// installation's active set to its boards by TFTP and takes their armed uploads; started
// by hand with --serve it serves a folder without an installation.
#include <arpa/inet.h>
#include <kj/async-unix.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <unordered_map>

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

// Prints each transfer's events: a transfer's start once its client has answered (its first
// progress), then its time-outs and its end. A transfer whose client never answered (a request
// forged in a flood, perhaps) is printed at most once a second of a kind (its time-outs, its end),
// with a count of those left out, so that a flood of requests does not grow the output unbounded.
class PrintedEvents final : public suite::filexfer::TftpEvents {
 public:
  void Started(std::uint32_t client, std::uint16_t transfer, const std::string& path, std::uint32_t size,
               bool write) override {
    transfers_[transfer] = {"transfer " + std::to_string(transfer) + " " + (write ? "write" : "read") + " " + path +
                                " by " + Dotted(client) + " (" + std::to_string(size) + " bytes)",
                            false};
  }
  void Progress(std::uint32_t, std::uint16_t transfer, std::uint32_t, std::uint32_t) override {
    const auto it = transfers_.find(transfer);
    if (it != transfers_.end() && !it->second.answered) {
      it->second.answered = true;
      std::cout << it->second.started << std::endl;
    }
  }
  void Status(std::uint32_t client, std::uint16_t transfer, std::uint16_t status, std::uint32_t timeouts,
              const std::string& text) override {
    const auto it = transfers_.find(transfer);
    const bool answered = it != transfers_.end() && it->second.answered;
    const std::string line = "transfer " + std::to_string(transfer) + " by " + Dotted(client) +
                             (status == 2   ? " succeeded"
                              : status == 4 ? " timed out once"
                                            : " failed: " + text) +
                             " (" + std::to_string(timeouts) + " time-outs)";
    if (answered)
      std::cout << line << std::endl;
    else
      Limited(status == 4 ? quietTimeOuts_ : quietEnds_,
              text.find("never answered") == std::string::npos ? line + ", the client never answered" : line);
    if (status != 4 && it != transfers_.end())
      transfers_.erase(it);
  }

 private:
  static std::string Dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
  }
  struct Limit {
    std::chrono::steady_clock::time_point printed{};
    bool ever = false;
    std::uint64_t left = 0;  // lines left out since the last printed
  };
  static void Limited(Limit& limit, const std::string& line) {
    const auto now = std::chrono::steady_clock::now();
    if (limit.ever && now - limit.printed < std::chrono::seconds(1)) {
      ++limit.left;
      return;
    }
    std::cout << line;
    if (limit.left != 0)
      std::cout << " (" << limit.left << " more such lines left out since the last one)";
    std::cout << std::endl;
    limit = {now, true, 0};
  }
  struct Under {
    std::string started;  // the line of its start, printed at its first progress
    bool answered;
  };
  std::unordered_map<std::uint16_t, Under> transfers_;
  Limit quietTimeOuts_, quietEnds_;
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
