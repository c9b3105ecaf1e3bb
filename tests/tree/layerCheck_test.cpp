#include "tests/tree/layerCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

std::filesystem::path SourceRoot() {
  return std::getenv("CORVANE_SOURCE_DIR");
}

// A tree of files of the test's own under the temporary folder, removed with it.
struct TempTree {
  explicit TempTree(const std::string& name)
      : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root);
  }
  ~TempTree() { std::filesystem::remove_all(root); }
  void write(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
  std::filesystem::path root;
};

TEST(LayerCheck, TheTreeKeepsItsDirections) {
  const auto violations = tree::CheckTree(SourceRoot(), tree::ReadLayers(SourceRoot() / "tests/tree/layers.txt"));
  std::string all;
  for (const auto& violation : violations) all += violation + "\n";
  EXPECT_EQ(all, "");
}

// A copy of the control processor's sources with one upward include planted into the framework.
TEST(LayerCheck, AnUpwardIncludeIsReported) {
  const auto copy = std::filesystem::temp_directory_path() / ("layercheck-" + std::to_string(getpid()));
  std::filesystem::remove_all(copy);
  for (const char* top : {"RouterControl", "formats", "tests/tree"}) {
    std::filesystem::create_directories(copy / top);
    std::filesystem::copy(SourceRoot() / top, copy / top,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  const auto layers = tree::ReadLayers(copy / "tests/tree/layers.txt");
  ASSERT_TRUE(tree::CheckTree(copy, layers).empty());

  const auto planted = copy / "RouterControl/core/util/crc16.cpp";
  ASSERT_TRUE(std::filesystem::exists(planted));
  std::ofstream(planted, std::ios::app) << "#include \"RouterControl/system/startBoard.h\"\n";

  const auto violations = tree::CheckTree(copy, layers);
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("RouterControl/core/util/crc16.cpp:"), std::string::npos) << violations[0];
  EXPECT_NE(violations[0].find("includes RouterControl/system/startBoard.h"), std::string::npos) << violations[0];
  std::filesystem::remove_all(copy);
}

// A small tree of four folders with one include planted per case: which includes the table's
// directions allow and which they report.
TEST(LayerCheck, SubFoldersAndFixturesFollowTheirOwnRows) {
  TempTree tree("layerrows");
  const auto& root = tree.root;
  const auto write = [&](const std::string& file, const std::string& text) { tree.write(file, text); };
  write("layers.txt",
        "low/builder: low\n"
        "low:\n"
        "high: low\n"
        "high/part: low/builder\n");
  for (const char* header : {"low/a.h", "low/builder/b.h", "low/testing/rig.h", "high/h.h", "high/part/p.h"}) {
    write(header, "#pragma once\n");
  }
  const auto layers = tree::ReadLayers(root / "layers.txt");

  struct Case {
    const char* file;
    const char* include;
    bool reported;
  };
  const Case cases[] = {
      {"low/builder/b.cpp", "low/a.h", false},   // a sub-folder's row names its parent
      {"low/a.cpp", "low/builder/b.h", true},    // the parent may not include a sub-folder with a row
      {"high/h.cpp", "low/builder/b.h", false},  // naming a folder covers what lies below it
      {"high/h.cpp", "high/part/p.h", true},     // ... but not a sub-folder of one's own with a row
      {"high/part/p.cpp", "low/a.h", true},      // naming a sub-folder does not cover its parent
      {"low/a.cpp", "low/testing/rig.h", true},  // a testing/ folder serves tests only
      {"low/test/a_test.cpp", "low/testing/rig.h", false},
      {"high/test/h_test.cpp", "low/testing/rig.h", false},  // a test may use a lower layer's rig
      {"low/a.cpp", "high/h.h", true},                       // upward
  };
  for (const auto& c : cases) {
    write(c.file, std::string("#include \"") + c.include + "\"\n");
    const auto violations = tree::CheckTree(root, layers);
    EXPECT_EQ(violations.size(), c.reported ? 1u : 0u) << c.file << " includes " << c.include;
    std::filesystem::remove(root / c.file);
  }
}

// A row may name a set of headers in place of their folder: what the set lists, and nothing else
// of the folder, may be included.
TEST(LayerCheck, ARowNamingASetOfHeadersIncludesThoseAlone) {
  TempTree tree("layersets");
  const auto& root = tree.root;
  const auto write = [&](const std::string& file, const std::string& text) { tree.write(file, text); };
  write("layers.txt",
        "low:\n"
        "@low-public: low/a.h low/part\n"
        "high: @low-public\n");
  for (const char* header : {"low/a.h", "low/b.h", "low/part/p.h"}) write(header, "#pragma once\n");
  const auto layers = tree::ReadLayers(root / "layers.txt");
  ASSERT_EQ(layers.size(), 2u);  // the set is no folder of its own
  struct Case {
    const char* include;
    bool reported;
  };
  const Case cases[] = {{"low/a.h", false}, {"low/part/p.h", false}, {"low/b.h", true}};
  for (const auto& c : cases) {
    write("high/h.cpp", std::string("#include \"") + c.include + "\"\n");
    EXPECT_EQ(tree::CheckTree(root, layers).size(), c.reported ? 1u : 0u) << c.include;
  }
}

TEST(LayerCheck, AMalformedTableLineIsRefused) {
  const auto table = std::filesystem::temp_directory_path() / ("layers-" + std::to_string(getpid()) + ".txt");
  for (const char* text : {"formats:\nno colon here\n", "formats: @unknown\n"}) {
    std::ofstream(table) << text;
    EXPECT_THROW(tree::ReadLayers(table), std::runtime_error) << text;
  }
  std::filesystem::remove(table);
}

}  // namespace
