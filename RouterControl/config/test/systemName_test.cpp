#include "RouterControl/config/systemName.h"

#include <gtest/gtest.h>

#include "RouterControl/config/images/engine/configData.h"

namespace rc {
namespace {

TEST(SystemName, FollowsTheBoardTypeLetter) {
  struct Case {
    std::uint8_t type;
    const char* name;
  };
  const Case cases[] = {{'W', "Ravelin"}, {'C', "Corvane"}, {0, "Corvane"}};
  for (const auto& c : cases) {
    ConfigData::StageIdentity(1, 1, c.type);
    ConfigData::CommitStagedIdentity();
    EXPECT_STREQ(getSystemName(), c.name) << c.type;
  }
  ConfigData::ResetIdentity();
}

}  // namespace
}  // namespace rc
