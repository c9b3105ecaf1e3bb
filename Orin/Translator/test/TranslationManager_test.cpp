#include "Orin/Translator/TranslationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/modCreateVgaOptionFile.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/test/TestSupport.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::translator {
namespace {

namespace fs = std::filesystem;
using orin::model::Document;
using orin::model::Message_Error;
using orin::model::Message_Information;
using orin::model::Message_Warning;
using testing::ListenerLog;
using testing::Message;
using testing::SampleSets;

// What a scripted translator does for its type; none: it finishes at once.
using Action = std::function<bool(TranslationRun&)>;

struct Script {
  std::map<int32_t, Action> imports, exports;
  std::vector<int32_t> ran;
};

class ScriptedTranslator final : public ITranslator {
 public:
  ScriptedTranslator(int32_t type, Script& script) : type_(type), script_(script) {}
  bool Export(orin::classic::LegacyConfiguration&, Document&, TranslationRun& run) override {
    return Run(script_.exports, run);
  }
  bool Import(Document&, orin::classic::LegacyConfiguration&, TranslationRun& run) override {
    return Run(script_.imports, run);
  }
  std::string ClassName() const override { return "Scripted"; }

 private:
  bool Run(std::map<int32_t, Action>& actions, TranslationRun& run) {
    script_.ran.push_back(type_);
    auto it = actions.find(type_);
    return it == actions.end() || it->second(run);
  }
  int32_t type_;
  Script& script_;
};

class ScriptedFactory final : public TranslatorFactory {
 public:
  explicit ScriptedFactory(Script& script) : script_(script) {}
  std::unique_ptr<ITranslator> Create(int32_t type, const Document&) override {
    return std::make_unique<ScriptedTranslator>(type, script_);
  }

 private:
  Script& script_;
};

struct GeneratorCall {
  std::string folder;
  std::vector<int32_t> flags;
  std::string text;
};

class OtherWriter final : public orin::model::IWriter {
 public:
  bool ReleaseFlag(orin::model::IWriter&) override { return false; }
  std::string Name() const override { return "grid"; }
};

class TranslationManagerTest : public ::testing::Test {
 protected:
  std::shared_ptr<TranslationManager> Manager(int32_t generatorResult = 1) {
    TranslationParts parts;
    parts.factory = [this] { return std::make_unique<ScriptedFactory>(script_); };
    parts.vgaGenerator = [this, generatorResult](const std::string& folder, int32_t a, int32_t b, int32_t c,
                                                 int32_t d, int32_t e, const std::string& text) {
      generated_.push_back({folder, {a, b, c, d, e}, text});
      return generatorResult;
    };
    parts.defaultPassword = [] { return std::string("123456"); };
    return TranslationManager::Create(std::move(parts));
  }
  // Counts the Document's change brackets.
  void Watch(Document& document) {
    links_.push_back(document.Events().OnBeginChanges.Connect([this] { ++begins_; }));
    links_.push_back(document.Events().OnEndChanges.Connect([this] { ++ends_; }));
  }
  std::vector<std::string> PasswordRows(Document& document) {
    std::vector<std::string> rows;
    for (const auto& row : document.Table(orin::model::TABLE_PASSWORD)->Rows())
      rows.push_back(orin::model::ToText(row->GetValue(orin::model::PASSWORD_PROP_PASSWORD)) + "/" +
                     orin::model::ToText(row->GetValue(orin::model::PASSWORD_PROP_LEVEL)));
    return rows;
  }

