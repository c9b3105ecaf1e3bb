#include "suite/clients/RemoteSetupCtl/ServerTable.h"

#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/ids/ServerCatalogue.h"

namespace suite::remotesetup {

// Each row and each title of the control is one server's of the catalogue. (Rows are found by
// their index: a sanitizer build does not fold the comparison of an entry's address with null.)
namespace {
constexpr int CatalogueIndex(std::int8_t ids::ServerEntry::*field, int value) {
  for (int i = 0; i < ids::kCatalogueRows; ++i)
    if (ids::kServerCatalogue[static_cast<std::size_t>(i)].*field == value)
      return i;
  return -1;
}
}  // namespace
static_assert(
    [] {
      for (int i = 0; i < kServerRows; ++i) {
        const int at = CatalogueIndex(&ids::ServerEntry::remoteRow, i);
        if (at < 0 || ids::kServerCatalogue[static_cast<std::size_t>(at)].remoteName == nullptr)
          return false;
      }
      for (int i = 0; i < kRunningTitles; ++i) {
        const int at = CatalogueIndex(&ids::ServerEntry::titleBit, i);
        if (at < 0 || ids::kServerCatalogue[static_cast<std::size_t>(at)].title == nullptr)
          return false;
      }
      return CatalogueIndex(&ids::ServerEntry::remoteRow, kServerRows) < 0 &&
             CatalogueIndex(&ids::ServerEntry::titleBit, kRunningTitles) < 0;
    }(),
    "the remote-configuration lists and the server catalogue disagree");

const std::array<ServerRow, kServerRows>& ServerTable() {
  static const std::array<ServerRow, kServerRows> rows = [] {
    std::array<ServerRow, kServerRows> made;
    for (int i = 0; i < kServerRows; ++i) {
      const ids::ServerEntry& e = *ids::RemoteRow(i);
      // The configuration server moves with every class it serves, its own first.
      std::vector<std::string> classIds{e.serverClass->text()};
      if (e.serverClass == &ids::kConfigurationServer)
        classIds.assign(common::ConfigurationClasses().begin(), common::ConfigurationClasses().end());
      made[static_cast<std::size_t>(i)] = {std::move(classIds), e.programFile, e.remoteName, e.movesWithConfiguration};
    }
    return made;
  }();
  return rows;
}

const std::array<RunningTitle, kRunningTitles>& RunningTitles() {
  static const std::array<RunningTitle, kRunningTitles> titles = [] {
    std::array<RunningTitle, kRunningTitles> made{};
    for (int i = 0; i < kRunningTitles; ++i) {
      const ids::ServerEntry& e = *ids::TitleRow(i);
      made[static_cast<std::size_t>(i)] = {e.title, e.program};
    }
    return made;
  }();
  return titles;
}

}  // namespace suite::remotesetup
