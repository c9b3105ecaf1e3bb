#pragma once
// Output files replaced only when the whole write succeeded: the bytes go to a temporary
// file beside the target, which is then renamed over it, so a failed run leaves the old
// file (or none) and never a partial one.

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

// Writes `bytes` as `path`. False, with *error set ("cannot write PATH: reason"), when it
// could not; the old file is then untouched and no temporary file is left.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string* error);

}  // namespace cli
