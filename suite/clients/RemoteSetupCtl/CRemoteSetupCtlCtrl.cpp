#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>
#include <climits>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/registry/IniFile.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/requests/NetDescTableRequests.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/tables.capnp.h"

namespace suite::remotesetup {

using clientkit::AutomationError;
using clientkit::kInvalidPropertyValue;
using platform::registry::Access;
using platform::registry::Hive;
using platform::registry::RegistryError;
using platform::registry::SettingsStore;

namespace {

constexpr const char* kSuiteKey = "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000";
constexpr const char* kNetworkKey = "SOFTWARE\\Tarnwood\\Corvane\\Network";
constexpr const char* kPathKey = "SOFTWARE\\Tarnwood\\Corvane\\Path";
constexpr const char* kOleKey = "SOFTWARE\\Microsoft\\Ole";
constexpr const char* kMulticastInterface = "Multicast Interface";
constexpr std::size_t kMaxInterfaces = 10;
constexpr std::size_t kLongestRemoteName = 31;
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);

// Start-up runs once at a time in the process, whatever the instance.
std::mutex& startLock() {
  static std::mutex lock;
  return lock;
}

[[noreturn]] void raise(const std::string& text) {
  throw AutomationError(kInvalidPropertyValue, text);
}

// The configuration check's failures show the member's own text alone, whatever the table's
// server says.
struct RaiseOwnText {
  using Why = std::string;
  [[noreturn]] void operator()(const clientkit::CallFailure& failure, const std::string& text) const {
    throw AutomationError(kInvalidPropertyValue, text, failure.answer());
  }
};

// "Name.exe" gives "Name".
std::string programOf(const std::string& programFile) {
  std::string name = programFile;
  if (name.size() > 4 && platform::sys::equalsIgnoringCase(name.substr(name.size() - 4), ".exe"))
    name.resize(name.size() - 4);
  return name;
}

std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool tooLong(const std::filesystem::path& file) {
  if (file.native().size() >= PATH_MAX)
    return true;
  for (const auto& part : file)
    if (part.native().size() > NAME_MAX)
      return true;
  return false;
}

std::optional<std::filesystem::path> existingFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec))
    return folder;
  return std::nullopt;
}

// The AppID of each server program that has a local class in the class table, by its
// program name in lower case: the name of its instance lock and of its endpoint. A server's
// AppID is its own (often its console component's id), not the first class id of its row.
std::map<std::string, std::string> localAppIds(SettingsStore& store) {
  std::map<std::string, std::string> ids;
  try {
    for (const auto& entry : platform::com::ClassTable(store).list()) {
      if (entry.localServer.empty())
        continue;
      std::string program = programOf(std::filesystem::path(entry.localServer).filename().string());
      std::transform(program.begin(), program.end(), program.begin(), [](unsigned char c) { return std::tolower(c); });
      ids.emplace(program, entry.appId.empty() ? entry.clsid : entry.appId);
    }
  } catch (const RegistryError&) {
  }
  return ids;
}

