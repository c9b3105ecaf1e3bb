#pragma once
// The installation settings the set-list library reads. The built-in accessor reads
// them from the settings store of the installation root; programs and tests may
// install their own accessor with Settings::Use.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Orin/Common/settings/DefaultPassword.h"

namespace suite::crvtabs {

class Settings {
 public:
  virtual ~Settings() = default;

  // The key of the product's machine-wide settings, and the text value under it that
  // holds the default password.
  static constexpr std::string_view kProductKey = orin::common::kProductKey;
  static constexpr std::string_view kDefaultPasswordValue = orin::common::kDefaultPasswordValue;
  static constexpr std::string_view kShippedDefaultPassword = orin::common::kShippedDefaultPassword;

  // The installation root: CORVANE_ROOT, else ~/.local/share/corvane.
  virtual std::filesystem::path InstallRoot() const;

  // The system's default password, the one the configuration import puts into an empty
  // password table: the "Default Password" text under the product key when the settings
  // store of the installation root holds a non-empty one, else "462051". A store that cannot be read
  // gives the shipped value too; the store is never created by this read.
  virtual std::string DefaultPassword() const;

  // The accessor in use. Not to be changed while another thread uses the library.
  static const Settings& Current();
  // Installs `settings`; nullptr restores the built-in defaults.
  static void Use(std::shared_ptr<const Settings> settings);
};

// `folder` / `parts`..., each part matched without regard to case when no entry of
// that exact name exists. Parts must be plain names; the result may not exist.
std::filesystem::path ResolveIgnoringCase(const std::filesystem::path& folder,
                                          std::initializer_list<std::string_view> parts);

}  // namespace suite::crvtabs
