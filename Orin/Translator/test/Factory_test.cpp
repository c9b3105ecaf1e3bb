#include "Orin/Translator/TranslatorFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orin/Translator/modStartup.h"

namespace orin::translator {
namespace {

class AssertionLog : public TraceSink {
 public:
  void Message(std::string_view, Icons, int32_t) override {}
  void Assertion(std::string_view text, int32_t) override { assertions.emplace_back(text); }
  std::vector<std::string> assertions;
};

TEST(TranslatorFactoryTest, TheFiftyThreeNamesInOrder) {
  const std::vector<std::string> golden = {"Passwords",
                                           "Network Description",
                                           "Serial Ports",
                                           "Switcher Description",
                                           "Path Finding",
                                           "Non Sequential Path Finding",
                                           "Switcher Inputs",
                                           "Switcher Outputs",
                                           "Category Sets",
                                           "Input Sets",
                                           "Level Sets",
                                           "Output Sets",
                                           "Override Sets",
                                           "Sequence Sets",
                                           "KPD Devices",
                                           "Delegation Group",
                                           "Machine Control",
                                           "Output Sets 6120D",
                                           "Output Sets 6120L",
                                           "Output Sets 6350",
                                           "Input Sets 6120L",
                                           "Input Sets 6350",
                                           "Status Level",
                                           "Status Output",
                                           "DXC1 Device Codes",
                                           "Tally Relays",
                                           "Tally Dependencies",
                                           "Party Line Description",
                                           "Party Line Inputs",
                                           "Party Line Outputs",
                                           "Party Line Levels",
                                           "Exclusions",
                                           "Y-Lines",
                                           "Status Display Header",
                                           "VGA Status Display",
                                           "Time Standard",
                                           "Video Reference",
                                           "KX VGA Options",
                                           "Vantor Transition Type Set",
                                           "Vantor Transition Type Order",
                                           "Master Control Description",
                                           "System Delegation",
                                           "Control Panel Default",
                                           "Vantor Level Set",
                                           "Vantor Input Set",
                                           "Vantor Output Set",
                                           "Vantor Fill Key Set",
                                           "Quick Pick Set",
                                           "Vantor Control Default",
                                           "Machine Control Set",
                                           "Vantor System",
                                           "Digital Audio Setup",
                                           "Vantor UMD"};
  ASSERT_EQ(golden.size(), static_cast<size_t>(TRANSLATOR_COUNT));
  for (int32_t t = 0; t < TRANSLATOR_COUNT; ++t)
    EXPECT_EQ(TranslatorFactory::GetTranslatorName(t), golden[static_cast<size_t>(t)]) << t;
  EXPECT_EQ(TranslatorFactory::GetTranslatorName(53), "");
}

TEST(TranslatorFactoryTest, AnInvalidTypeGivesNothingAndTheAssertion) {
  auto document = orin::model::Document::Create();
  TranslatorFactory factory;
  AssertionLog log;
  auto* previous = SetTraceSink(&log);
  for (int32_t bad : {53, -1}) EXPECT_EQ(factory.Create(bad, *document), nullptr);
  SetTraceSink(previous);
  EXPECT_EQ(log.assertions, (std::vector<std::string>{"Invalid TranslatorType", "Invalid TranslatorType"}));
}

TEST(TranslatorFactoryTest, EachCallMakesANewTranslator) {
  auto document = orin::model::Document::Create();
  TranslatorFactory factory;
  auto a = factory.Create(TRANSLATOR_PASSWORD, *document);
  auto b = factory.Create(TRANSLATOR_PASSWORD, *document);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->ClassName(), "CreatePasswordTranslator");
}

TEST(TranslatorFactoryTest, EveryTypeBuildsItsOwnTranslator) {
  auto document = orin::model::Document::Create();
  TranslatorFactory factory;
  for (int32_t t = 0; t < TRANSLATOR_COUNT; ++t) {
    auto translator = factory.Create(t, *document);
    ASSERT_NE(translator, nullptr) << TranslatorName(t);
    EXPECT_EQ(translator->ClassName(), TranslatorClassName(t)) << t;
  }
}

}  // namespace
}  // namespace orin::translator
