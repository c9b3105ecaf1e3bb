#include "RouterControl/host/bootLine.h"

#include <gtest/gtest.h>

namespace rtos {
namespace {

TEST(BootLine, ParsesEveryField) {
  auto p = BootLine::parse(
      "ata(0,1)bootHost:/ata0/vxWorks e=10.1.2.3:ffffff00 h=10.1.2.1 g=10.1.2.254 u=target pw=secret f=0x8 "
      "tn=board7 s=/ata0/startup o=fei0");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->bootDev, "ata");
  EXPECT_EQ(p->unitNum, 0);
  EXPECT_EQ(p->procNum, 1);
  EXPECT_EQ(p->hostName, "bootHost");
  EXPECT_EQ(p->bootFile, "/ata0/vxWorks");
  EXPECT_EQ(p->ead, "10.1.2.3:ffffff00");
  EXPECT_EQ(p->had, "10.1.2.1");
  EXPECT_EQ(p->gad, "10.1.2.254");
  EXPECT_EQ(p->usr, "target");
  EXPECT_EQ(p->flags, 8);
  EXPECT_EQ(p->targetName, "board7");
  EXPECT_EQ(p->startupScript, "/ata0/startup");
  EXPECT_EQ(p->other, "fei0");
  std::string shown = BootLine::show(*p);
  EXPECT_EQ(shown.find("secret"), std::string::npos);
  EXPECT_NE(shown.find("other (o)            : fei0"), std::string::npos);
}

TEST(BootLine, RefusesMalformedLines) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"", "empty boot line"},
      {"ata(0,x)host:file", "bad unit and processor numbers in \"ata(0,x)host:file\""},
      {"ata(0,0)hostfile", "host and file must be \"host:file\""},
      {"ata(0,0)host:file zz=1", "unknown boot parameter \"zz\""},
      {"ata(0,0)host:file f=abc", "bad flags \"abc\""},
      {"ata(0,0)host:file e", "expected key=value, got \"e\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(BootLine::parse(c.line, &error)) << c.line;
    EXPECT_EQ(error, c.reason) << c.line;
  }
}

}  // namespace
}  // namespace rtos