std::string lowerProgram(const std::string& programFile) {
  std::string program = programOf(programFile);
  std::transform(program.begin(), program.end(), program.begin(), [](unsigned char c) { return std::tolower(c); });
  return program;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> HostAddresses() {
  char host[65] = {};
  if (::gethostname(host, sizeof host - 1) != 0)
    return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0)
    return std::nullopt;
  std::vector<std::uint32_t> addresses;
  for (auto* a = found; a; a = a->ai_next)
    addresses.push_back(ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
  ::freeaddrinfo(found);
  return addresses;
}

std::string DottedAddress(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string ShortcutFile(const std::string& linkPath) {
  if (linkPath.ends_with(".desktop"))
    return linkPath;
  if (linkPath.ends_with(".lnk"))
    return linkPath.substr(0, linkPath.size() - 4) + ".desktop";
  return linkPath + ".desktop";
}

CRemoteSetupCtlCtrl::CRemoteSetupCtlCtrl(AddressLookup addresses) : lookup_(std::move(addresses)) {}

int CRemoteSetupCtlCtrl::checkedRow(std::int16_t index) const {
  if (index < 0 || index >= NumServers())
    raise("Server index was out of range");
  return index;
}

std::int32_t CRemoteSetupCtlCtrl::InitializeCtrl() {
  std::lock_guard lock(startLock());
  if (started_)
    return 0;
  // Desktop entries need no object of the shell: the start-up is the interface list.
  started_ = true;
  auto found = lookup_ ? lookup_() : std::nullopt;
  if (!found) {
    addresses_ = {0};
    return kFail;
  }
  addresses_.assign(found->begin(), found->begin() + static_cast<long>(std::min(found->size(), kMaxInterfaces)));
  if (addresses_.empty())
    addresses_ = {0};
  return 0;
}

void CRemoteSetupCtlCtrl::guard() {
  const std::int32_t result = InitializeCtrl();
  if (result >= 0)
    return;
  char code[16];
  std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(result));
  std::string text =
      "Error creating a Remote Config server object (0x" + std::string(code) + "): " + clientkit::systemMessage(result);
  if (text.size() > 255)
    text.resize(255);
  raise(text);
}

std::int16_t CRemoteSetupCtlCtrl::NumInterfaces() {
  guard();
  return static_cast<std::int16_t>(addresses_.size());
}

std::string CRemoteSetupCtlCtrl::InterfaceAddress(std::int16_t index) {
  guard();
  if (index < 0 || static_cast<std::size_t>(index) >= addresses_.size())
    raise("interface index was out of range");
  return DottedAddress(addresses_[static_cast<std::size_t>(index)]);
}

std::int16_t CRemoteSetupCtlCtrl::SelectedInterface() {
  guard();
  std::optional<std::uint32_t> stored;
  try {
    auto key = store_.tryOpen(Hive::LocalMachine, kNetworkKey, Access::ReadWrite);
    if (!key)
      return -1;
    stored = key->number(kMulticastInterface);
  } catch (const RegistryError&) {
    return -1;
  }
  if (!stored)
    return -1;
  for (std::size_t i = 0; i < addresses_.size(); ++i)
    if (addresses_[i] == *stored)
      return static_cast<std::int16_t>(i);
  return -1;
}

void CRemoteSetupCtlCtrl::SetSelectedInterface(std::int16_t index) {
  SelectInterface(index);
  changed_ = true;
}

void CRemoteSetupCtlCtrl::SelectInterface(std::int16_t index) {
  guard();
  if (index < 0 || static_cast<std::size_t>(index) >= addresses_.size())
    raise("The interface index was out of range");
  const std::uint32_t address = addresses_[static_cast<std::size_t>(index)];
  const std::pair<const char*, const char*> steps[] = {
      {"SOFTWARE",
       "Error setting interface information.  Registry could be corrupt or the current user is not allowed to access "
       "it."},
      {"SOFTWARE\\Tarnwood", "Could not open the Tarnwood registry key"},
      {"SOFTWARE\\Tarnwood\\Corvane", "Could not open the Corvane registry key"},
      {kNetworkKey, "Could not open the Corvane\\Network registry key"},
  };
  std::optional<platform::registry::Key> network;
  for (const auto& [path, failure] : steps) {
    try {
      network = store_.create(Hive::LocalMachine, path);
    } catch (const RegistryError&) {
      raise(failure);
    }
  }
  try {
    network->deleteValue(kMulticastInterface);
    network->setNumber(kMulticastInterface, address);
  } catch (const RegistryError&) {
    raise("Could not set the multicast interface");
  }
  std::optional<std::string> root;
  try {
    root = store_.text(Hive::LocalMachine, kPathKey, "Root");
  } catch (const RegistryError&) {
  }
  if (!root || root->empty())
    return;
  // The INI file under the root, found in whatever letter case it was written.
  const auto ini = platform::sys::findPathIgnoringCase(*root, {"bin", "corvane.ini"})
                       .value_or(std::filesystem::path(*root) / "bin" / "corvane.ini");
  platform::registry::IniFile(ini).writeString("NETWORK", "multicast_interface", DottedAddress(address));
}

void CRemoteSetupCtlCtrl::CreateShortcut(const std::string& objectPath, const std::string& linkPath,
                                         const std::string& description) {
  guard();
  const std::filesystem::path file = ShortcutFile(linkPath);
  if (tooLong(file))
    raise("The shortcut's file name is too long: " + file.string());
  const std::string content =
      "[Desktop Entry]\nType=Application\nName=" + platform::sys::desktopEntryString(file.stem().string()) +
      "\nExec=" + platform::sys::desktopEntryExec(objectPath) +
      "\nComment=" + platform::sys::desktopEntryString(description) + "\n";
  // Written whole under another name first, so that a failed write leaves the old entry.
  const auto temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
      return;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec)
    std::filesystem::remove(temporary, ec);
}

