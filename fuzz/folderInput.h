#pragma once
// A folder of files given as one input, for the targets whose input is a set folder: a series of
// files, each a line "@NAME" (a file, or a sub-folder and its file, "NAME/FILE") followed by the
// file's bytes up to the next line that starts with "@". A name that is not a plain relative
// name of at most two parts is skipped with its bytes.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// One or two parts of letters, digits, '.', '_' and '-', none "." or "..".
inline bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 40)
    return false;
  int parts = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(start, i - start);
      if (part.empty() || part == "." || part == ".." || (i < name.size() && ++parts > 2))
        return false;
      start = i + 1;
      continue;
    }
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  }
  return true;
}

// Writes the input's files into `folder` (over files already there); the paths it wrote or
// tried to write.
inline std::vector<std::filesystem::path> WriteFolderInput(std::string_view input, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> written;
  std::error_code ec;
  std::size_t at = 0;
  while (at < input.size()) {
    if (input[at] != '@') {  // bytes before the first file
      const auto next = input.find("\n@", at);
      at = next == std::string_view::npos ? input.size() : next + 1;
      continue;
    }
    const auto lineEnd = input.find('\n', at);
    const std::size_t nameEnd = lineEnd == std::string_view::npos ? input.size() : lineEnd;
    const std::string_view name = input.substr(at + 1, nameEnd - at - 1);
    const std::size_t start = lineEnd == std::string_view::npos ? input.size() : lineEnd + 1;
    const auto next = input.find("\n@", start - 1);
    const std::size_t end = next == std::string_view::npos ? input.size() : next + 1;
    if (PlainName(name)) {
      const std::filesystem::path file = folder / std::filesystem::path(std::string(name));
      std::filesystem::create_directories(file.parent_path(), ec);
      std::ofstream(file, std::ios::binary | std::ios::trunc)
          .write(input.data() + start, static_cast<std::streamsize>(end - start));
      written.push_back(file);
    }
    at = end;
  }
  return written;
}

// A file's bytes, read straight (a stream's set-up costs more than reading the small files of
// a set); empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Every file and folder under `root` (relative names), a file with its bytes.
inline std::map<std::string, std::string> Listing(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().lexically_relative(root).string();
    if (it->is_regular_file(ec)) {
      files[name] = FileBytes(it->path());
    } else {
      files[name] = "(folder)";
    }
  }
  return files;
}

// A folder kept in one state from one input to the next: its listing is taken once, and after an
// input only what changed is put back, instead of the whole folder being copied again.
class KeptFolder {
 public:
  using Files = std::map<std::string, std::string>;
  explicit KeptFolder(std::filesystem::path root) : root_(std::move(root)), kept_(Listing(root_)) {}

  // The listing of the folder once `written` (paths inside it) were written over the kept state:
  // the kept listing with those paths, and the folders above them, as they are now.
  Files ListingAfter(const std::vector<std::filesystem::path>& written) const {
    Files files = kept_;
    std::error_code ec;
    for (const auto& path : written) {
      for (std::filesystem::path at = path; at != root_ && at.has_parent_path(); at = at.parent_path()) {
        const std::string name = at.lexically_relative(root_).string();
        if (std::filesystem::is_regular_file(at, ec)) {
          files[name] = FileBytes(at);
        } else if (std::filesystem::is_directory(at, ec)) {
          files[name] = "(folder)";
        }
      }
    }
    return files;
  }

  // Puts the kept state back, given the folder's listing `now`.
  void Restore(const Files& now) const {
    std::error_code ec;
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
      if (!kept_.contains(it->first))
        std::filesystem::remove_all(root_ / it->first, ec);
    }
    for (const auto& [name, bytes] : kept_) {
      const auto found = now.find(name);
      if (found != now.end() && found->second == bytes)
        continue;
      const std::filesystem::path path = root_ / name;
      if (found != now.end())
        std::filesystem::remove_all(path, ec);  // changed, or a file where a folder was
      if (bytes == "(folder)") {
        std::filesystem::create_directories(path, ec);
        continue;
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

 private:
  std::filesystem::path root_;
  Files kept_;
};

}  // namespace fuzz
