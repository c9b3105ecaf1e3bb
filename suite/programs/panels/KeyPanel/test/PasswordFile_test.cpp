// The password file: the hashed form, the plain-text form of older files, damaged hashes and
// the written file's mode.
#include "suite/programs/panels/KeyPanel/PasswordFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace suite::panels {
namespace {

TEST(PasswordFile, AHashVerifiesItsOwnPasswordOnly) {
  const auto hash = HashPassword("Secret1");
  ASSERT_TRUE(hash);
  EXPECT_TRUE(hash->starts_with("$y$"));
  EXPECT_TRUE(IsPasswordHash(*hash));
  EXPECT_TRUE(PasswordMatches("Secret1", *hash));
  EXPECT_FALSE(PasswordMatches("secret1", *hash));
  EXPECT_FALSE(PasswordMatches("", *hash));
  EXPECT_NE(HashPassword("Secret1"), hash) << "a fresh salt each time";
  const auto empty = HashPassword("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(PasswordMatches("", *empty));
  EXPECT_FALSE(PasswordMatches("x", *empty));
}

TEST(PasswordFile, APlainTextLineCountsByItsFirstEightCharacters) {
  EXPECT_EQ(StoredPassword("abcdefghij\r\n"), "abcdefgh");
  EXPECT_EQ(StoredPassword("\r\n"), "");
  EXPECT_EQ(StoredPassword(""), "");
  EXPECT_FALSE(IsPasswordHash("abcdefgh"));
  EXPECT_TRUE(PasswordMatches("abcdefgh", StoredPassword("abcdefghij\n")));
  EXPECT_TRUE(PasswordMatches("", StoredPassword("\n")));
  const std::string hash = *HashPassword("pw");
  EXPECT_EQ(StoredPassword(hash + "\n"), hash) << "a hash is kept whole";
}

TEST(PasswordFile, ADamagedHashMatchesNothingNotEvenTheEmptyPassword) {
  const std::string hash = *HashPassword("pw");
  for (const std::string& damaged : {std::string("$y$"), std::string("$y$j9T$"), std::string("$zz$abc$def"),
                                     hash.substr(0, hash.size() - 3), hash + "x", std::string("$1$$")}) {
    EXPECT_FALSE(PasswordMatches("", damaged)) << damaged;
    EXPECT_FALSE(PasswordMatches("pw", damaged)) << damaged;
  }
}

TEST(PasswordFile, TheFileIsWrittenHashedForItsOwnerOnly) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / ("pwd-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / kPasswordFile;
  std::string error;
  ASSERT_TRUE(WritePasswordFile(file, "Secret1", &error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(PasswordMatches("Secret1", StoredPassword(text.str())));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";
  EXPECT_FALSE(WritePasswordFile(folder / "missing" / kPasswordFile, "x", &error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace suite::panels
