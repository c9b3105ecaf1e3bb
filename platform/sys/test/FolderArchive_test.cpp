#include "platform/sys/FolderArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/sys/ArchiveError.h"
#include "platform/sys/test/RawArchive.h"
#include "platform/sys/test/TempFolder.h"

namespace platform::sys {
namespace {

namespace fs = std::filesystem;
using testing::folderContents;
using testing::RawEntry;
using testing::readText;
using testing::writeArchive;
using testing::writeText;

class FolderArchiveTest : public ::testing::Test {
 protected:
  fs::path at(const char* name) const { return temp_.path() / name; }
  testing::TempFolder temp_;
};

TEST_F(FolderArchiveTest, PackThenUnpackGivesTheSameFolder) {
  fs::path set = at("SET1");
  writeText(set / "SWITCHER.TBL", "SW1     1\r\nSW2     2\r\n");
  writeText(set / ".hidden", "kept");
  writeText(set / "sub" / "deep" / "binary.cfg", std::string("CNFG\0\xff\x01", 7));
  fs::create_directories(set / "empty");
  fs::create_symlink("sub/deep/binary.cfg", set / "alias");
  FolderArchive::pack(set, at("set.zip"));
  ASSERT_GT(fs::file_size(at("set.zip")), 0u);

  FolderArchive::unpack(at("set.zip"), at("copy"));
  EXPECT_EQ(folderContents(at("copy")), folderContents(set));
  EXPECT_EQ(folderContents(set).size(), 7u);
}

TEST_F(FolderArchiveTest, PackingAddsToAnExistingArchiveAndSkipsItself) {
  fs::create_directories(at("set"));
  writeArchive(at("set/set.zip"), {{"OLD.TBL", "old"}});
  writeText(at("set/NEW.TBL"), "new");
  FolderArchive::pack(at("set"), at("set/set.zip"));
  FolderArchive::unpack(at("set/set.zip"), at("copy"));
  EXPECT_EQ(folderContents(at("copy")), (std::map<std::string, std::string>{{"NEW.TBL", "new"}, {"OLD.TBL", "old"}}));
}

// The entry names `unzip -l` lists, read by another program than the one that wrote them.
std::vector<std::string> unzipListing(const fs::path& archive) {
  std::string command = "unzip -Z1 '" + archive.string() + "'";
  std::vector<std::string> names;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    names.push_back(name);
  }
  ::pclose(pipe);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FolderArchiveTest, AddedFilesTakeTheNamesGivenBesideTheFolders) {
  writeText(at("set/SWITCHER.TBL"), "SW1");
  writeText(at("set/sub/deep.cfg"), "deep");
  writeText(at("elsewhere/trace.log"), "logged");
  FolderArchive::pack(at("set"), at("support.zip"),
                      {{"LogFile.nci", at("elsewhere/trace.log")}, {"sub/extra.txt", at("elsewhere/trace.log")}});
  EXPECT_EQ(unzipListing(at("support.zip")),
            (std::vector<std::string>{"LogFile.nci", "SWITCHER.TBL", "sub/", "sub/deep.cfg", "sub/extra.txt"}));
  FolderArchive::unpack(at("support.zip"), at("copy"));
  EXPECT_EQ(folderContents(at("copy")), (std::map<std::string, std::string>{{"LogFile.nci", "logged"},
                                                                             {"SWITCHER.TBL", "SW1"},
                                                                             {"sub", "dir"},
                                                                             {"sub/deep.cfg", "deep"},
                                                                             {"sub/extra.txt", "logged"}}));
}

TEST_F(FolderArchiveTest, ARefusedAddedNameWritesNoArchive) {
  writeText(at("set/SWITCHER.TBL"), "SW1");
  writeText(at("set/sub/deep.cfg"), "deep");
  fs::create_symlink("SWITCHER.TBL", at("set/alias"));
  writeText(at("log.nci"), "logged");
  writeArchive(at("kept.zip"), {{"OLD", "old"}});
  const auto keptBefore = readText(at("kept.zip"));
  struct Case {
    const char* what;
    std::string name;
    fs::path file;
    int code;
  };
  const Case cases[] = {
      {"absolute", "/tmp/LogFile.nci", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"parent part", "../LogFile.nci", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"parent part deeper", "sub/../../LogFile.nci", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"backslash parent part", "..\\LogFile.nci", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"drive", "C:LogFile.nci", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"empty", "./", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"a file the folder gives", "SWITCHER.TBL", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"a file the folder gives, spelt otherwise", "./sub//deep.cfg", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"a folder the folder gives", "sub", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"below a file of the folder", "SWITCHER.TBL/x", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"below a link of the folder", "alias/x", at("log.nci"), ArchiveError::kUnsafeEntry},
      {"a missing file", "LogFile.nci", at("missing.nci"), ArchiveError::kFileError},
  };
  for (const auto& c : cases) {
    for (const char* archive : {"new.zip", "kept.zip"}) {
      try {
        FolderArchive::pack(at("set"), at(archive), {{c.name, c.file}});
        ADD_FAILURE() << c.what << ": accepted";
      } catch (const ArchiveError& e) {
        EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
      }
    }
    EXPECT_FALSE(fs::exists(at("new.zip"))) << c.what;
    EXPECT_EQ(readText(at("kept.zip")), keptBefore) << c.what;
  }
  try {
    FolderArchive::pack(at("set"), at("new.zip"), {{"LogFile.nci", at("log.nci")}, {"./LogFile.nci", at("log.nci")}});
    ADD_FAILURE() << "a name given twice was accepted";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.code(), ArchiveError::kUnsafeEntry);
  }
  EXPECT_FALSE(fs::exists(at("new.zip")));
  EXPECT_FALSE(fs::exists("/tmp/LogFile.nci"));
  EXPECT_FALSE(fs::exists(temp_.path().parent_path() / "LogFile.nci"));
}

