#pragma once
// The panel-configuration password file keypanel.pwd in the shared working folder: one line,
// the password's salted one-way hash in crypt(3) form (yescrypt, "$y$..."), or in files of
// the older form the password itself in plain text, of which the first eight characters
// count. Every write is of the hashed form, to a temporary file beside it renamed over it,
// readable and writable by its owner only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace suite::panels {

inline constexpr const char* kPasswordFile = "keypanel.pwd";
inline constexpr std::size_t kPasswordLength = 8;

// Whether a stored line is in crypt(3) form ("$id$..."), not plain text.
bool IsPasswordHash(std::string_view line);
// The stored password of a file's text: its first line (a plain-text line cut to eight
// characters).
std::string StoredPassword(std::string_view text);
// Whether an entry matches a stored line: the plain-text password character for character,
// or the hash verified by crypt(3). A hash crypt(3) cannot read, or not of the form and cost
// this system writes, matches nothing.
bool PasswordMatches(std::string_view entry, std::string_view stored);
// The entry's hash with a fresh salt from the system's random source; nothing when the
// system cannot make one.
std::optional<std::string> HashPassword(std::string_view entry);
// Writes the hash of `entry` as the file; false with *error (the system's reason) when not.
bool WritePasswordFile(const std::filesystem::path& file, std::string_view entry, std::string* error);

}  // namespace suite::panels
