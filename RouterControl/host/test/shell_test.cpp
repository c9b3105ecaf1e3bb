#include "RouterControl/host/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace rtos {
namespace {

std::string describe(const ShellLine& line) {
  std::string text = line.name + (line.assignment ? " =" : "");
  for (const ShellValue& v : line.args) {
    text += v.isText() ? " \"" + std::string(v.text()) + "\"" : " " + std::to_string(v.number());
  }
  return text;
}

TEST(ShellLine, ParsesArguments) {
  struct Case {
    const char* line;
    const char* parsed;
  };
  const Case cases[] = {
      {"routerShow", "routerShow"},
      {"  routerShow 1, 0x1F, -5 ", "routerShow 1 31 -5"},
      {"routerShow(2,0XfF)", "routerShow 2 255"},
      {"putName \"a b, c\", 'A'", "putName \"a b, c\" 65"},
      {"say \"tab\\there \\\"q\\\"\"", "say \"tab\there \"q\"\""},
      {"bypassAll = 0x10", "bypassAll = 16"},
      {"spread 1 2 3", "spread 1 2 3"},
      {"", ""},
      {"# a comment", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(describe(ShellLine::parse(c.line, &error)), c.parsed) << c.line;
    EXPECT_EQ(error, "") << c.line;
  }
}

TEST(ShellLine, RefusesMalformedLines) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"f \"open", "unterminated string"},
      {"f 12abc", "syntax error"},
      {"f(1, 2", "syntax error"},
      {"f 1,2,3,4,5,6,7,8,9,10,11", "too many arguments (at most 10)"},
      {"42", "syntax error"},
      {"v = ", "syntax error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ShellLine::parse(c.line, &error).name, "") << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

// Numbers at and past the edges of a 64-bit word, in each base and sign: a number that fits
// parses to its word, one that does not keeps the line's name and refuses the number.
TEST(ShellLine, NumbersFitSixtyFourBits) {
  struct Case {
    const char* line;
    const char* parsed;
    const char* error;
  };
  const Case cases[] = {
      {"f 9223372036854775807", "f 9223372036854775807", ""},
      {"f -9223372036854775808", "f -9223372036854775808", ""},
      {"f 18446744073709551615", "f -1", ""},
      {"f 000018446744073709551615", "f -1", ""},
      {"f 0xFFFFFFFFFFFFFFFF", "f -1", ""},
      {"f -0x8000000000000000", "f -9223372036854775808", ""},
      {"v = -9223372036854775808", "v = -9223372036854775808", ""},
      {"f 18446744073709551616", "f", "number too large"},
      {"f 18446744073709551617,3", "f", "number too large"},
      {"f(2, 99999999999999999999999)", "f", "number too large"},
      {"f 0x10000000000000000", "f", "number too large"},
      {"f 0x1FFFFFFFFFFFFFFFF", "f", "number too large"},
      {"f -9223372036854775809", "f", "number too large"},
      {"f -0x8000000000000001", "f", "number too large"},
      {"f -18446744073709551615", "f", "number too large"},
      {"v = 18446744073709551617", "v =", "number too large"},
      {"v = -0xFFFFFFFFFFFFFFFF", "v =", "number too large"},
      // A malformed line stays malformed, whatever its numbers.
      {"f 18446744073709551617abc", "", "syntax error"},
      {"f 18446744073709551617, \"open", "", "unterminated string"},
      {"v = 18446744073709551617 2", "", "syntax error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(describe(ShellLine::parse(c.line, &error)), c.parsed) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

class ShellRun : public ::testing::Test {
 protected:
  // Runs `input` through the shell and returns what it wrote.
  std::string run(const std::string& input) {
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    Shell::instance().serve(in, out, false);
    std::fclose(in);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
  }
};

int addThree(int a, int b, int c) {
  return a + b + c;
}
int textLength(const char* text) {
  return text == nullptr ? -1 : static_cast<int>(std::string(text).size());
}

TEST_F(ShellRun, CommandsVariablesAndAnswers) {
  static std::int32_t debugFlag = 0;
  Shell& shell = Shell::instance();
  shell.addFunction("addThree", "sum", &addThree);
  shell.addFunction("textLength", "length", &textLength);
  shell.addVariable("debugFlag", &debugFlag);
  shell.addCommand("confirm", "asks first", [](ShellCall& call) {
    std::fprintf(call.out(), "Really? ");
    std::string answer;
    return call.readLine(answer) && answer == "y" ? 1 : 0;
  });
  std::string out =
      run("addThree 1, 2\ntextLength \"abc\"\ntextLength\ndebugFlag = 0x20\ndebugFlag\nconfirm\ny\nnope\n");
  EXPECT_EQ(out,
            "value = 3 = 0x3\n"
            "value = 3 = 0x3\n"
            "value = -1 = 0xffffffff\n"
            "debugFlag = value = 32 = 0x20\n"
            "debugFlag = value = 32 = 0x20\n"
            "Really? value = 1 = 0x1\n"
            "undefined symbol: nope\n");
  EXPECT_EQ(debugFlag, 32);
  std::string help = run("help\n");
  EXPECT_NE(help.find("  addThree             sum\n"), std::string::npos);
  EXPECT_NE(help.find("  debugFlag\n"), std::string::npos);
  shell.remove("addThree");
  EXPECT_FALSE(shell.has("addThree"));
}

// A function that acts on its words runs only with the words it needs: fewer than it needs,
// or more than it has parameters, print its usage and answer -1 without a call. A plain
// function still takes missing words as 0, but refuses words it has no parameter for.
TEST_F(ShellRun, WordsMissingOrExtraReachNoFunction) {
  static int calls = 0;
  Shell& shell = Shell::instance();
  shell.addFunction(
      "takeTwo", "takeTwo input,output: take", +[](int input, int output) { return ++calls * 100 + input + output; },
      2, "takeTwo input,output");
  shell.addFunction(
      "sumTwo", "sumTwo a, b: their sum", +[](int a, int b) { return ++calls * 100 + a + b; });
  shell.addFunction(
      "sumOne", "the sum of one", +[](int a) { return ++calls * 100 + a; });
  shell.addFunction(
      "plain", "no words", +[] { return ++calls * 100; });
  struct Case {
    std::string line, said;
    bool ran;
  };
  const Case cases[] = {
      {"takeTwo", "usage: takeTwo input,output\nvalue = -1 = 0xffffffff\n", false},
      {"takeTwo 5", "usage: takeTwo input,output\nvalue = -1 = 0xffffffff\n", false},
      {"takeTwo 5,1,2", "usage: takeTwo input,output\nvalue = -1 = 0xffffffff\n", false},
      {"takeTwo(5)", "usage: takeTwo input,output\nvalue = -1 = 0xffffffff\n", false},
      {"takeTwo 5,\"x\"", "argument 2 must be a number, not \"x\"\nvalue = -1 = 0xffffffff\n", false},
      {"takeTwo 5,1", "value = 106 = 0x6a\n", true},
      {"sumTwo 4", "value = 204 = 0xcc\n", true},
      {"sumTwo 4,1,1", "usage: sumTwo a, b\nvalue = -1 = 0xffffffff\n", false},
      {"sumOne 1,2", "sumOne takes 1 word, not 2 (help \"sumOne\" says what it does)\nvalue = -1 = 0xffffffff\n",
       false},
      {"plain 7", "plain takes no words, not 1 (help \"plain\" says what it does)\nvalue = -1 = 0xffffffff\n",
       false},
  };
  for (const Case& c : cases) {
    const int before = calls;
    EXPECT_EQ(run(c.line + "\n"), c.said) << c.line;
    EXPECT_EQ(calls != before, c.ran) << c.line;
  }
  for (const char* name : {"takeTwo", "sumTwo", "sumOne", "plain"})
    shell.remove(name);
}

// A number past 64 bits reaches neither the command nor the variable: the shell answers as
// for any refused argument.
TEST_F(ShellRun, RefusesNumbersPastSixtyFourBits) {
  static std::int32_t takeLevel = 7;
  static int calls = 0;
  Shell& shell = Shell::instance();
  shell.addCommand("countCalls", "counts", [](ShellCall& call) { return static_cast<int>(++calls + call.count()); });
  shell.addVariable("takeLevel", &takeLevel);
  EXPECT_EQ(run("countCalls 18446744073709551617,3\ntakeLevel = -0x8000000000000001\ncountCalls 1\n"),
            "number too large\n"
            "value = -1 = 0xffffffff\n"
            "number too large\n"
            "value = -1 = 0xffffffff\n"
            "value = 2 = 0x2\n");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(takeLevel, 7);
  shell.remove("countCalls");
  shell.remove("takeLevel");
}

}  // namespace
}  // namespace rtos
