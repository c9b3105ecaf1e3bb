#pragma once
// The boards' BOOTP server on the PC: Debian's dnsmasq serving BOOTP only (no DNS, no TFTP),
// started, reset and stopped from the active set's files. Its log lines become the BOOTP
// events the control center relays.
//
// The settings, in HKEY_LOCAL_MACHINE "SOFTWARE\Tarnwood\Corvane\Bootp": "Server"
// ("dnsmasq", or "none": nothing is started, a reset answers at once), "Application File"
// (the boards' code file, "RC.SYS"), "Program" (the dnsmasq program) and "Reset Timeout"
// (milliseconds a reset may take, 120000).
//
// Thread-safe: Start and Stop run on the server's loop, Reset on a set change's worker; the
// events come from a reader thread of its own.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "suite/servers/CommandDeckServer/bootp/DnsmasqLog.h"

namespace suite::commanddeck {

inline constexpr const char* kBootpKey = "SOFTWARE\\Tarnwood\\Corvane\\Bootp";

struct BootpSettings {
  std::string server = "dnsmasq";
  std::string applicationFile = "RC.SYS";
  std::filesystem::path program = "/usr/sbin/dnsmasq";
  std::chrono::milliseconds resetTimeout{120000};

  bool serving() const { return server != "none"; }
  static BootpSettings Read(const platform::registry::SettingsStore& store);
};

// One board the BOOTP server answers.
struct BootpHost {
  std::array<std::uint8_t, 6> ethernet{};
  std::string address;   // dotted
  std::string listFile;  // the board's list file, a plain name
  std::uint16_t listCrc = 0;
};

// What the configuration is written from.
struct BootpConfiguration {
  std::string interfaceName;  // empty: every interface
  std::string gateway;        // the router option's address (the PC's, dotted); empty: none
  std::string bootFile = "active/LB7";
  std::string applicationFile;
  std::uint16_t applicationCrc = 0;
  std::uint16_t commPort = 0;
  std::uint16_t rebootPort = 0;
  std::vector<BootpHost> hosts;
};

// The text of option 130 for one board: "APP CRC LIST CRC COMM REBOOT", numbers in hexadecimal.
std::string VendorText(const BootpConfiguration& configuration, const BootpHost& host);
// dnsmasq's configuration file: BOOTP only (port=0, no TFTP), one dhcp-host per board with
// its option 130, the boot file. Throws FailureText when a board's option text is longer
// than the boards' vendor area leaves room for.
std::string DnsmasqConfiguration(const BootpConfiguration& configuration);
// The longest option 130 text that reaches a board whole.
// The vendor area holds 64 bytes: the cookie (4), the router option with address and mask
// (10), option 130's tag and length (2) and the end mark (1) leave 47, of which dnsmasq
// keeps one (a reply captured from dnsmasq 2.90 drops the router option at 47).
inline constexpr std::size_t kVendorTextLimit = 46;

class DnsmasqBootpServer {
 public:
  enum class EventKind { Fatal, NonFatal, Info };
  // Called on the reader thread for every event, in the order of the log.
  using EventSink = std::function<void(EventKind, std::string)>;

  // `folder`: where the configuration and the log of the server are kept.
  DnsmasqBootpServer(BootpSettings settings, std::filesystem::path folder, EventSink sink);
  ~DnsmasqBootpServer();
  DnsmasqBootpServer(const DnsmasqBootpServer&) = delete;
  DnsmasqBootpServer& operator=(const DnsmasqBootpServer&) = delete;

  // Starts serving `configuration`; a server that cannot start is reported as a Fatal event.
  void Start(const BootpConfiguration& configuration);
  // Ends the server (SIGTERM, then SIGKILL after 5 s). Once; later calls do nothing.
  void Stop();
  // Serves `configuration` from now on: checked with --test, the server restarted, and
  // waited for until it serves, all within the reset time-out. A reset that fails puts the
  // previous configuration back into service and throws FailureText.
  void Reset(const BootpConfiguration& configuration);

  const std::filesystem::path& configurationFile() const { return configFile_; }
  // Holds the pid of the running dnsmasq while it runs.
  const std::filesystem::path& pidFile() const { return pidFile_; }

 private:
  // Starts dnsmasq on the file and waits until it serves or `deadline`; the failure's text,
  // empty when it serves.
  std::string Launch(std::chrono::steady_clock::time_point deadline);
  void Terminate();
  // The arguments dnsmasq is started with.
  std::vector<std::string> Arguments() const;
  // Ends the dnsmasq that an earlier server object of this folder started and left running
  // (its process was killed): known by the pid file, and taken for ours only while it runs
  // with the arguments Launch gives, which name this folder's configuration file.
  void EndLeftOver();
  void ReadLog(int fd, std::uint64_t generation);
  std::string Check(const std::filesystem::path& file, std::chrono::steady_clock::time_point deadline);

  BootpSettings settings_;
  std::filesystem::path folder_;
  std::filesystem::path configFile_;
  std::filesystem::path pidFile_;
  EventSink sink_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<platform::sys::Process> process_;  // guarded by mutex_
  std::thread reader_;
  std::uint64_t generation_ = 0;  // guarded by mutex_: the running process's number
  bool serving_ = false;          // guarded by mutex_
  bool ended_ = false;            // guarded by mutex_: the running process's log ended
  bool stopping_ = false;         // guarded by mutex_: an end we asked for
  bool stopped_ = false;
  std::string lastError_;  // guarded by mutex_
};

}  // namespace suite::commanddeck
