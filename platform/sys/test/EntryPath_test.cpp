#include "platform/sys/EntryPath.h"

#include <gtest/gtest.h>

#include "platform/sys/ArchiveError.h"

namespace platform::sys {
namespace {

TEST(EntryPath, NamesStayInsideTheirRoot) {
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"SWITCHER.TBL", "/set/SWITCHER.TBL"},
      {"sub/dir/file", "/set/sub/dir/file"},
      {"sub\\file", "/set/sub/file"},
      {"./a//b/", "/set/a/b"},
      {"..", nullptr},
      {"../evil", nullptr},
      {"a/../../evil", nullptr},
      {"a/..", nullptr},
      {"..\\evil", nullptr},
      {"/etc/passwd", nullptr},
      {"\\evil", nullptr},
      {"C:/evil", nullptr},
      {"", nullptr},
      {"./", nullptr},
      {"...", "/set/..."},
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(confinedEntryPath("/set", c.name), std::filesystem::path(c.expected)) << c.name;
    } else {
      try {
        confinedEntryPath("/set", c.name);
        ADD_FAILURE() << "accepted " << c.name;
      } catch (const ArchiveError& e) {
        EXPECT_EQ(e.code(), ArchiveError::kUnsafeEntry) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace platform::sys
