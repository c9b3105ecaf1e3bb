// The journal server's settings as the settings store holds them (LogSettings): any values of
// any type under its keys. Input: a list of stored values, each [value][kind][length][bytes]:
// value picks one of the settings' names, kind whether it is stored as a number (four bytes)
// or as a text. Checks: the settings load whatever is stored, and saved and loaded again they
// are the same; the flags' bits set the same bits.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/registry/SettingsStore.h"
#include "suite/servers/JournalServer/LogSettings.h"

namespace {

namespace journal = suite::journal;
using platform::registry::Hive;

// The names under the settings' keys, in their order of the catalogue, then the database's.
struct Named {
  std::string key, name;
};
const std::vector<Named>& Names() {
  static const std::vector<Named> names = [] {
    const std::string settings = journal::kSettingsKey;
    std::vector<Named> n;
    for (const auto& entry : journal::kCatalogue) n.push_back({settings + "\\LogFlags", entry.key});
    for (const auto& kind : journal::kBoardKinds) n.push_back({settings + "\\BoardLogFlags", kind.key});
    for (const char* name : {"PurgeType", "PurgeTime", "Filename"}) n.push_back({settings + "\\Database", name});
    return n;
  }();
  return names;
}

bool Same(const journal::LogSettings& a, const journal::LogSettings& b) {
  for (std::size_t i = 0; i < a.tableFlags.size(); ++i)
    if ((a.tableFlags[i] != 0) != (b.tableFlags[i] != 0))
      return false;
  for (std::size_t i = 0; i < a.boardFlags.size(); ++i)
    if ((a.boardFlags[i] != 0) != (b.boardFlags[i] != 0))
      return false;
  return a.filename == b.filename && a.purgeType == b.purgeType && a.purgeTime == b.purgeTime &&
         a.flagBits() == b.flagBits() && a.boardKindMask() == b.boardKindMask();
}

void StoredSettings(const std::uint8_t* data, std::size_t size) {
  static const auto root = [] {
    const auto path = fuzz::ProcessFolder() / "settings";
    std::filesystem::create_directories(path);
    return path;
  }();
  static platform::registry::SettingsStore store(root);
  // The input's values are stored in one transaction (one commit instead of one a value), over
  // an emptied settings key; the settings then load and save as the server does. A load that
  // fails leaves the store to the next input as the transaction found it.
  journal::LogSettings loaded;
  {
    platform::registry::SettingsStore::Transaction stored(store, Hive::CurrentUser);
    stored.deleteTree(journal::kSettingsKey);
    const auto& names = Names();
    std::size_t at = 0;
    while (at + 3 <= size) {
      const Named& named = names[data[at] % names.size()];
      const bool number = (data[at + 1] & 1) != 0;
      std::size_t n = data[at + 2];
      at += 3;
      if (n > size - at)
        n = size - at;
      if (number) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n && i < 4; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
        stored.setNumber(named.key, named.name, value);
      } else {
        stored.setText(named.key, named.name, std::string_view(reinterpret_cast<const char*>(data + at), n));
      }
      at += n;
    }
    // The load's reads (and the defaults it writes back) join the same transaction.
    loaded = journal::LogSettings::Load(store, "LogData.mdb");
    stored.commit();
  }
  loaded.Save(store);
  platform::registry::SettingsStore::Transaction reading(store, Hive::CurrentUser);
  const auto again = journal::LogSettings::Load(store, "LogData.mdb");
  fuzz::Require(Same(loaded, again), "saved settings load as they were");
  journal::LogSettings bits = loaded;
  bits.setFlagBits(loaded.flagBits());
  fuzz::Require(bits.flagBits() == loaded.flagBits(), "the flags' bits set the same bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096)
    return 0;
  StoredSettings(data, size);
  return 0;
}
