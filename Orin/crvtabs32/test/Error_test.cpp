#include "Orin/crvtabs32/io/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace suite::crvtabs {
namespace {

TEST(Error, MessagesOfAnyLengthArriveWhole) {
  const std::string path(2000, 'p');
  try {
    ReportError("Could not open %s in CompositeFile::CompositeFile().", path.c_str());
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open " + path + " in CompositeFile::CompositeFile().");
  }
  try {
    ShowMessage("Error", "Couldn't find set %s in TIOSetBase::TIOSetBase.", "CAMS");
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Couldn't find set CAMS in TIOSetBase::TIOSetBase.") << "the banner is not part of it";
  }
}

TEST(Error, FailedChecksNameTheirConditionFileAndLine) {
  const int line = __LINE__ + 2;
  try {
    Check(false, "index < num_ele");
    ADD_FAILURE();
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Condition (index < num_ele) failed in file Error_test.cpp(", 0), 0u) << text;
    EXPECT_NE(text.find(") on line " + std::to_string(line)), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace suite::crvtabs
