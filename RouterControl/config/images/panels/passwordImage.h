#pragma once
// The password table: list "password" (formats/setLists.h: six characters, NUL-padded
// when shorter, then the security level it grants and a reserved byte). Before any set is loaded the table
// holds one entry at level 99 whose password is the board's setting
// "level99-password" (see BoardPassword); shows never print a password.

#include <array>
#include <cstddef>
#include <cstdint>

#include "RouterControl/config/images/engine/listImage.h"
#include "formats/setLists.h"

namespace rc {

struct PASSWORD_ELE {
  char password[6];
  std::uint8_t level;
  std::uint8_t reserved;
};
static_assert(sizeof(PASSWORD_ELE) == formats::setlists::Password::kSize);
static_assert(offsetof(PASSWORD_ELE, password) == formats::setlists::Password::kText);
static_assert(sizeof(PASSWORD_ELE::password) == formats::setlists::Password::kTextLength);
static_assert(offsetof(PASSWORD_ELE, level) == formats::setlists::Password::kLevel);

class PasswordImage : public ListImage {
 public:
  PasswordImage();

  const char* GetImageName() const override { return "Password"; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // Entry `index`'s password, 6 characters and a NUL; empty beyond the table.
  void GetPassword(std::uint16_t index, char* buf) const;
  // The password of the last entry at `level`; without one `buf` keeps its contents
  // and gets a NUL at position 6.
  void GetPasswordPerLevel(std::uint16_t level, char* buf) const;

 private:
  PASSWORD_ELE builtIn_{};
};

}  // namespace rc
