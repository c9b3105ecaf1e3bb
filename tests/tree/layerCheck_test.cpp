#include "tests/tree/layerCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

std::filesystem::path SourceRoot() { return std::getenv("CORVANE_SOURCE_DIR"); }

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

  const auto planted = copy / "RouterControl/core/util/scale.cpp";
  ASSERT_TRUE(std::filesystem::exists(planted));
  std::ofstream(planted, std::ios::app) << "#include \"RouterControl/system/startBoard.h\"\n";

  const auto violations = tree::CheckTree(copy, layers);
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("RouterControl/core/util/scale.cpp:"), std::string::npos) << violations[0];
  EXPECT_NE(violations[0].find("includes RouterControl/system/startBoard.h"), std::string::npos) << violations[0];
  std::filesystem::remove_all(copy);
}

TEST(LayerCheck, AMalformedTableLineIsRefused) {
  const auto table = std::filesystem::temp_directory_path() / ("layers-" + std::to_string(getpid()) + ".txt");
  std::ofstream(table) << "formats:\nno colon here\n";
  EXPECT_THROW(tree::ReadLayers(table), std::runtime_error);
  std::filesystem::remove(table);
}

}  // namespace
