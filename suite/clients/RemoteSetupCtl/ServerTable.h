#pragma once
// The suite servers the remote-configuration control places, a view of the server catalogue
// (ids/ServerCatalogue.h) in the control's own order: per row its class ids (the first is
// also the row's AppID), its program file, its display name and whether it moves with the
// configuration server. And the running-server titles, bit i of GetRunningServers standing
// for title i, each with the program that serves it.

#include <array>
#include <string>
#include <vector>

namespace suite::remotesetup {

struct ServerRow {
  std::vector<std::string> classIds;  // written exactly so into the class table
  std::string programFile;            // "Name.exe": the program "Name" of the suite folder
  std::string displayName;
  bool group = false;  // moves with the configuration server (rows 0 to 2)

  const std::string& appId() const { return classIds.front(); }
};

inline constexpr int kServerRows = 15;
const std::array<ServerRow, kServerRows>& ServerTable();

struct RunningTitle {
  const char* title;
  const char* program;  // the server program, whose AppID names its instance lock
};
inline constexpr int kRunningTitles = 15;
const std::array<RunningTitle, kRunningTitles>& RunningTitles();

}  // namespace suite::remotesetup
