#include "RouterControl/config/images/panels/passwordImage.h"

#include <cstring>

#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/host.h"

namespace rc {

PasswordImage::PasswordImage() : ListImage({.className = "PasswordImage"}) {
  const std::string password =
      BoardPassword::Level99(rtos::Host::running() ? rtos::boardOptions().dir : std::filesystem::path());
  std::memcpy(builtIn_.password, password.data(), std::min<std::size_t>(password.size(), 6));
  builtIn_.level = 99;
  current_->valid = true;
  current_->count = 1;
  current_->list = reinterpret_cast<std::uint8_t*>(&builtIn_);
}

int PasswordImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, formats::setlists::Password::kList, sizeof(PASSWORD_ELE), 0, verbose, false);
}

void PasswordImage::GetPassword(std::uint16_t index, char* buf) const {
  buf[0] = '\0';
  if (index < current_->count) {
    std::memcpy(buf, Elements<PASSWORD_ELE>(CURRENT_IMAGE)[index].password, 6);
    buf[6] = '\0';
  }
}

void PasswordImage::GetPasswordPerLevel(std::uint16_t level, char* buf) const {
  const PASSWORD_ELE* list = Elements<PASSWORD_ELE>(CURRENT_IMAGE);
  for (unsigned long i = 0; i < current_->count; ++i) {
    if (list[i].level == level) {
      std::memcpy(buf, list[i].password, 6);
    }
  }
  buf[6] = '\0';
}

void PasswordImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const PASSWORD_ELE* list = Elements<PASSWORD_ELE>(which);
  for (unsigned long i = 0; i < Chosen(which).count; ++i) {
    rtos::shellPrintf("%lu password level %u  password: %s\n", i, list[i].level, "******");
  }
}

}  // namespace rc
