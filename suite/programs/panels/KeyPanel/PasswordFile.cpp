#include "suite/programs/panels/KeyPanel/PasswordFile.h"

#include <crypt.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace suite::panels {

bool IsPasswordHash(std::string_view line) {
  // "$id$" then the setting and the hash: at least three dollar signs, the first leading.
  if (line.size() < 4 || line[0] != '$')
    return false;
  const auto second = line.find('$', 1);
  return second != std::string_view::npos && second > 1 && line.find('$', second + 1) != std::string_view::npos;
}

std::string StoredPassword(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  if (!IsPasswordHash(line))
    line = line.substr(0, kPasswordLength);
  return std::string(line);
}

namespace {

// The hash's setting up to its third "$" ("$y$j9T$"): the method and its cost.
std::string_view Setting(std::string_view hash) {
  std::size_t at = 0;
  for (int n = 0; n < 3; ++n) {
    at = hash.find('$', at);
    if (at == std::string_view::npos)
      return {};
    ++at;
  }
  return hash.substr(0, at);
}

// The setting this system writes: yescrypt at the library's default cost.
const std::string& OwnSetting() {
  static const std::string setting = [] {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    return crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) ? std::string(Setting(salt)) : std::string();
  }();
  return setting;
}

bool HashChar(char c) {
  return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A stored hash is verified only in the form this system writes: its setting, a salt and
// the 43-character hash, all of crypt's alphabet. Any other (another method, another cost,
// which a damaged file could make as large as it likes) matches nothing.
bool Verifiable(std::string_view hash) {
  const std::string& own = OwnSetting();
  if (own.empty() || !hash.starts_with(own))
    return false;
  const std::string_view rest = hash.substr(own.size());
  const auto dollar = rest.find('$');
  if (dollar == std::string_view::npos || dollar == 0 || rest.size() - dollar - 1 != 43)
    return false;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dollar && !HashChar(rest[i]))
      return false;
  return true;
}

}  // namespace

bool PasswordMatches(std::string_view entry, std::string_view stored) {
  if (!IsPasswordHash(stored))
    return entry == stored;
  if (entry.find('\0') != std::string_view::npos || !Verifiable(stored))
    return false;
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(entry), setting(stored);
  const char* hashed = crypt_r(phrase.c_str(), setting.c_str(), data.get());
  // A failure gives null or a text beginning with "*", which never equals a stored hash.
  if (!hashed || hashed[0] == '*')
    return false;
  const std::string_view result(hashed);
  if (result.size() != stored.size())
    return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < result.size(); ++i) diff |= static_cast<unsigned char>(result[i] ^ stored[i]);
  return diff == 0;
}

std::optional<std::string> HashPassword(std::string_view entry) {
  if (entry.find('\0') != std::string_view::npos)
    return std::nullopt;
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // No random bytes given: the library takes them from the system's random source.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
    return std::nullopt;
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(entry);
  const char* hashed = crypt_r(phrase.c_str(), salt, data.get());
  if (!hashed || hashed[0] == '*')
    return std::nullopt;
  return std::string(hashed);
}

bool WritePasswordFile(const std::filesystem::path& file, std::string_view entry, std::string* error) {
  const auto hash = HashPassword(entry);
  if (!hash) {
    *error = std::string("the password could not be hashed: ") + std::strerror(errno);
    return false;
  }
  const std::string text = *hash + "\n";
  const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());  // created for its owner only (0600)
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == text.size() && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    *error = std::strerror(written ? errno : saved);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace suite::panels
