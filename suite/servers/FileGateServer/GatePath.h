#pragma once
// The file gate's names and folders: the check every name from a client passes, the
// normalised form Open uses, the folders a location names, and every file and folder
// reached beneath the installation root, so that neither "..", a separator nor a link can
// lead outside it. Lookups of existing entries ignore letter case.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::filegate {

// A name as it came: the text (up to the end of what came) and the length the client gave,
// which counts the terminating NUL. Returns the condition of the first check that fails, or
// nothing when the name may be used; `name` and `length` name the arguments in the texts.
std::optional<std::string> CheckName(const char* name, const char* length, bool given, std::uint16_t size,
                                     std::string_view text);

// The name without the blanks at its end and start, upper-cased; nothing when empty.
std::optional<std::string> NormalizeString(std::string_view name);

// The folders below the root that a location names, without the active set's folder;
// nothing for a bad location. Whether the active set's folder follows is bit 0x0001.
std::optional<std::vector<std::string>> LocationFolders(std::uint16_t location);
inline constexpr std::uint16_t kActiveSetBit = 0x0001;

// Files and folders beneath one root folder. Every path is resolved from the root with
// the kernel's beneath-only resolution: ".." and links may move within the root, never out
// of it (such a step fails with EXDEV). Failures answer -1 with errno.
class Beneath {
 public:
  // Opens the root; throws std::system_error when it cannot.
  explicit Beneath(const std::filesystem::path& root);
  ~Beneath();
  Beneath(const Beneath&) = delete;
  Beneath& operator=(const Beneath&) = delete;

  // Makes every folder in turn below `from` (an existing one found ignoring case); the
  // folder reached, relative to the root ("" for the root). Nothing (errno set) when a step
  // cannot be opened.
  std::optional<std::string> MakeFolders(const std::vector<std::string>& folders, const std::string& from = {});
  // The name of the existing entry of `folder` that equals `name` ignoring case, else `name`.
  std::string Resolve(const std::string& folder, std::string_view name);
  std::vector<std::string> List(const std::string& folder);

  // Opens a plain file, never waiting: a folder is refused with EISDIR, a named pipe, device
  // or socket with EACCES.
  int Open(const std::string& relative, int flags, mode_t mode = 0);
  int Stat(const std::string& relative, struct stat* st);
  int Unlink(const std::string& folder, const std::string& name);

  static std::string Join(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
  }

 private:
  int root_ = -1;
};

}  // namespace suite::filegate
