#include "fuzz/seeds/SeedArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fuzz::seeds::Seed;
using fuzz::seeds::SeedArchiveError;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SeedArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / ("seeds_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // An archive made by libzip directly, with whatever entry names it is given.
  fs::path rawArchive(const std::vector<std::string>& names) {
    const fs::path path = dir / "raw.zip";
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(za, nullptr);
    static const char kBytes[] = "seed";
    for (const auto& name : names)
      EXPECT_GE(zip_file_add(za, name.c_str(), zip_source_buffer(za, kBytes, 4, 0), ZIP_FL_ENC_UTF_8), 0) << name;
    EXPECT_EQ(zip_close(za), 0);
    return path;
  }

  fs::path dir;
};

TEST_F(SeedArchiveTest, KeepsEverySeedsBytesInNameOrderAndTheSameSeedsGiveTheSameFile) {
  std::vector<Seed> seeds = {{"ff00", bytesOf(std::string("\0\x01\xff\n", 4))},
                             {"0a1b", {}},
                             {"kept-0001.bin", bytesOf(std::string(100000, 'x'))},
                             {"0a1b", {}}};
  const fs::path first = dir / "first.zip";
  const fs::path second = dir / "second.zip";
  fuzz::seeds::writeArchive(first, seeds);
  const auto read = fuzz::seeds::readArchive(first);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].name, "0a1b");
  EXPECT_TRUE(read[0].bytes.empty());
  EXPECT_EQ(read[1].name, "ff00");
  EXPECT_EQ(read[1].bytes, seeds[0].bytes);
  EXPECT_EQ(read[2].name, "kept-0001.bin");
  EXPECT_EQ(read[2].bytes, seeds[2].bytes);

  // Every entry bears the one fixed stamp (1980-01-01 00:00, read back in local time), not the
  // moment it was packed, and another order gives the same bytes on disk.
  std::tm first1980{};
  first1980.tm_year = 80;
  first1980.tm_mday = 1;
  first1980.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&first1980);
  int code = 0;
  zip_t* za = zip_open(first.c_str(), ZIP_RDONLY, &code);
  ASSERT_NE(za, nullptr);
  for (zip_uint64_t i = 0; i < 3; ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
    EXPECT_EQ(st.mtime, stamp) << st.name;
  }
  zip_discard(za);
  std::reverse(seeds.begin(), seeds.end());
  fuzz::seeds::writeArchive(second, seeds);
  EXPECT_EQ(slurp(first), slurp(second));

  // Packing what was read leaves the archive as it was.
  fuzz::seeds::writeArchive(second, read);
  EXPECT_EQ(slurp(first), slurp(second));
}

TEST_F(SeedArchiveTest, RefusedSeedsLeaveTheArchiveAsItWas) {
  const fs::path archive = dir / "kept.zip";
  fuzz::seeds::writeArchive(archive, {{"good", bytesOf("old")}});
  const std::string before = slurp(archive);
  struct Case {
    const char* what;
    std::vector<Seed> seeds;
  };
  const Case cases[] = {
      {"no seeds", {}},
      {"an empty name", {{"", bytesOf("a")}}},
      {"a hidden name", {{".hidden", bytesOf("a")}}},
      {"a parent", {{"..", bytesOf("a")}}},
      {"a path", {{"sub/seed", bytesOf("a")}}},
      {"an absolute path", {{"/tmp/seed", bytesOf("a")}}},
      {"a back slash", {{"a\\b", bytesOf("a")}}},
      {"a space", {{"a b", bytesOf("a")}}},
      {"one name, two contents", {{"same", bytesOf("a")}, {"same", bytesOf("b")}}},
      {"a bad name after good ones", {{"good", bytesOf("new")}, {"bad/", bytesOf("a")}}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(fuzz::seeds::writeArchive(archive, c.seeds), SeedArchiveError) << c.what;
    EXPECT_EQ(slurp(archive), before) << c.what;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a file left beside";
}

TEST_F(SeedArchiveTest, AnArchiveWhoseEntriesAreNoPlainNamesIsRefusedAndUnpacksNothing) {
  const std::vector<std::string> unsafe[] = {{"ok", "../escape"}, {"dir/seed"}, {"/abs"}, {".hidden"}};
  for (const auto& names : unsafe) {
    const fs::path archive = rawArchive(names);
    EXPECT_THROW(fuzz::seeds::readArchive(archive), SeedArchiveError) << names.back();
    const fs::path target = dir / "out" / "in";
    EXPECT_THROW(fuzz::seeds::unpackArchive(archive, target), SeedArchiveError) << names.back();
    EXPECT_FALSE(fs::exists(dir / "out" / "escape"));
    EXPECT_FALSE(fs::exists(target / "ok"));
    fs::remove_all(dir / "out");
  }
}

TEST_F(SeedArchiveTest, ADamagedOrMissingArchiveIsAnError) {
  std::ofstream(dir / "text.zip") << "this is no archive";
  std::string truncated = [&] {
    fuzz::seeds::writeArchive(dir / "whole.zip", {{"a", bytesOf(std::string(5000, 'a'))}});
    return slurp(dir / "whole.zip");
  }();
  truncated.resize(truncated.size() / 2);
  std::ofstream(dir / "cut.zip", std::ios::binary) << truncated;
  for (const char* name : {"text.zip", "cut.zip", "missing.zip"})
    EXPECT_THROW(fuzz::seeds::readArchive(dir / name), SeedArchiveError) << name;
}

TEST_F(SeedArchiveTest, UnpacksIntoAnEmptyFolderOnlyAndAFolderPacksBackTheSame) {
  const fs::path archive = dir / "a.zip";
  fuzz::seeds::writeArchive(archive, {{"one", bytesOf("1")}, {"two", bytesOf(std::string("\0\0", 2))}});
  const fs::path out = dir / "out";
  fuzz::seeds::unpackArchive(archive, out);
  EXPECT_EQ(slurp(out / "one"), "1");
  EXPECT_EQ(slurp(out / "two"), std::string("\0\0", 2));

  // A folder that holds anything is refused and keeps what it holds.
  EXPECT_THROW(fuzz::seeds::unpackArchive(archive, out), SeedArchiveError);
  EXPECT_EQ(slurp(out / "one"), "1");

  // Folders pack back to the same archive; sub-folders and links are no seeds.
  fs::create_directories(out / "sub");
  std::ofstream(out / "sub" / "inner") << "x";
  fs::create_symlink(out / "one", out / "link");
  const fs::path again = dir / "again.zip";
  const auto seeds = fuzz::seeds::readFolder(out);
  ASSERT_EQ(seeds.size(), 2u);
  fuzz::seeds::writeArchive(again, seeds);
  EXPECT_EQ(slurp(again), slurp(archive));

  std::ofstream(out / "not a name") << "x";
  EXPECT_THROW(fuzz::seeds::readFolder(out), SeedArchiveError);
  EXPECT_THROW(fuzz::seeds::readFolder(dir / "missing"), SeedArchiveError);
}

}  // namespace
