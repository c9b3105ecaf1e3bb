#pragma once
// The list "password": six-character passwords (blank-padded) with the level each grants.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct PasswordLayout {
  static constexpr std::size_t kSize = 7;
  static constexpr std::array<Word, 0> kWords{};
  enum : std::size_t { kPassword = 0, kLevel = 6, kPasswordLength = 6 };
};

class Password : public KVRTable<PasswordLayout> {
 public:
  using Layout = PasswordLayout;
  explicit Password(CompositeFile& file) : KVRTable(file, "password") {}

  int GetLevel(int index) const { return Byte(index, Layout::kLevel); }
  // The level of the first password equal to `pass` (its first six characters, case
  // counting), or -1.
  int GetLevel(std::string_view pass) const;
  // The 6 password characters, not terminated.
  const char* GetPassword(int index) const { return Text(index, Layout::kPassword); }
  // 1 when the list holds only the system's default password at level 99 (the default
  // password comes from Settings).
  int DefaultList() const;
};

}  // namespace suite::crvtabs
