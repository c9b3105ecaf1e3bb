// The INI-to-registry converter: any bytes as corvane.ini, active.ini and ACTSET (the input's
// three parts, split at lines "====") converted into a scratch settings store. A refused file
// leaves the store as it was, and no key name with a separator or ".." is ever written.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/registry/SettingsStore.h"
#include "suite/tools/CRVREG/Conversion.h"

namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;

// The change counter of the machine hive's file (bytes 24 to 27 of an SQLite file): every
// committed write changes it.
std::string ChangeCounter(const std::filesystem::path& root) {
  std::ifstream in(root / "Config/Settings/machine.db", std::ios::binary);
  char bytes[4] = {};
  in.seekg(24);
  in.read(bytes, 4);
  return std::string(bytes, 4);
}

void RequirePlainNames(const SettingsStore& store, const std::string& path) {
  auto key = store.tryOpen(Hive::LocalMachine, path);
  if (!key)
    return;
  for (const auto& name : key->subkeys()) {
    fuzz::Require(name.find('/') == std::string::npos && name.find("..") == std::string::npos,
                  "key names are plain names");
    RequirePlainNames(store, path + "\\" + name);
  }
}

std::vector<std::string> Parts(std::string_view text) {
  std::vector<std::string> parts;
  while (parts.size() < 2) {
    const auto at = text.find("\n====\n");
    if (at == std::string_view::npos)
      break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + 6);
  }
  parts.emplace_back(text);
  parts.resize(3);
  return parts;
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto root = fuzz::ProcessFolder() / "root";
  static const bool made = [] {
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "active");
    return true;
  }();
  (void)made;
  static SettingsStore store(root);
  static const bool seeded = [] {
    store.setText(Hive::LocalMachine, std::string(suite::crvreg::kProductKey) + "\\Path", "Root", "/seed");
    return true;
  }();
  (void)seeded;
  const auto parts = Parts(std::string_view(reinterpret_cast<const char*>(data), size));
  Write(root / "bin" / "corvane.ini", parts[0]);
  Write(root / "active" / "active.ini", parts[1]);
  Write(root / "active" / "ACTSET", parts[2]);
  using Convert = std::vector<suite::crvreg::Report> (*)(SettingsStore&, const std::filesystem::path&);
  const std::pair<Convert, std::filesystem::path> steps[] = {
      {suite::crvreg::ConvertInstallationIni, root / "bin" / "corvane.ini"},
      {suite::crvreg::ConvertActiveIni, root / "active" / "active.ini"},
  };
  for (const auto& [convert, file] : steps) {
    const std::string before = ChangeCounter(root);
    bool refused = false;
    for (const auto& r : convert(store, file)) refused = refused || r.title == suite::crvreg::kErrorTitle;
    if (refused)
      fuzz::Require(ChangeCounter(root) == before, "a refused file changes nothing");
  }
  // The key names are walked again only when the store changed since the last walk.
  static std::string walked;
  if (const std::string now = ChangeCounter(root); now != walked) {
    RequirePlainNames(store, suite::crvreg::kProductKey);
    walked = now;
  }
  return 0;
}
