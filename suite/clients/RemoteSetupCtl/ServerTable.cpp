#include "suite/clients/RemoteSetupCtl/ServerTable.h"

#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/ids/ServerCatalogue.h"

namespace suite::remotesetup {

// Each row and each title of the control is one server's of the catalogue.
static_assert(
    [] {
      for (int i = 0; i < kServerRows; ++i)
        if (ids::RemoteRow(i) == nullptr || ids::RemoteRow(i)->remoteName == nullptr)
          return false;
      for (int i = 0; i < kRunningTitles; ++i)
        if (ids::TitleRow(i) == nullptr || ids::TitleRow(i)->title == nullptr)
          return false;
      return ids::RemoteRow(kServerRows) == nullptr && ids::TitleRow(kRunningTitles) == nullptr;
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
