#include "platform/com/common/ClassTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/registry/SettingsStore.h"

namespace platform::com {

using platform::registry::Hive;

namespace {

std::string classKey(std::string_view clsid) {
  return "CLSID\\" + std::string(clsid);
}

std::string textOr(const platform::registry::SettingsStore& store, const std::string& path, const char* name) {
  return store.text(Hive::ClassesRoot, path, name).value_or("");
}

bool isBracedId(std::string_view id) {
  return id.size() >= 3 && id.front() == '{' && id.back() == '}' && id.find('\\') == std::string_view::npos;
}

// Only names a key can hold: no separators, not empty.
bool isPlainName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name.find('\\') == std::string_view::npos;
}

// AppID\<Program>.EXE of a program path; empty when it names no file.
std::string programAppIdKey(const std::string& program) {
  auto name = std::filesystem::path(program).filename().string();
  if (!isPlainName(name))
    return {};
  return "AppID\\" + name + ".EXE";
}

}  // namespace

std::string canonicalId(std::string_view braced) {
  std::string s(braced);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::optional<ClassEntry> ClassTable::find(std::string_view clsidOrProgId) const {
  if (!isPlainName(clsidOrProgId))
    return std::nullopt;
  std::string clsid;
  if (isBracedId(clsidOrProgId)) {
    clsid = clsidOrProgId;
  } else {
    std::string progKey(clsidOrProgId);
    // A version-independent ProgID names its current version, which names the class.
    if (auto cur = store_.text(Hive::ClassesRoot, progKey + "\\CurVer", ""); cur && isPlainName(*cur))
      if (auto id = store_.text(Hive::ClassesRoot, *cur + "\\CLSID", ""))
        clsid = *id;
    if (clsid.empty())
      clsid = textOr(store_, progKey + "\\CLSID", "");
    if (!isBracedId(clsid))
      return std::nullopt;
  }
  auto key = store_.tryOpen(Hive::ClassesRoot, classKey(clsid));
  if (!key)
    return std::nullopt;
  ClassEntry e;
  // The id as the table spells it.
  e.clsid = clsid;
  if (auto all = store_.tryOpen(Hive::ClassesRoot, "CLSID"))
    for (const auto& name : all->subkeys())
      if (canonicalId(name) == canonicalId(clsid))
        e.clsid = name;
  e.friendlyName = key->text("").value_or("");
  auto path = classKey(e.clsid);
  e.localServer = textOr(store_, path + "\\LocalServer32", "");
  if (e.localServer.empty()) {
    e.localServer = textOr(store_, path + "\\_LocalServer32", "");
    e.usedRemotely = !e.localServer.empty();
  }
  e.progId = textOr(store_, path + "\\ProgID", "");
  e.versionIndependentProgId = textOr(store_, path + "\\VersionIndependentProgID", "");
  e.appId = key->text("AppID").value_or("");
  if (isBracedId(e.appId))
    e.remoteServerName = textOr(store_, "AppID\\" + e.appId, "RemoteServerName");
  return e;
}

std::vector<ClassEntry> ClassTable::list() const {
  std::vector<ClassEntry> all;
  auto root = store_.tryOpen(Hive::ClassesRoot, "CLSID");
  if (!root)
    return all;
  for (const auto& id : root->subkeys())
    if (auto e = find(id))
      all.push_back(*e);
  return all;
}

std::optional<ClassEntry> ClassTableCache::find(std::string_view clsidOrProgId) {
  // At most as many names as a program creates; a flood of others starts afresh.
  constexpr std::size_t kNames = 256;
  auto version = store_.version(Hive::ClassesRoot);
  if (version != version_ || found_.size() >= kNames) {
    found_.clear();
    version_ = version;
  }
  if (auto it = found_.find(clsidOrProgId); it != found_.end())
    return it->second;
  auto entry = ClassTable(store_).find(clsidOrProgId);
  found_.emplace(std::string(clsidOrProgId), entry);
  return entry;
}

void ClassTable::registerServer(const ClassRegistration& entry, const std::string& program) {
  auto path = classKey(entry.clsid);
  store_.setText(Hive::ClassesRoot, path, "", entry.friendlyName);
  store_.setText(Hive::ClassesRoot, path + "\\LocalServer32", "", program);
  store_.setText(Hive::ClassesRoot, path + "\\ProgID", "", entry.progId);
  store_.setText(Hive::ClassesRoot, path + "\\VersionIndependentProgID", "", entry.versionIndependentProgId);
  if (!entry.typeLib.empty())
    store_.setText(Hive::ClassesRoot, path + "\\TypeLib", "", entry.typeLib);
  if (entry.programmable)
    store_.create(Hive::ClassesRoot, path + "\\Programmable");
  store_.setText(Hive::ClassesRoot, entry.versionIndependentProgId, "", entry.friendlyName);
  store_.setText(Hive::ClassesRoot, entry.versionIndependentProgId + "\\CLSID", "", entry.clsid);
  store_.setText(Hive::ClassesRoot, entry.versionIndependentProgId + "\\CurVer", "", entry.progId);
  store_.setText(Hive::ClassesRoot, entry.progId, "", entry.friendlyName);
  store_.setText(Hive::ClassesRoot, entry.progId + "\\CLSID", "", entry.clsid);
}

void ClassTable::unregisterServer(const ClassRegistration& entry) {
  auto path = classKey(entry.clsid);
  if (store_.exists(Hive::ClassesRoot, path + "\\InprocServer32")) {
    store_.deleteTree(Hive::ClassesRoot, path + "\\LocalServer32");
    return;
  }
  store_.deleteTree(Hive::ClassesRoot, path);
  if (isPlainName(entry.versionIndependentProgId))
    store_.deleteTree(Hive::ClassesRoot, entry.versionIndependentProgId);
  if (isPlainName(entry.progId))
    store_.deleteTree(Hive::ClassesRoot, entry.progId);
}

void ClassTable::registerAppIds(const std::vector<ClassRegistration>& entries, const std::string& applicationName,
                                const std::string& program) {
  if (entries.empty())
    return;
  const std::string appId = entries.front().clsid;
  if (auto key = programAppIdKey(program); !key.empty())
    store_.setText(Hive::ClassesRoot, key, "AppID", appId);
  for (const auto& entry : entries) {
    auto key = store_.tryOpen(Hive::ClassesRoot, classKey(entry.clsid), platform::registry::Access::ReadWrite);
    if (!key)
      continue;
    std::string id;
    if (auto existing = key->text("AppID"); existing && isBracedId(*existing)) {
      id = *existing;
      if (!store_.exists(Hive::ClassesRoot, "AppID\\" + id))
        continue;
    } else {
      key->setText("", applicationName);
      key->setText("AppID", appId);
      id = appId;
      store_.create(Hive::ClassesRoot, "AppID\\" + id);
    }
    auto app = store_.create(Hive::ClassesRoot, "AppID\\" + id);
    app.setText("RunAs", "Interactive User");
    app.setNumber("AuthenticationLevel", 1);
  }
}

void ClassTable::registerScriptAppId(const std::vector<ClassRegistration>& entries, const std::string& appId,
                                     const std::string& applicationName, const std::string& program) {
  store_.setText(Hive::ClassesRoot, "AppID\\" + appId, "", applicationName);
  if (auto key = programAppIdKey(program); !key.empty())
    store_.setText(Hive::ClassesRoot, key, "AppID", appId);
  for (const auto& entry : entries) store_.setText(Hive::ClassesRoot, classKey(entry.clsid), "AppID", appId);
}

void ClassTable::unregisterAppId(const std::string& clsid, const std::string& program) {
  auto id = store_.text(Hive::ClassesRoot, classKey(clsid), "AppID");
  if (!id || !isBracedId(*id))
    return;
  store_.deleteTree(Hive::ClassesRoot, "AppID\\" + *id);
  auto key = programAppIdKey(program);
  if (key.empty())
    return;
  if (auto named = store_.text(Hive::ClassesRoot, key, "AppID"); named && canonicalId(*named) == canonicalId(*id))
    store_.deleteTree(Hive::ClassesRoot, key);
}

}  // namespace platform::com