void CRemoteSetupCtlCtrl::DeleteShortcut(const std::string& linkPath) {
  std::error_code ec;
  std::filesystem::remove(ShortcutFile(linkPath), ec);
}

std::string CRemoteSetupCtlCtrl::GetStartupPath() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string first = dirs && *dirs ? std::string(dirs) : std::string("/etc/xdg");
  first = first.substr(0, first.find(':'));
  if (auto common =
          existingFolder(first.empty() ? std::filesystem::path() : std::filesystem::path(first) / "autostart"))
    return common->string();
  std::filesystem::path home;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    home = config;
  else if (const char* user = std::getenv("HOME"); user && *user)
    home = std::filesystem::path(user) / ".config";
  if (auto own = existingFolder(home.empty() ? home : home / "autostart"))
    return own->string();
  return {};
}

std::string CRemoteSetupCtlCtrl::GetTKSPath() {
  try {
    auto folder = store_.text(Hive::LocalMachine, kSuiteKey, "TKSPATH");
    if (folder && folder->size() < 260)
      return *folder;
  } catch (const RegistryError&) {
  }
  return {};
}

std::string CRemoteSetupCtlCtrl::ServerName(std::int16_t index) {
  return ServerTable()[static_cast<std::size_t>(checkedRow(index))].displayName;
}

void CRemoteSetupCtlCtrl::makeRemote(const ServerRow& row, const std::string& remoteIp) {
  // One row changes whole or not at all.
  try {
    SettingsStore::Transaction change(store_, Hive::ClassesRoot);
    change.create("AppID");
    change.create("CLSID");
    const std::string appKey = "AppID\\" + row.appId();
    const std::string exeKey = "AppID\\" + row.programFile;
    change.deleteTree(appKey);
    change.deleteTree(exeKey);
    change.setText(appKey, "", row.displayName);
    change.setText(appKey, "RemoteServerName", remoteIp);
    change.setText(exeKey, "AppID", row.appId());
    for (const auto& id : row.classIds) {
      const std::string classKey = "CLSID\\" + id;
      if (!change.tryOpen(classKey))
        continue;
      change.deleteTree(classKey + "\\LocalServer32");
      change.setText(classKey, "AppID", row.appId());
    }
    change.commit();
  } catch (const RegistryError&) {
    throw AutomationError(kAccessDenied, kCannotUseRemotely);
  }
}

void CRemoteSetupCtlCtrl::makeLocal(const ServerRow& row, const std::string& suiteFolder) {
  const std::string program = programOf(row.programFile);
  // The classes go back to the server's own AppID, by which the component layer finds its
  // endpoint; the row's first class id when no class of the program is local any more.
  const auto ids = localAppIds(store_);
  const auto own = ids.find(lowerProgram(row.programFile));
  const std::string appId = own != ids.end() ? own->second : row.appId();
  std::string command = joined(suiteFolder, program);
  if (!suiteFolder.empty())
    if (auto found = platform::sys::findIgnoringCase(suiteFolder, program))
      command = found->string();
  try {
    SettingsStore::Transaction change(store_, Hive::ClassesRoot);
    change.create("AppID");
    change.create("CLSID");
    change.deleteTree("AppID\\" + row.appId());
    change.deleteTree("AppID\\" + row.programFile);
    for (const auto& id : row.classIds) {
      const std::string classKey = "CLSID\\" + id;
      if (!change.tryOpen(classKey))
        continue;
      change.setText(classKey + "\\LocalServer32", "", command);
      change.setText(classKey, "AppID", appId);
    }
    change.commit();
  } catch (const RegistryError& e) {
    // A start command the store refuses (too long, say) is never stored cut.
    throw AutomationError(kAccessDenied, std::string(kCannotUseRemotely) + " " + e.what());
  }
}

void CRemoteSetupCtlCtrl::MakeServerRemote(std::int16_t index, const std::string& remoteIp) {
  makeRemote(ServerTable()[static_cast<std::size_t>(checkedRow(index))], remoteIp);
}

