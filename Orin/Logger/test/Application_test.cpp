#include "Orin/Logger/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ui/services/ScriptedUi.h"

namespace orin::logger {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() : uiScope_(ui_) {
    dir_ = std::filesystem::temp_directory_path() / ("logapp_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~ApplicationTest() override { std::filesystem::remove_all(dir_); }
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope uiScope_;
  std::filesystem::path dir_;
};

TEST_F(ApplicationTest, OneBuilderPerNameWhileAnyoneHoldsIt) {
  auto first = Application::CreateLog("Orin");
  auto second = Application::CreateLog("Orin");
  auto other = Application::CreateLog("orin");
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  first->AddMessage("one");
  second->AddMessage("two");
  EXPECT_EQ(first->read([](const Document& d) { return d.Count(); }), 2u);
  first.reset();
  second.reset();
  auto fresh = Application::CreateLog("Orin");
  EXPECT_EQ(fresh->read([](const Document& d) { return d.Count(); }), 0u);
}

TEST_F(ApplicationTest, TheLastUserWritesAndOpensTheFile) {
  auto file = dir_ / "trace.nci";
  {
    auto builder = Application::CreateLog("Orin");
    builder->Filename(file);
    builder->AutoOpen(true);
    builder->AddMessage("hello", "Application", Icon_Information);
    EXPECT_TRUE(builder->Save(dir_ / "now.nci"));  // an explicit save never opens
    EXPECT_TRUE(ui_.openedDocuments().empty());
  }
  EXPECT_EQ(ui_.openedDocuments(), std::vector<std::filesystem::path>{file});
  auto log = Application::OpenLog(file);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->Name(), "Orin");
  EXPECT_EQ(log->Item(1).Text(), "hello");
  EXPECT_FALSE(Application::OpenLog(dir_ / "missing.nci"));
}

TEST_F(ApplicationTest, AnUnwritableFileIsReportedAndNotOpened) {
  ui_.expectMessageBox("The log file cannot be created", platform::ui::Answer::Ok);
  {
    auto builder = Application::CreateLog("Orin");
    builder->Filename(dir_ / "missing folder" / "trace.nci");
    builder->AutoOpen(true);
  }
  EXPECT_EQ(ui_.pending(), 0u);
  EXPECT_TRUE(ui_.openedDocuments().empty());
}

}  // namespace
}  // namespace orin::logger
