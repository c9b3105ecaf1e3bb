#pragma once

#include "Orin/ClassicSet/table/Status.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Byte-exact file access of the set files; every file-system error becomes a reason text here.
namespace orin::classic::fileio {

// The user-facing text for a file-system error.
std::string errorText(const std::error_code& ec);

// Reads the whole file as bytes.
Status readFile(const std::filesystem::path& path, std::string& bytes);
// Creates or empties the file and writes the bytes.
Status writeFile(const std::filesystem::path& path, std::string_view bytes);
// Writes the bytes to a fresh file beside `path` and renames it over `path`, so a reader sees
// either the old content or the new one.
Status replaceFile(const std::filesystem::path& path, std::string_view bytes);

// The lines of a text file without their line ends (CR LF or LF). A last line without a line
// end still counts; an empty file has no lines.
std::vector<std::string> splitLines(std::string_view bytes);
// The first line of a file, or nothing when it cannot be read or is empty.
bool readFirstLine(const std::filesystem::path& path, std::string& line);

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace orin::classic::fileio
