#include "Orin/Application/shell/OSVersion.h"

#include <gtest/gtest.h>

#include "Orin/Application/shell/test/EditorTraceFixture.h"

namespace orin::editor {
namespace {

class OSVersionTest : public testing::EditorTraceFixture {};

TEST_F(OSVersionTest, TheSystemsNameNumbersAndVersionText) {
  struct Case {
    std::optional<OSVersion::SystemName> name;
    std::string first, second;
  };
  const Case cases[] = {
      {OSVersion::SystemName{"Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"},
       "Linux  Major=6 Minor=1 Build=0", "Additional OS Info: #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"},
      {OSVersion::SystemName{"Linux", "5.15", ""}, "Linux  Major=5 Minor=15 Build=0", "Additional OS Info: "},
      {OSVersion::SystemName{"Linux", "4294967295.2.3.4", "v"}, "Linux  Major=-1 Minor=2 Build=3",
       "Additional OS Info: v"},
      {OSVersion::SystemName{"", "rc1", "v"}, "  Major=0 Minor=0 Build=0", "Additional OS Info: v"},
      {std::nullopt, "Failed  Major=0 Minor=0 Build=0", "Additional OS Info: " + std::string(128, ' ')},
  };
  for (const Case& c : cases) {
    auto [first, second] = OSVersion::Messages(c.name);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

TEST_F(OSVersionTest, WrittenOnlyWhenTheMaskHoldsBit15) {
  const OSVersion::Source source = [] { return OSVersion::SystemName{"Linux", "6.1.0", "#1 SMP"}; };
  startTrace("&H7FFF");
  OSVersion::LogVersionInfo(source);
  EXPECT_EQ(messages(), std::vector<std::string>{});
  startTrace("&H8000");
  OSVersion::LogVersionInfo(source);
  OSVersion::LogVersionInfo([] { return std::optional<OSVersion::SystemName>(); });
  // Reading a trace trims the blanks at the end of a message.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Linux  Major=6 Minor=1 Build=0", "Additional OS Info: #1 SMP",
                                                  "Failed  Major=0 Minor=0 Build=0", "Additional OS Info:"}));
}

}  // namespace
}  // namespace orin::editor