void CRemoteSetupCtlCtrl::MakeServerLocal(std::int16_t index) {
  makeLocal(ServerTable()[static_cast<std::size_t>(checkedRow(index))], GetTKSPath());
}

void CRemoteSetupCtlCtrl::RemoteSetupServer(const std::string& remoteIp) {
  for (const auto& row : ServerTable())
    if (row.group)
      makeRemote(row, remoteIp);
}

void CRemoteSetupCtlCtrl::LocalSetupServer() {
  const std::string folder = GetTKSPath();
  for (const auto& row : ServerTable())
    if (row.group)
      makeLocal(row, folder);
}

bool CRemoteSetupCtlCtrl::IsServerLocal(std::int16_t index) {
  const auto& row = ServerTable()[static_cast<std::size_t>(checkedRow(index))];
  try {
    if (!store_.exists(Hive::ClassesRoot, "CLSID\\" + row.appId()))
      throw AutomationError(kAccessDenied, kNoTksInformation);
    return store_.exists(Hive::ClassesRoot, "CLSID\\" + row.appId() + "\\LocalServer32");
  } catch (const RegistryError&) {
    throw AutomationError(kAccessDenied, kNoTksInformation);
  }
}

std::string CRemoteSetupCtlCtrl::remoteIp(int row) {
  try {
    auto name = store_.text(Hive::ClassesRoot, "AppID\\" + ServerTable()[static_cast<std::size_t>(row)].appId(),
                            "RemoteServerName");
    if (name && name->size() <= kLongestRemoteName)
      return *name;
  } catch (const RegistryError&) {
    throw AutomationError(kAccessDenied, kCannotUseRemotely);
  }
  return {};
}

std::int32_t CRemoteSetupCtlCtrl::GetRunningServers() {
  std::int32_t running = 0;
  const auto ids = localAppIds(store_);
  for (int i = 0; i < kRunningTitles; ++i) {
    const auto appId = ids.find(RunningTitles()[i].program);
    if (appId == ids.end())
      continue;
    // A running server holds its instance lock; a lock file nobody holds is a server gone.
    const auto lock = platform::com::run::instanceLockPath(platform::com::canonicalId(appId->second));
    std::error_code ec;
    if (!std::filesystem::exists(lock, ec))
      continue;
    try {
      if (!platform::sys::LockFile::tryAcquire(lock))
        running |= 1 << i;
    } catch (const std::exception&) {
    }
  }
  return running;
}

bool CRemoteSetupCtlCtrl::EnableDCOM() {
  // This PC counts as the NT platform kind: it writes the two legacy levels.
  try {
    auto key = store_.tryOpen(Hive::LocalMachine, kOleKey, Access::ReadWrite);
    if (!key)
      return false;
    auto enabled = key->text("EnableDCOM");
    if (!enabled || enabled->size() != 1 || (*enabled)[0] != 'Y')
      return false;
    try {
      key->setNumber("LegacyAuthenticationLevel", 1);
      key->setNumber("LegacyImpersonationLevel", 1);
    } catch (const RegistryError&) {
    }
    return true;
  } catch (const RegistryError&) {
    return false;
  }
}

bool CRemoteSetupCtlCtrl::TestConfig() {
  clientkit::ServerLink<suite::schema::INetDescTable, RaiseOwnText> table(ids::kNetworkDescriptionTable.capitals(),
                                                                          "Network Description Table");
  table.get("Could not create a Network Description Table.");
  table.other<suite::schema::ICvErrorInfo>("Could not initialize error handling for a Network Description Table.");
  const auto count = clientkit::Ask<std::uint16_t>(
      table, "Could not get the number of boards from the Network Description Table.",
      [](auto& c) { return requests::NetDescTableRequests::NumBoards(c); },
      [](auto& r) { return static_cast<std::uint16_t>(r.getNumBoards()); });
  for (std::uint16_t board = 0; board < count; ++board) {
    const std::string own = "Could not get a board name from the Network Description Table.";
    const bool named = clientkit::Ask<bool>(
        table, own, [&](auto& c) { return requests::NetDescTableRequests::BoardName(c, board); },
        [](auto& r) { return r.hasBoardName(); });
    if (!named)
      raise(own);
  }
  return true;
}

