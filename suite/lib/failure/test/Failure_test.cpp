#include "suite/lib/failure/Failure.h"

#include <gtest/gtest.h>
#include <kj/exception.h>

#include <functional>
#include <string>

namespace suite::common {
namespace {

// The text a failed call of `f` answers with.
std::string FailureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kj::Exception& e) {
    return e.getDescription().cStr();
  }
  return "(no failure)";
}

const unsigned kKeptLine = __LINE__ + 1;
const ServerCheck kKept{"SUCCEEDED(table->GetCount(&count))", "Couldn't get the count"};

// Fails by a check written in place, without a message; `line` gets the line it is written on.
void FailInPlace(unsigned& line) {
  line = __LINE__ + 1;
  Require(false, {"boardname", nullptr});
}

// A server's check fails with one text whether it is kept as a constant or written in place,
// with a message or without: the message, the condition, and the place the check is written;
// a check that holds fails nothing.
TEST(ServerChecks, ACheckKeptOrWrittenInPlaceFailsWithItsMessageConditionAndPlace) {
  unsigned inPlaceLine = 0;
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string expected;  // the text's start, before the file's name
    const unsigned* line;  // where the check is written
  };
  const Case cases[] = {
      {"kept", [] { FailWith(kKept); }, "Couldn't get the count: Condition (SUCCEEDED(table->GetCount(&count))) failed",
       &kKeptLine},
      {"kept, required", [] { Require(false, kKept); },
       "Couldn't get the count: Condition (SUCCEEDED(table->GetCount(&count))) failed", &kKeptLine},
      {"in place", [&] { FailInPlace(inPlaceLine); }, "Condition (boardname) failed", &inPlaceLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto text = FailureOf(c.fail);
    EXPECT_EQ(text.rfind(c.expected + " in file ", 0), 0u) << text;
    EXPECT_NE(text.find("Failure_test.cpp"), std::string::npos) << text;
    const std::string onLine = " on line " + std::to_string(*c.line);
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), onLine.size())), onLine) << text;
  }
  EXPECT_EQ(FailureOf([] { Require(true, {"ok", "never"}); }), "(no failure)");
}

}  // namespace
}  // namespace suite::common
