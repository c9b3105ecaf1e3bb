// REGEDIT4 imports into a settings store: an import stores all of its text or nothing.
// A refused import leaves the store as it was; an accepted one, imported again,
// changes nothing (everything was stored the first time); imported into a
// transaction that is not committed it stores nothing; and what it stored, exported
// and imported into a fresh store, exports the same.
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// The change counters of a store's hive files (bytes 24 to 27 of an SQLite file):
// every committed write changes them, so equal counters mean nothing was stored.
std::string ChangeCounters(const std::filesystem::path& root) {
  std::string counters;
  for (const char* file : {"Config/Settings/machine.db", "Config/Settings/Users"}) {
    std::filesystem::path path = root / file;
    if (std::filesystem::is_directory(path)) {
      for (const auto& user : std::filesystem::directory_iterator(path)) path = user.path() / "user.db";
    }
    std::ifstream in(path, std::ios::binary);
    char bytes[4] = {};
    in.seekg(24);
    in.read(bytes, 4);
    counters.append(bytes, 4);
  }
  return counters;
}

// A store of its own for this process, emptied of everything an import may write
// when the last input stored something; the first store also holds one value of
// its own that no import may lose.
struct Store {
  Store(const char* name, bool seeded) : root(fuzz::ProcessFolder() / name), seeded(seeded) {
    std::filesystem::create_directories(root);
    store = std::make_unique<SettingsStore>(root);
    dirty = true;
  }
  SettingsStore& Clean() {
    if (dirty) {
      for (const Hive hive : kHives) store->deleteTree(hive, "Software");
      if (seeded)
        store->setText(Hive::CurrentUser, "Software\\Tarnwood\\FuzzSeed", "Kept", "seed");
      dirty = false;
    }
    return *store;
  }
  std::filesystem::path root;
  bool seeded;
  bool dirty;
  std::unique_ptr<SettingsStore> store;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Store first("settings", true), second("again", false);
  SettingsStore& store = first.Clean();
  const std::string before = ChangeCounters(first.root);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    RegFile::importText(store, text);
  } catch (const RegistryError&) {
    fuzz::Require(ChangeCounters(first.root) == before, "a refused import stores nothing");
    return 0;
  }
  first.dirty = true;
  const std::string after = ExportedAll(store);
  RegFile::importText(store, text);
  fuzz::Require(ExportedAll(store) == after, "an accepted import stored all of its text at once");
  for (const Hive hive : kHives) {
    const std::string counters = ChangeCounters(first.root);
    {
      SettingsStore::Transaction dropped(store, hive);
      try {
        RegFile::importText(dropped, text);
      } catch (const RegistryError&) {
        // a text that also names the other hive
      }
    }
    fuzz::Require(ChangeCounters(first.root) == counters, "a transaction without its commit stores nothing");
  }
  for (const Hive hive : kHives) {
    const std::string exported = Exported(store, hive);
    if (exported.empty())
      continue;
    SettingsStore& copy = second.Clean();
    second.dirty = true;
    RegFile::importText(copy, exported);
    fuzz::Require(Exported(copy, hive) == exported, "export and import agree");
  }
  return 0;
}
