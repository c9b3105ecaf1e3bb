// The salvo panel's SALVOMEM.DAT and the launcher's keypanel.pwd from any bytes: the first
// byte chooses the file (and, for the password file, how long the entry is), the rest is the
// file. Four memories always come out, and what is written of them reads back the same; a
// password file gives a verdict, and the empty entry is accepted only by a stored empty
// password or a hash that truly verifies it.
#include <crypt.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/programs/panels/KeyPanel/PasswordFile.h"
#include "suite/programs/panels/TwinPanel/SalvoMemories.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  using namespace suite::panels;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) {
    const std::string stored = StoredPassword(text);
    const std::size_t n = std::min<std::size_t>(data[0] & 0x0F, kPasswordLength);
    const std::string entry(text.substr(0, std::min(n, text.size())));
    const bool empty = PasswordMatches("", stored);
    PasswordMatches(entry, stored);
    if (!IsPasswordHash(stored)) {
      fuzz::Require(stored.size() <= kPasswordLength, "a plain-text password of at most 8 characters");
      fuzz::Require(empty == stored.empty(), "the empty entry matches only the empty plain-text password");
    } else if (empty) {
      crypt_data cd{};
      const char* again = crypt_r("", stored.c_str(), &cd);
      fuzz::Require(again && stored == again, "an accepted empty entry is one the hash verifies");
    }
    return 0;
  }
  const SalvoMemories m = ReadSalvoMemories(text);
  SalvoMemories expected = m;
  for (auto& memory : expected)
    if (!memory.assigned())
      memory.entries.clear();
  fuzz::Require(ReadSalvoMemories(WriteSalvoMemories(m)) == expected, "written memories read back the same");
  return 0;
}
