#pragma once
// Output files replaced only when the whole write succeeded: the bytes go to a temporary
// file beside the target, which is then renamed over it, so a failed run leaves the old
// file (or none) and never a partial one. Only regular files are replaced: a link is
// followed to the file it names (the link stays), and a pipe, a device or standard output
// (/dev/stdout) is written directly, since nothing can be put in its place.

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

// Writes `bytes` as `path`. False, with *error set ("cannot write PATH: reason"), when it
// could not (a write error such as a full disk included); a replaced file is then
// untouched and no temporary file is left.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error);

}  // namespace cli
