#pragma once
// The configuration as the board's web panels and cell panel see it: the one level of
// this board they switch, the names of all logical inputs and outputs, and eight web
// control panels (CP00..CP07) with their passwords, panel ids (100 + index) and in-use
// marks. Built once, on first use, from the current images; it does not follow later
// configuration changes. A panel's password is the board's web-panel letters (a setting
// of the board) followed by the panel index in two digits; it is never shown.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

class WebConfig {
 public:
  struct Panel {
    char name[9];
    char password[9];
    std::uint16_t cpid;
    bool inUse;
  };

  static WebConfig& Instance();
  // Forgets the object (tests).
  static void Reset();

  // The panel's id, marking the panel in use until ReleaseCpid; or 0 with LastLoginError
  // set. Passwords are compared in constant time.
  std::uint16_t GetCpid(const char* name, const char* password);
  void ReleaseCpid(const char* name);
  // Whether the panel of that name has that password (constant time); no mark changes.
  bool PasswordMatches(const char* name, const char* password) const;
  void Show() const;

  const Panel& GetPanel(int index) const { return panels_[index]; }
  const char* LastLoginError() const { return lastLoginError_; }
  std::uint16_t Level() const { return level_; }
  int InputCount() const { return static_cast<int>(inputName_.size()); }
  int OutputCount() const { return static_cast<int>(outputName_.size()); }
  const std::string& InputName(int i) const { return inputName_[i]; }
  const std::string& OutputName(int i) const { return outputName_[i]; }

 private:
  WebConfig();
  static bool SamePassword(const char* stored, const char* given);

  static WebConfig* thisInstance;

  std::array<Panel, 8> panels_{};
  std::uint16_t level_ = 0xFFFF;
  std::vector<std::string> inputName_, outputName_;
  const char* lastLoginError_ = nullptr;
};

int webConfigShow();

}  // namespace rc
