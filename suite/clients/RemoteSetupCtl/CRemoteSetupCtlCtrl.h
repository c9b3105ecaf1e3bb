#pragma once
// The remote-configuration control: places the suite's servers on this PC or on another one
// by editing the class table (a remote row loses its start commands and gets an AppID that
// names the remote PC; a local row gets its start commands back), tells which servers run,
// picks the PC's address for the control network's multicast traffic, writes and removes
// start-up entries, sets the DCOM values the suite's tools read, and tests that the
// configuration server answers. The settings store is the control's state; only the
// interface list is its own, made once by its start-up. UI thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "suite/clients/RemoteSetupCtl/ServerTable.h"
#include "suite/lib/clientkit/Dispatch.h"

namespace suite::remotesetup {

inline constexpr const char* kProgId = "REMOTESETUPCTL.RemoteSetupCtlCtrl.1";
inline constexpr const char* kCannotUseRemotely = "The configuration server could not be used remotely.";  // 201
inline constexpr const char* kNoTksInformation =
    "Could not access TKS information.  Make sure TKS is installed.";  // 202
inline constexpr std::int32_t kAccessDenied = static_cast<std::int32_t>(0x800A0005);

// The PC's IPv4 addresses, first octet in the highest byte, in the resolver's order; nothing
// when the host name cannot be had or resolved.
using AddressLookup = std::function<std::optional<std::vector<std::uint32_t>>()>;
// The addresses of this PC's host name (gethostname, getaddrinfo for IPv4).
std::optional<std::vector<std::uint32_t>> HostAddresses();

// "a.b.c.d" of an address with its first octet in the highest byte.
std::string DottedAddress(std::uint32_t address);

// The file a shortcut's link path names: the path itself when it ends in ".desktop", its
// ".lnk" (exact case) replaced by ".desktop", else ".desktop" added.
std::string ShortcutFile(const std::string& linkPath);

class CRemoteSetupCtlCtrl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = remotesetup::kProgId;

  explicit CRemoteSetupCtlCtrl(AddressLookup addresses = HostAddresses);

  std::int16_t NumInterfaces();                            // 1
  std::int16_t SelectedInterface();                        // 2 get
  void SetSelectedInterface(std::int16_t index);           // 2 put
  std::int16_t NumServers() const { return kServerRows; }  // 3
  void CreateShortcut(const std::string& objectPath, const std::string& linkPath, const std::string& description);  // 4
  std::string GetStartupPath();                                                                                     // 5
  std::string GetTKSPath();                                                                                         // 6
  void RemoteSetupServer(const std::string& remoteIp);                                                              // 7
  void LocalSetupServer();                                                                                          // 8
  bool EnableDCOM();                                                                                                // 9
  bool IsConfigLocal() { return IsServerLocal(0); }                                       // 10
  std::int32_t GetRunningServers();                                                       // 11
  bool TestConfig();                                                                      // 12
  std::string GetRemoteIP() { return remoteIp(0); }                                       // 13
  void SelectInterface(std::int16_t index);                                               // 14
  void DeleteShortcut(const std::string& linkPath);                                       // 15
  void MakeServerRemote(std::int16_t index, const std::string& remoteIp);                 // 16
  void MakeServerLocal(std::int16_t index);                                               // 17
  std::int32_t InitializeCtrl();                                                          // 18
  std::string InterfaceAddress(std::int16_t index);                                       // 19
  std::string ServerName(std::int16_t index);                                             // 20
  bool IsServerLocal(std::int16_t index);                                                 // 21
  std::string ServerRemoteIP(std::int16_t index) { return remoteIp(checkedRow(index)); }  // 22

  // Set when SelectedInterface was written, for the control's host.
  bool changed() const { return changed_; }

  clientkit::Dispatch dispatch() override;

 private:
  int checkedRow(std::int16_t index) const;
  void guard();
  std::string remoteIp(int row);
  void makeRemote(const ServerRow& row, const std::string& remoteIp);
  void makeLocal(const ServerRow& row, const std::string& suiteFolder);

  platform::registry::SettingsStore store_;
  AddressLookup lookup_;
  bool started_ = false;
  std::vector<std::uint32_t> addresses_;
  bool changed_ = false;
};

}  // namespace suite::remotesetup
