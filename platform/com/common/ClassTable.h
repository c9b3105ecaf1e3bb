#pragma once
// The class table in the settings store: what a class's keys say of it (its server, ProgIDs and
// AppID), what a server registers of its classes, and the lookups and edits of -RegServer and
// -UnregServer; and the cache of the table a server's loop reads.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/SettingsStore.h"

namespace platform::com {

// One class of the class table, as the keys under ClassesRoot describe it.
struct ClassEntry {
  std::string clsid;         // braced, as written in the table
  std::string friendlyName;  // default value of CLSID\{clsid}
  std::string progId;
  std::string versionIndependentProgId;
  std::string localServer;       // LocalServer32: the program path
  bool usedRemotely = false;     // the console's _LocalServer32 in place of LocalServer32
  std::string appId;             // value AppID of the class key, braced; empty when none
  std::string remoteServerName;  // RemoteServerName of AppID\{appId}; empty: local
};

// What a server registers of one of its classes (part of its factory table).
struct ClassRegistration {
  std::string clsid;
  std::string friendlyName;
  std::string progId;
  std::string versionIndependentProgId;
  std::string typeLib;        // the braced id of its type library; empty: none
  bool programmable = false;  // marked as an automation class
};

// The class table kept in the settings store's ClassesRoot hive:
//   CLSID\{clsid}: default = friendly name; LocalServer32 (default = program path),
//     ProgID, VersionIndependentProgID, TypeLib (default = the ids), Programmable; value AppID
//   <ProgID>, <VersionIndependentProgID>: default = friendly name; CLSID; CurVer
//   AppID\{appid}: default; RemoteServerName; RunAs; AuthenticationLevel
//   AppID\<Program>.EXE: value AppID = the program's AppID
// Ids compare without regard to case (the store's key names do). Read failures of
// single keys read as missing; write failures throw RegistryError.
class ClassTable {
 public:
  explicit ClassTable(platform::registry::SettingsStore& store) : store_(store) {}

  // The class named by a braced class id or by a ProgID (versioned or not); nothing when
  // the table does not hold it.
  std::optional<ClassEntry> find(std::string_view clsidOrProgId) const;
  // Every class with a class key, in the store's key order.
  std::vector<ClassEntry> list() const;

  // Writes a local server's class: the class key with LocalServer32 = `program`, ProgID,
  // VersionIndependentProgID, TypeLib when it has one and Programmable when it is marked
  // so, and both ProgID keys.
  void registerServer(const ClassRegistration& entry, const std::string& program);
  // Removes a local server's class: only its LocalServer32 when the class key also has an
  // InprocServer32; otherwise the class key and both ProgID keys.
  void unregisterServer(const ClassRegistration& entry);
  // Gives every class without an AppID the AppID `appId` (the first class's id) and the
  // friendly name `applicationName`, creating AppID\{appId}; sets RunAs and
  // AuthenticationLevel there as the tools expect (the transport's checks never read them).
  // With a program path, also AppID\<file name>.EXE with the value AppID = `appId`.
  void registerAppIds(const std::vector<ClassRegistration>& entries, const std::string& applicationName,
                      const std::string& program = {});
  // The AppID as a server's own registration script writes it: AppID\{appId} with the
  // default `applicationName`, AppID\<file name>.EXE naming it, and the value AppID of each
  // class key; class names stay, and no RunAs or AuthenticationLevel is written.
  void registerScriptAppId(const std::vector<ClassRegistration>& entries, const std::string& appId,
                           const std::string& applicationName, const std::string& program);
  // Deletes AppID\{value AppID of the class}; nothing when the class or value is missing.
  // With a program path, also AppID\<file name>.EXE when it names that AppID.
  void unregisterAppId(const std::string& clsid, const std::string& program = {});

 private:
  platform::registry::SettingsStore& store_;
};

// The class table as a long-lived reader keeps it: find answers what the table held at its
// last change, read once, as long as the store's ClassesRoot has not changed since (through
// this store or any other, in this process or another); any change reads the table afresh.
class ClassTableCache {
 public:
  explicit ClassTableCache(platform::registry::SettingsStore& store) : store_(store) {}

  std::optional<ClassEntry> find(std::string_view clsidOrProgId);

 private:
  platform::registry::SettingsStore& store_;
  std::optional<platform::registry::SettingsStore::Version> version_;
  std::map<std::string, std::optional<ClassEntry>, std::less<>> found_;
};

// The upper-case form used for endpoint names, so that ids that differ only in case
// meet at one socket.
std::string canonicalId(std::string_view braced);

}  // namespace platform::com
