// REGEDIT4 imports into a settings store: an import stores all of its text or nothing.
// A refused import leaves the store as it was; an accepted one, imported again,
// changes nothing (everything was stored the first time); imported into a
// transaction that is not committed it stores nothing; and what it stored, exported
// and imported into a fresh store, exports the same.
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

constexpr Hive kHives[] = {Hive::LocalMachine, Hive::CurrentUser};

// The product's key of `hive` as REGEDIT4 text; empty when it does not exist.
std::string Exported(const SettingsStore& store, Hive hive) {
  try {
    return RegFile::exportKey(store, hive, RegFile::kProductKey);
  } catch (const RegistryError&) {
    return {};
  }
}

std::string ExportedAll(const SettingsStore& store) {
  std::string all;
  for (const Hive hive : kHives) all += Exported(store, hive) + "\n--\n";
  return all;
}

// A store of its own for this process, emptied of everything an import may write;
// the first store also holds one value of its own that no import may lose.
SettingsStore& Store(const char* name, bool seeded) {
  static std::unique_ptr<SettingsStore> stores[2];
  auto& holder = stores[seeded ? 0 : 1];
  if (!holder) {
    const auto root = fuzz::ProcessFolder() / name;
    std::filesystem::create_directories(root);
    holder = std::make_unique<SettingsStore>(root);
  }
  for (const Hive hive : kHives) holder->deleteTree(hive, "Software");
  if (seeded)
    holder->setText(Hive::CurrentUser, "Software\\Tarnwood\\FuzzSeed", "Kept", "seed");
  return *holder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SettingsStore& store = Store("settings", true);
  const std::string before = ExportedAll(store);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    RegFile::importText(store, text);
  } catch (const RegistryError&) {
    fuzz::Require(ExportedAll(store) == before, "a refused import stores nothing");
    return 0;
  }
  const std::string after = ExportedAll(store);
  RegFile::importText(store, text);
  fuzz::Require(ExportedAll(store) == after, "an accepted import stored all of its text at once");
  for (const Hive hive : kHives) {
    {
      SettingsStore::Transaction dropped(store, hive);
      try {
        RegFile::importText(dropped, text);
      } catch (const RegistryError&) {
        // a text that also names the other hive
      }
    }
    fuzz::Require(ExportedAll(store) == after, "a transaction without its commit stores nothing");
  }
  for (const Hive hive : kHives) {
    const std::string exported = Exported(store, hive);
    if (exported.empty())
      continue;
    SettingsStore& copy = Store("again", false);
    RegFile::importText(copy, exported);
    fuzz::Require(Exported(copy, hive) == exported, "export and import agree");
  }
  return 0;
}