clientkit::Dispatch CRemoteSetupCtlCtrl::dispatch() {
  using clientkit::MemberKind;
  using clientkit::noResult;
  using clientkit::Variant;
  using clientkit::VarType;
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  const auto text = VarType::String;
  return clientkit::Dispatch(
      {
          {1,
           "NumInterfaces",
           MemberKind::Get,
           {},
           integer,
           [this](Args) { return Variant::integer(NumInterfaces()); }},
          {2,
           "SelectedInterface",
           MemberKind::Get,
           {},
           integer,
           [this](Args) { return Variant::integer(SelectedInterface()); }},
          {2, "SelectedInterface", MemberKind::Put, {{"newValue", integer}}, VarType::Empty, noResult([this](Args a) {
             SetSelectedInterface(a[0].toInteger());
           })},
          {3, "NumServers", MemberKind::Get, {}, integer, [this](Args) { return Variant::integer(NumServers()); }},
          {4,
           "CreateShortcut",
           MemberKind::Method,
           {{"ObjectPath", text}, {"LinkPath", text}, {"Description", text}},
           VarType::Empty,
           noResult([this](Args a) { CreateShortcut(a[0].toText(), a[1].toText(), a[2].toText()); })},
          {5, "GetStartupPath", MemberKind::Method, {}, text, [this](Args) { return Variant::text(GetStartupPath()); }},
          {6, "GetTKSPath", MemberKind::Method, {}, text, [this](Args) { return Variant::text(GetTKSPath()); }},
          {7, "RemoteSetupServer", MemberKind::Method, {{"remote_ip", text}}, VarType::Empty, noResult([this](Args a) {
             RemoteSetupServer(a[0].toText());
           })},
          {8, "LocalSetupServer", MemberKind::Method, {}, VarType::Empty, noResult([this](Args) {
             LocalSetupServer();
           })},
          {9,
           "EnableDCOM",
           MemberKind::Method,
           {},
           VarType::Boolean,
           [this](Args) { return Variant::boolean(EnableDCOM()); }},
          {10,
           "IsConfigLocal",
           MemberKind::Method,
           {},
           VarType::Boolean,
           [this](Args) { return Variant::boolean(IsConfigLocal()); }},
          {11,
           "GetRunningServers",
           MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(GetRunningServers()); }},
          {12,
           "TestConfig",
           MemberKind::Method,
           {},
           VarType::Boolean,
           [this](Args) { return Variant::boolean(TestConfig()); }},
          {13, "GetRemoteIP", MemberKind::Method, {}, text, [this](Args) { return Variant::text(GetRemoteIP()); }},
          {14,
           "SelectInterface",
           MemberKind::Method,
           {{"interface_index", integer}},
           VarType::Empty,
           noResult([this](Args a) { SelectInterface(a[0].toInteger()); })},
          {15, "DeleteShortcut", MemberKind::Method, {{"LinkPath", text}}, VarType::Empty, noResult([this](Args a) {
             DeleteShortcut(a[0].toText());
           })},
          {16,
           "MakeServerRemote",
           MemberKind::Method,
           {{"server_index", integer}, {"remote_ip", text}},
           VarType::Empty,
           noResult([this](Args a) { MakeServerRemote(a[0].toInteger(), a[1].toText()); })},
          {17,
           "MakeServerLocal",
           MemberKind::Method,
           {{"server_index", integer}},
           VarType::Empty,
           noResult([this](Args a) { MakeServerLocal(a[0].toInteger()); })},
          {18,
           "InitializeCtrl",
           MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(InitializeCtrl()); }},
          {19,
           "InterfaceAddress",
           MemberKind::Get,
           {{"interface_index", integer}},
           text,
           [this](Args a) { return Variant::text(InterfaceAddress(a[0].toInteger())); }},
          {20,
           "ServerName",
           MemberKind::Get,
           {{"server_num", integer}},
           text,
           [this](Args a) { return Variant::text(ServerName(a[0].toInteger())); }},
          {21,
           "IsServerLocal",
           MemberKind::Get,
           {{"server_index", integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(IsServerLocal(a[0].toInteger())); }},
          {22,
           "ServerRemoteIP",
           MemberKind::Get,
           {{"server_index", integer}},
           text,
           [this](Args a) { return Variant::text(ServerRemoteIP(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::remotesetup
