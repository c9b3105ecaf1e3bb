#pragma once
// A folder of files given as one input, for the targets whose input is a set folder: a series of
// files, each a line "@NAME" (a file, or a sub-folder and its file, "NAME/FILE") followed by the
// file's bytes up to the next line that starts with "@". A name that is not a plain relative
// name of at most two parts is skipped with its bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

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

// Writes the input's files into `folder` (over files already there).
inline void WriteFolderInput(std::string_view input, const std::filesystem::path& folder) {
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
    }
    at = end;
  }
}

// Every file and folder under `root` (relative names), a file with its bytes.
inline std::map<std::string, std::string> Listing(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = std::filesystem::relative(it->path(), root, ec).string();
    if (it->is_regular_file(ec)) {
      std::ifstream in(it->path(), std::ios::binary);
      files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      files[name] = "(folder)";
    }
  }
  return files;
}

}  // namespace fuzz
