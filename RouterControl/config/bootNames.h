#pragma once
// The names of the files the board keeps on its boot disk for its code and its
// configuration set (current, download and previous copies) and of the saved BOOTP
// reply, built once from the boot line and the boot disk's mount point.

#include <string>

namespace rc {

class BootNames {
 public:
  enum TYPE { SYSTEM_FILE = 0, CONFIG_FILE = 1 };
  enum COPY { CURRENT = 0, DOWNLOAD = 1, PREVIOUS = 2 };

  static BootNames& Instance();
  // Forgets the instance, so that the next Instance builds the names again (tests).
  static void Reset();

  static const std::string& Name(TYPE type, COPY copy) { return theirNames[type][copy]; }
  int Show();

  static std::string theirNames[2][3];
  static std::string bootpName;
  static std::string bootpAppName;
  static std::string corvaneSysName;

 private:
  BootNames();
  static BootNames* thisInstance;
};

const char* systemName();
const char* configName();
const char* serverName();
int bootNamesShow();

}  // namespace rc
