#pragma once
// The list "password": passwords of up to six characters with the level each grants, in the
// layout the boards read (formats/setLists.h: NUL-padded, the level after the six characters).

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "formats/setLists.h"

namespace suite::crvtabs {

struct PasswordLayout {
  using Record = formats::setlists::Password;
  static constexpr std::size_t kSize = Record::kSize;
  static constexpr std::array<Word, 0> kWords{};
  enum : std::size_t { kPassword = Record::kText, kLevel = Record::kLevel, kPasswordLength = Record::kTextLength };
};

class Password : public KVRTable<PasswordLayout> {
 public:
  using Layout = PasswordLayout;
  explicit Password(CompositeFile& file) : KVRTable(file, Layout::Record::kList) {}

  int GetLevel(int index) const { return Byte(index, Layout::kLevel); }
  // The level of the first password equal to `pass` (its first six characters, case
  // counting; a stored password ends at its first NUL, trailing blanks dropped), or -1.
  int GetLevel(std::string_view pass) const;
  // The 6 password characters, not terminated (NUL-padded when shorter).
  const char* GetPassword(int index) const { return Text(index, Layout::kPassword); }
  // 1 when the list holds only the system's default password at level 99 (the default
  // password comes from Settings).
  int DefaultList() const;
};

}  // namespace suite::crvtabs