TEST_F(FolderArchiveTest, FailuresAreArchiveErrors) {
  fs::create_directories(at("empty"));
  writeText(at("notzip.zip"), "this is no archive");
  writeArchive(at("ok.zip"), {{"A", "a"}});
  fs::create_directories(at("full"));
  writeText(at("full/x"), "x");
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  const Case cases[] = {
      {"pack an empty folder", [&] { FolderArchive::pack(at("empty"), at("e.zip")); }, ArchiveError::kNothingToPack},
      {"pack a missing folder", [&] { FolderArchive::pack(at("missing"), at("m.zip")); }, ArchiveError::kFileError},
      {"unpack no archive", [&] { FolderArchive::unpack(at("notzip.zip"), at("t1")); }, ZIP_ER_NOZIP},
      {"unpack a missing file", [&] { FolderArchive::unpack(at("missing.zip"), at("t2")); }, ZIP_ER_NOENT},
      {"unpack into a folder in use", [&] { FolderArchive::unpack(at("ok.zip"), at("full")); },
       ArchiveError::kFileError},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(at("e.zip")));
  EXPECT_EQ(readText(at("full/x")), "x");
}

TEST_F(FolderArchiveTest, HostileArchivesAreRefusedWithNothingWrittenOutside) {
  // target is work/target; anything that escapes would land in work/ or above it.
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
  };
  const Case cases[] = {
      {"parent part", {{"ok", "1"}, {"../evil", "x"}}},
      {"parent part deeper", {{"a/../../evil", "x"}}},
      {"backslash parent part", {{"..\\evil", "x"}}},
      {"absolute path", {{"/tmp/cvsys_evil_abs", "x"}}},
      {"link out", {{"evil", "../", true}}},
      {"absolute link", {{"evil", "/etc", true}}},
      {"link out through a link to the folder itself", {{"a", ".", true}, {"a/a/evil", "../outside", true}}},
      {"file then link through its folder", {{"d/f", "1"}, {"d/l", "../../evil", true}}},
      {"link to itself", {{"loop", "loop", true}}},
      {"two links in a loop", {{"first", "loop", true}, {"loop", "first", true}}},
  };
  fs::path work = at("work");
  for (const auto& c : cases) {
    fs::remove_all(work);
    fs::create_directories(work);
    writeArchive(at("hostile.zip"), c.entries);
    try {
      FolderArchive::unpack(at("hostile.zip"), work / "target");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.code(), ArchiveError::kUnsafeEntry) << c.what << ": " << e.what();
    }
    // Only the target folder is in work/, and nothing appeared beside work/.
    std::vector<fs::path> inWork{fs::directory_iterator(work), fs::directory_iterator()};
    EXPECT_EQ(inWork, std::vector<fs::path>{work / "target"}) << c.what;
    EXPECT_FALSE(fs::exists(at("evil"))) << c.what;
    EXPECT_FALSE(fs::exists("/tmp/cvsys_evil_abs")) << c.what;
    EXPECT_FALSE(fs::is_symlink(work / "target" / "loop")) << c.what << ": a refused link stays";
  }
}

}  // namespace
}  // namespace platform::sys
