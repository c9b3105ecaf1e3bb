#pragma once
// The installation settings the set-list library reads. Until the library is wired to
// the settings store, the built-in accessor answers with the installation defaults;
// programs and tests install their own accessor with Settings::Use.

#include <filesystem>
#include <memory>
#include <string>

namespace suite::crvtabs {

class Settings {
 public:
  virtual ~Settings() = default;

  // The installation root: CORVANE_ROOT, else ~/.local/share/corvane.
  virtual std::filesystem::path InstallRoot() const;

  // The system's default password, the one the configuration import puts into an empty
  // password table: "462051" unless configured otherwise.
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

// A plain file name: not empty, no separators, not "." or "..".
bool IsPlainName(std::string_view name);

}  // namespace suite::crvtabs
