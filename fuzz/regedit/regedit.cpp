// REGEDIT4 imports into a settings store: a refused import stores nothing; what an accepted
// one stored, exported and imported into a fresh store, exports the same.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/SettingsStore.h"

namespace {

using namespace platform::registry;

// The product's key of `hive` as REGEDIT4 text; empty when it does not exist.
std::string Exported(const SettingsStore& store, Hive hive) {
  try {
    return RegFile::exportKey(store, hive, RegFile::kProductKey);
  } catch (const RegistryError&) {
    return {};
  }
}

SettingsStore& FreshStore(const char* name, std::unique_ptr<SettingsStore>& holder) {
  holder.reset();
  const auto root = fuzz::ProcessFolder() / name;
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  holder = std::make_unique<SettingsStore>(root);
  return *holder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<SettingsStore> first, second;
  SettingsStore& store = FreshStore("settings", first);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    RegFile::importText(store, text);
  } catch (const RegistryError&) {
    for (const Hive hive : {Hive::LocalMachine, Hive::CurrentUser})
      fuzz::Require(Exported(store, hive).empty(), "a refused import stores nothing");
    return 0;
  }
  for (const Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
    const std::string exported = Exported(store, hive);
    if (exported.empty()) continue;
    SettingsStore& copy = FreshStore("again", second);
    RegFile::importText(copy, exported);
    fuzz::Require(Exported(copy, hive) == exported, "export and import agree");
  }
  return 0;
}
