#include "Orin/crvtabs32/tables/Password.h"

#include "Orin/crvtabs32/io/Settings.h"

namespace suite::crvtabs {

int Password::GetLevel(std::string_view pass) const {
  const auto key = pass.substr(0, Layout::kPasswordLength);
  for (int i = 0; i < GetNumElements(); ++i) {
    auto stored = std::string_view(GetPassword(i), Layout::kPasswordLength);
    stored = stored.substr(0, stored.find('\0'));
    stored = stored.substr(0, stored.find_last_not_of(' ') + 1);
    if (stored == key) {
      return GetLevel(i);
    }
  }
  return -1;
}

int Password::DefaultList() const {
  return GetNumElements() == 1 && GetLevel(Settings::Current().DefaultPassword()) == 99 ? 1 : 0;
}

}  // namespace suite::crvtabs