  SampleSets sets_;
  Script script_;
  std::vector<GeneratorCall> generated_;
  ListenerLog log_;
  int begins_ = 0, ends_ = 0;
  std::vector<orin::model::ScopedConnection> links_;
};

TEST_F(TranslationManagerTest, ImportRuns) {
  struct Case {
    const char* what;
    std::function<void(SampleSets&, Script&, bool& cancel)> setUp;
    int yieldToCancel;  // the yield at which the user cancels; 0: never
    bool result;
    std::vector<int32_t> ran;  // first and last type run; empty: none ran
    std::pair<int32_t, int32_t> lastProgress;
    size_t progressCount;
    std::string lastTask;
    std::vector<Message> messages;
    std::vector<std::string> passwords;
  };
  const std::string studio = sets_.Studio().string();
  const Case cases[] = {
      {"a set that imports", nullptr, 0, true, {0, 52}, {54, 54}, 55, "Complete.", {}, {}},
      {"an empty password table",
       [](SampleSets& s, Script&, bool&) { std::ofstream(s.Common() / "password", std::ios::trunc); },
       0, true, {0, 52}, {54, 54}, 55, "Complete.",
       {{"A default password was added because the password table was empty.", Message_Warning, false}},
       {"123456/99"}},
      {"a folder that is no set",
       [](SampleSets& s, Script&, bool&) { fs::remove(s.Studio() / "networkd"); }, 0, false, {}, {1, 1}, 2,
       "Aborted.",
       {{"Could not load configuration files from " + studio + ".", Message_Error, false},
        {"The Network Description table is missing.", Message_Error, false}},
       {}},
      {"Cancel during type 9",
       [](SampleSets&, Script& s, bool& cancel) {
         s.imports[9] = [&cancel](TranslationRun&) {
           cancel = true;
           return true;
         };
       },
       0, false, {0, 9}, {11, 54}, 12, "Aborted.",
       {{"Configuration files \"" + studio + "\" will not be loaded (user canceled).", Message_Information, false}},
       {}},
      {"Cancel while loading", nullptr, 2, false, {}, {1, 54}, 2, "Aborted.",
       {{"Configuration files \"" + studio + "\" will not be loaded (user canceled).", Message_Information, false}},
       {}},
      {"a translator that does not finish",
       [](SampleSets&, Script& s, bool&) { s.imports[5] = [](TranslationRun&) { return false; }; }, 0, false,
       {0, 52}, {54, 54}, 55, "Incomplete.",
       {{"The translator \"Non Sequential Path Finding\" did not finish its import.", Message_Error, false}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleSets sets;
    Script script;
    bool cancel = false;
    if (c.setUp)
      c.setUp(sets, script, cancel);
    ListenerLog log;
    auto document = Document::Create();
    int begins = 0, ends = 0;
    auto b = document->Events().OnBeginChanges.Connect([&] { ++begins; });
    auto e = document->Events().OnEndChanges.Connect([&] { ++ends; });
    int yields = 0;
    TranslationParts parts;
    parts.factory = [&script] { return std::make_unique<ScriptedFactory>(script); };
    parts.defaultPassword = [] { return std::string("123456"); };
    const fs::path folder = sets.Studio();
    const bool result = TranslationManager::Create(std::move(parts))->Import(document, folder, log.listener, cancel, [&] {
      if (++yields == c.yieldToCancel)
        cancel = true;
    });
    // The folder names in the expectations are those of this test's own copy.
    std::vector<Message> expected = c.messages;
    for (auto& m : expected)
      if (auto at = m.text.find(studio); at != std::string::npos)
        m.text.replace(at, studio.size(), folder.string());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(log.messages, expected);
    ASSERT_FALSE(log.progress.empty());
    EXPECT_EQ(log.progress.front(), std::make_pair(0, 54));
    EXPECT_EQ(log.progress.back(), c.lastProgress);
    EXPECT_EQ(log.progress.size(), c.progressCount);
    EXPECT_EQ(log.tasks.front(), "Loading configuration files ...");
    EXPECT_EQ(log.tasks.back(), c.lastTask);
    if (c.ran.empty()) {
      EXPECT_TRUE(script.ran.empty());
    } else {
      ASSERT_FALSE(script.ran.empty());
      EXPECT_EQ(script.ran.front(), c.ran[0]);
      EXPECT_EQ(script.ran.back(), c.ran[1]);
    }
    if (!c.passwords.empty()) {
      EXPECT_EQ(PasswordRows(*document), c.passwords);
    }
    EXPECT_EQ(document->FlagHolder(), nullptr) << "the write flag is free again";
    EXPECT_EQ(begins, ends);
    EXPECT_EQ(begins, c.lastTask == "Aborted." && c.ran.empty() && c.yieldToCancel == 0 ? 0 : 1);
  }
}

TEST_F(TranslationManagerTest, ImportTasksNameEachType) {
  auto document = Document::Create();
  bool cancel = false;
  ASSERT_TRUE(Manager()->Import(document, sets_.Studio(), log_.listener, cancel));
  ASSERT_EQ(log_.tasks.size(), 55u);
  EXPECT_EQ(log_.tasks[1], "Loading Passwords...");
  EXPECT_EQ(log_.tasks[53], "Loading Vantor UMD...");
  EXPECT_FALSE(cancel);
}

TEST_F(TranslationManagerTest, ARefusedWriteFlagChangesNothing) {
  auto document = Document::Create();
  auto other = std::make_shared<OtherWriter>();
  ASSERT_TRUE(document->RequestFlag(other));
  Watch(*document);
  bool cancel = false;
  EXPECT_FALSE(Manager()->Import(document, sets_.Studio(), log_.listener, cancel));
  EXPECT_EQ(log_.messages,
            (std::vector<Message>{{"Could not get write access to the Document object.", Message_Error, false}}));
  EXPECT_EQ(log_.tasks, (std::vector<std::string>{"Aborted"}));
  EXPECT_EQ(document->FlagHolder(), other);
  EXPECT_EQ(begins_, 0);
  EXPECT_TRUE(script_.ran.empty());
}

TEST_F(TranslationManagerTest, WhileImportingTheFlagIsRefusedToOthers) {
  auto document = Document::Create();
  auto other = std::make_shared<OtherWriter>();
  bool granted = true;
  script_.imports[3] = [&](TranslationRun& run) {
    granted = run.Document().RequestFlag(other);
    return true;
  };
  bool cancel = false;
  EXPECT_TRUE(Manager()->Import(document, sets_.Studio(), log_.listener, cancel));
  EXPECT_FALSE(granted);
}

TEST_F(TranslationManagerTest, ExportRuns) {
  struct Case {
    const char* what;
    std::function<void(Script&)> setUp;
    bool saveFails;
    int32_t generatorResult;
    bool result;
    bool cancelAfter;
    std::string lastTask;
    std::vector<Message> messages;
    bool folderWritten;
    size_t generated;
  };
  const Case cases[] = {
      {"a set that exports", nullptr, false, 1, true, false, "Complete.", {}, true, 1},
      {"a translator that does not finish",
       [](Script& s) { s.exports[5] = [](TranslationRun&) { return false; }; }, false, 1, false, true, "Aborted.",
       {{"The translator \"Non Sequential Path Finding\" did not finish its export.", Message_Error, false},
        {"Configuration files \"OUT\" were not saved.", Message_Error, false}},
       false, 0},
      {"a save that fails", nullptr, true, 1, false, true, "Aborted.",
       {{"Could not save configuration files to OUT", Message_Error, false}}, false, 0},
      {"a display-option generator that fails", nullptr, false, 0, true, false, "Complete.",
       {{"The display-option file could not be written to OUT.", Message_Error, false}}, true, 1},
      {"Cancel during an export",
       [](Script& s) {
         s.exports[9] = [](TranslationRun& run) {
           run.Cancel() = true;
           return true;
         };
       },
       false, 1, false, true, "Aborted.",
       {{"Configuration files \"OUT\" will not be saved (user canceled).", Message_Information, false}}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script_ = {};
    generated_.clear();
    if (c.setUp)
      c.setUp(script_);
    ListenerLog log;
    orin::classic::testing::TempFolder target;
    fs::path out = target / "NEWSET";
    if (c.saveFails) {
      orin::classic::testing::writeBytes(target / "file", "x");
      out = target / "file" / "NEWSET";
    }
    auto document = Document::Create();
    bool cancel = false;
    const bool result = Manager(c.generatorResult)->Export(document, out, sets_.Studio(), log.listener, cancel);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(cancel, c.cancelAfter);
    EXPECT_EQ(log.tasks.back(), c.lastTask);
    std::vector<Message> expected = c.messages;
    for (auto& m : expected)
      if (auto at = m.text.find("OUT"); at != std::string::npos)
        m.text.replace(at, 3, out.string());
    // A failed save adds the set library's reason as a second message.
    auto messages = log.messages;
    if (c.saveFails && messages.size() == 2 && messages[1].type == Message_Error)
      messages.pop_back();
    EXPECT_EQ(messages, expected);
    std::error_code ec;
    EXPECT_EQ(fs::exists(out / "networkd", ec), c.folderWritten);
    EXPECT_EQ(generated_.size(), c.generated);
    if (c.result) {
      EXPECT_EQ(log.progress.back(), std::make_pair(54, 54));
      EXPECT_EQ(log.tasks[log.tasks.size() - 2], "Saving configuration files...");
    }
  }
}

TEST_F(TranslationManagerTest, TheDisplayOptionsOfTheRunReachTheFile) {
  orin::classic::testing::TempFolder target;
  bool cancel = false;
  auto document = Document::Create();
  ASSERT_TRUE(Manager()->Export(document, target / "A", sets_.Studio(), log_.listener, cancel));
  script_.exports[37] = [](TranslationRun& run) {
    SetVgaOptions(run, true, false, true, false, true, "Reset sync");
    return true;
  };
  ASSERT_TRUE(Manager()->Export(document, target / "B", sets_.Studio(), log_.listener, cancel));
  ASSERT_EQ(generated_.size(), 2u);
  EXPECT_EQ(generated_[0].flags, (std::vector<int32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(generated_[0].text, "");
  EXPECT_EQ(generated_[1].flags, (std::vector<int32_t>{-1, 0, -1, 0, -1}));
  EXPECT_EQ(generated_[1].text, "Reset sync");
  EXPECT_EQ(generated_[1].folder, (target / "B").string());
}

TEST_F(TranslationManagerTest, StatusPagesAreCopiedToAnotherFolderOnly) {
  const fs::path original = sets_.Studio();
  for (const char* name : {"PAGE1.VGA", "page2.vga", "page3.vga.bak", "notes.txt"})
    orin::classic::testing::writeBytes(original / name, std::string("page ") + name);
  fs::create_directory(original / "sub.vga");
  orin::classic::testing::TempFolder target;
  auto document = Document::Create();
  bool cancel = false;

  ASSERT_TRUE(Manager()->Export(document, target / "NEW", original, log_.listener, cancel));
  std::set<std::string> copied;
  for (const auto& e : fs::directory_iterator(target / "NEW"))
    if (orin::classic::txt::upper(e.path().extension().string()) == ".VGA" || e.path().extension() == ".bak" ||
        e.path().extension() == ".txt")
      copied.insert(e.path().filename().string());
  EXPECT_EQ(copied, (std::set<std::string>{"PAGE1.VGA", "page2.vga"}));

  // The same folder written another way copies no page onto itself.
  ASSERT_TRUE(Manager()->Export(document, original / "." / "", original, log_.listener, cancel));
  EXPECT_EQ(testing::ReadBytes(original / "PAGE1.VGA"), "page PAGE1.VGA");

  // An original folder that does not exist copies nothing and is no error.
  ASSERT_TRUE(Manager()->Export(document, target / "OTHER", target / "missing", log_.listener, cancel));
  EXPECT_TRUE(log_.Problems().empty());
}

TEST_F(TranslationManagerTest, ImportPasswordTable) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& common)> setUp;
    bool result;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"no password file", [](const fs::path& c) { fs::remove(c / "password"); }, false, {"123456/99"}},
      {"an empty file", [](const fs::path& c) { std::ofstream(c / "password", std::ios::trunc); }, false,
       {"123456/99"}},
      {"three records", nullptr, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleSets sets;
    if (c.setUp)
      c.setUp(sets.Common());
    auto document = Document::Create();
    EXPECT_EQ(Manager()->ImportPasswordTable(*document, sets.Common()), c.result);
    if (!c.rows.empty()) {
      EXPECT_EQ(PasswordRows(*document), c.rows);
    } else {
      EXPECT_EQ(PasswordRows(*document).size(), 3u);
    }
  }
}

TEST(TranslationManagerSettingsTest, TheDefaultPasswordComesFromTheSettingsStore) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore(root.path())
      .setText(platform::registry::Hive::LocalMachine, "Software\\Tarnwood\\Corvane", "Default Password", "654321");
  orin::classic::testing::TempFolder empty;
  fs::create_directories(empty / "common");
  auto document = Document::Create();
  EXPECT_FALSE(TranslationManager::Create()->ImportPasswordTable(*document, empty / "common"));
  auto rows = document->Table(orin::model::TABLE_PASSWORD)->Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(orin::model::ToText(rows[0]->GetValue(orin::model::PASSWORD_PROP_PASSWORD)), "654321");
}

}  // namespace
}  // namespace orin::translator
