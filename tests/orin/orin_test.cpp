// orin end to end: the demonstration script against an installation root made by
// scripts/orin-root, and the single-instance check between real orin processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Orin/ClassicSet/folder/FolderCompare.h"
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "platform/com/activation/Presence.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The text of a file.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OrinTest : public ::testing::Test {
 protected:
  OrinTest() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string command = std::string("'" SOURCE_ROOT "/scripts/orin-root' --build '" BUILD_ROOT "' '") +
                                root_.path().string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  fs::path config() const { return root_.path() / "Config"; }
  // The editor's per-user settings in the root's settings store, shared with the orin processes.
  std::string setting(const std::string& section, const std::string& key) {
    platform::registry::SettingsStore store(root_.path());
    return store.text(platform::registry::Hive::CurrentUser, std::string(kPrograms) + section, key).value_or("<none>");
  }
  void setSetting(const std::string& section, const std::string& key, const std::string& value) {
    platform::registry::SettingsStore store(root_.path());
    store.setText(platform::registry::Hive::CurrentUser, std::string(kPrograms) + section, key, value);
  }
  static constexpr const char* kPrograms = "Software\\Tarnwood\\Programs\\Corvane Configurator\\";
  // Runs orin to its end with the arguments; its exit code, its output in `output`.
  // With `wrapper`, orin runs under that program (its path, then its arguments before orin's).
  // With `folder`, orin starts in that folder.
  int orin(const std::vector<std::string>& args, std::string& output, const std::vector<std::string>& wrapper = {},
           const fs::path& folder = {}) {
    const fs::path log = root_.path() / ("orin" + std::to_string(++runs_) + ".out");
    std::vector<std::string> all(wrapper.empty() ? wrapper.begin() : wrapper.begin() + 1, wrapper.end());
    if (!wrapper.empty())
      all.push_back(ORIN_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    platform::sys::Process::Options options{log, true, false};
    options.workingDirectory = folder;
    auto process =
        platform::sys::Process::start(wrapper.empty() ? fs::path(ORIN_BINARY) : fs::path(wrapper[0]), all, options);
    const auto exit = process.wait(120s);
    if (!exit) {
      process.signal(SIGKILL);
      process.wait();
      ADD_FAILURE() << "orin did not end";
      return -1;
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    return exit->signalled ? 128 + exit->signal : exit->code;
  }
  // A script file of these lines.
  std::string script(const std::string& name, const std::string& lines) {
    const fs::path file = root_.path() / name;
    std::ofstream(file) << lines;
    return file.string();
  }

  // Runs the example script of examples/orin with its output folder in the root; orin's exit
  // code, and whether the shot it names is a picture written there.
  int runExample(const std::string& name, const std::string& shotName, std::string& output) {
    const fs::path shot = root_.path() / shotName;
    const int code = orin({"--run", SOURCE_ROOT "/examples/orin/" + name, "--output", root_.path().string()}, output);
    if (code == 0) {
      EXPECT_EQ(Read(shot).substr(0, 4), "\x89PNG") << shot;
      EXPECT_NE(output.find("wrote " + shot.string() + "\n"), std::string::npos) << output;
    }
    return code;
  }

  platform::registry::testing::TempRoot root_;
  int runs_ = 0;
};

TEST_F(OrinTest, TheDemonstrationOpensStudioSavesItAsDemo1AndTheNextRunReopensIt) {
  std::string output;
  ASSERT_EQ(orin({"--run", SOURCE_ROOT "/examples/orin/open-save-as.txt"}, output), 0) << output;
  EXPECT_NE(output.find("/Config/DEMO1\n"), std::string::npos) << output;
  // Every file of the set as it was read; the export adds its display-option file.
  EXPECT_TRUE(fs::remove(config() / "DEMO1" / "vga_opts.vga"));
  EXPECT_EQ(orin::classic::compareFolders(config() / "STUDIO", config() / "DEMO1"), std::vector<std::string>{});
  EXPECT_EQ(setting("FileList", "1MRU"), "STUDIO");
  EXPECT_EQ(setting("FileList", "2MRU"), "DEMO1");
  EXPECT_EQ(setting("FileList", "LastOpenedConfig"), "DEMO1");
  EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), "True");

  ASSERT_EQ(orin({"--run", script("quit.txt", "quit\n")}, output), 0) << output;
  EXPECT_NE(output.find("caption: Corvane Configurator ("), std::string::npos);
  EXPECT_NE(output.find("/Config/DEMO1\n"), std::string::npos) << output;
}

// A new installation's passwords are its own: six digits each, none twice, one of level 99,
// readable by its owner only; the editor shows them without a refused value, and a second
// layout keeps them.
TEST_F(OrinTest, ANewInstallationsPasswordsAreItsOwnAndPassThePasswordTablesRules) {
  const fs::path file = config() / "COMMON" / "password";
  const std::string drawn = Read(file);
  const std::regex row("([0-9]{6})    ([0-9 ]{2})\r\n");
  std::vector<std::string> passwords, levels;
  for (std::sregex_iterator it(drawn.begin(), drawn.end(), row), end; it != end; ++it) {
    passwords.push_back((*it)[1]);
    levels.push_back((*it)[2]);
  }
  ASSERT_EQ(passwords.size() * 14, drawn.size()) << drawn;
  EXPECT_EQ(levels, (std::vector<std::string>{"1 ", "8 ", "99"}));
  EXPECT_EQ(std::set<std::string>(passwords.begin(), passwords.end()).size(), passwords.size()) << drawn;
  EXPECT_NE(drawn, Read(SOURCE_ROOT "/examples/sets/common/password")) << "the shipped sample's passwords";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  std::string output;
  ASSERT_EQ(orin({"--run", script("passwords.txt",
                                  "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
                                  "menu Corvane Password\ndump\nquit\n")},
                 output),
            0)
      << output;
  EXPECT_NE(output.find("view \"Password\": 3 table rows"), std::string::npos) << output;
  EXPECT_NE(output.find("marks: none"), std::string::npos) << output;

  const std::string command = std::string("'" SOURCE_ROOT "/scripts/orin-root' --build '" BUILD_ROOT "' '") +
                              root_.path().string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read(file), drawn);
}

TEST_F(OrinTest, BadArgumentsAndABadScriptAreRefused) {
  std::string output;
  EXPECT_EQ(orin({"--no-such-option"}, output), 2);
  EXPECT_EQ(orin({"--run"}, output), 2);
  EXPECT_EQ(orin({"--run", (root_.path() / "missing.txt").string()}, output), 1);
  EXPECT_NE(output.find("orin: cannot read the script " + (root_.path() / "missing.txt").string()), std::string::npos)
      << output;
  EXPECT_EQ(orin({"--output", root_.path().string()}, output), 2);
  EXPECT_NE(output.find("--output goes with --run"), std::string::npos) << output;
  EXPECT_EQ(orin({"--run", script("bad.txt", "menu File Nonsense\n")}, output), 1);
  EXPECT_NE(output.find("line 1 (menu File Nonsense): no such menu item"), std::string::npos) << output;
  EXPECT_EQ(orin({"--run", script("unanswered.txt", "menu File Open\n")}, output), 1);
  // A window the script does not answer is named by its caption and the texts it shows.
  EXPECT_NE(
      output.find("line 1 (menu File Open): unexpected window \"Open Configuration Set\" (frmChooseSet)\norin:   "),
      std::string::npos)
      << output;
  EXPECT_NE(output.find("\norin:   Configuration Sets:\n"), std::string::npos) << output;
  // An unknown line or command is refused naming the ones the script may give.
  EXPECT_EQ(orin({"--run", script("verb.txt", "frobnicate 3\n")}, output), 1);
  EXPECT_NE(output.find(
                "line 1 (frobnicate 3): unknown input frobnicate (a line starts with advance, press, menu, form-click, "
                "form-select, form-shot, file, shot, window-text, window-shot, quit, select, type, key, "
                "click, pick, command, answer or dump)"),
            std::string::npos)
      << output;
  EXPECT_EQ(orin({"--run", script("command.txt", "command FROBNICATE\n")}, output), 1);
  EXPECT_NE(output.find("line 1 (command FROBNICATE): unknown command (a script names PRINT, UNDO, REDO"),
            std::string::npos)
      << output;
}

// A picture named without a folder goes into a new folder of the run's own in the temporary
// folder, named on the output, so that nobody else's file of that name is in the way.
TEST_F(OrinTest, AScriptsPicturesGoIntoAFolderOfTheRunsOwnUnlessOneIsGiven) {
  const std::string lines = script("shot.txt", "shot main.png\nquit\n");
  std::string output;
  ASSERT_EQ(orin({"--run", lines}, output), 0) << output;
  std::smatch wrote;
  ASSERT_TRUE(std::regex_search(output, wrote, std::regex("wrote (.*/orin-run-[^/]+)/main.png\n"))) << output;
  const fs::path own = wrote[1].str();
  EXPECT_EQ(own.parent_path(), fs::temp_directory_path());
  EXPECT_EQ(Read(own / "main.png").substr(0, 4), "\x89PNG");
  fs::remove_all(own);
  ASSERT_EQ(orin({"--run", lines, "--output", (root_.path() / "pictures").string()}, output), 0) << output;
  EXPECT_EQ(Read(root_.path() / "pictures" / "main.png").substr(0, 4), "\x89PNG");
}

// A relative output folder, a picture named with a relative folder and a file dialog's answer
// are taken from where the run started, also after a compile or a zip has moved the editor
// into the installation's bin; the run says where each picture went.
TEST_F(OrinTest, RelativeOutputPathsAreTakenFromWhereTheRunStarted) {
  const fs::path work = root_.path() / "work";
  fs::create_directories(work / "pictures");
  struct Case {
    std::vector<std::string> output;
    std::string name;
    fs::path written;
  };
  const Case cases[] = {
      {{"--output", "out"}, "compile.png", work / "out" / "compile.png"},
      {{"--output", "./out/../later"}, "compile.png", work / "later" / "compile.png"},
      {{}, "pictures/compile.png", work / "pictures" / "compile.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string lines = script("compile-shot.txt",
                                     "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\npress F5\n"
                                     "form-click cmdCompile\nadvance 10\nwindow-shot frmCompile " +
                                         c.name + "\nquit\n");
    std::vector<std::string> args = {"--run", lines};
    args.insert(args.end(), c.output.begin(), c.output.end());
    std::string output;
    ASSERT_EQ(orin(args, output, {}, work), 0) << output;
    EXPECT_EQ(Read(c.written).substr(0, 4), "\x89PNG");
    EXPECT_NE(output.find("\nwrote " + c.written.string() + "\n"), std::string::npos) << output;
  }
  // A file dialog's answer too: the second archive is named after the first zip has moved the
  // editor into bin.
  const std::string zip = "menu Tools \"Zip Configuration Set\"\nform-select lbConfigs STUDIO\nform-click cmdOk\n";
  const std::string lines = script("zips.txt", "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n" +
                                                   zip + "file pictures/a.zip\nanswer successfully zipped ok\n" + zip +
                                                   "file pictures/b.zip\nanswer successfully zipped ok\nquit\n");
  std::string output;
  ASSERT_EQ(orin({"--run", lines}, output, {}, work), 0) << output;
  EXPECT_TRUE(fs::is_regular_file(work / "pictures" / "a.zip"));
  EXPECT_TRUE(fs::is_regular_file(work / "pictures" / "b.zip"));
  for (const char* folder : {"out", "later", "pictures"}) EXPECT_FALSE(fs::exists(root_.path() / "bin" / folder));
}

// No installation where CORVANE_ROOT points, and an installation this user may only read:
// each is told as what it is and what to do, and the editor does not start.
TEST_F(OrinTest, AMissingOrReadOnlyInstallationIsToldPlainly) {
  const std::string quit = script("quit.txt", "quit\n");
  const fs::path missing = root_.path() / "missing";
  ::setenv("CORVANE_ROOT", missing.c_str(), 1);
  std::string output;
  EXPECT_EQ(orin({"--run", quit}, output), 1) << output;
  ::setenv("CORVANE_ROOT", root_.path().c_str(), 1);
  EXPECT_NE(output.find("no installation at " + missing.string() + ": lay one out with scripts/orin-root " +
                        missing.string() + "\nThe Corvane Path was not found in the registry."),
            std::string::npos)
      << output;
  EXPECT_FALSE(fs::exists(missing));
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "running orin as another user needs root and setpriv";
  // That user runs this build's own program, which a folder above it closed to others (a
  // checkout in a folder of mode 0700) keeps from everyone but its owner.
  if (std::system("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups test -x " ORIN_BINARY) != 0)
    GTEST_SKIP() << ORIN_BINARY " cannot be run by another user: a folder above it is closed to others";
  EXPECT_EQ(orin({"--run", quit}, output,
                 {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=/tmp"}),
            1)
      << output;
  // The toolkit makes its runtime folder for that user in the temporary folder.
  std::error_code ec;
  fs::remove_all(fs::temp_directory_path() / "runtime-nobody", ec);
  EXPECT_NE(output.find("the settings of " + root_.path().string() + " cannot be written by this user"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("unexpected error"), std::string::npos) << output;
}

// A board renamed in the Network Description view, applied and saved: every table of the
// saved set that names it names it by its new name, the machines and the status pages too.
TEST_F(OrinTest, ABoardRenamedInItsViewIsSavedUnderItsNewNameInEveryTableThatNamesIt) {
  std::string output;
  ASSERT_EQ(orin({"--run", script("rename.txt",
                                  "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
                                  "menu Corvane \"Network Description\"\nselect 1 1\ntype CONSOL2\nkey ENTER\n"
                                  "command APPLY\nmenu File Save\nquit\n")},
                 output),
            0)
      << output;
  const fs::path set = config() / "STUDIO";
  for (const char* file : {"networkd", "sw_descr", "dev_spec", "vga_disp", "timestd", "cp_spec0"}) {
    const std::string text = Read(set / file);
    EXPECT_NE(text.find("CONSOL2"), std::string::npos) << file << ":\n" << text;
    EXPECT_EQ(text.find("CTRLA"), std::string::npos) << file << ":\n" << text;
  }
  // The saved set reads back without a complaint about the boards.
  ASSERT_EQ(orin({"--run", script("reopen.txt",
                                  "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
                                  "quit\n")},
                 output),
            0)
      << output;
  EXPECT_NE(output.find("Errors: 0.  Warnings: 0."), std::string::npos) << output;
}

// A logical input deleted as orin --help has it (its row number clicked, then Delete, Apply
// and Save) takes along the panel set rows that choose it: the 6350 panel's input set
// entry, the input set and sequence set rows; a logical output deleted so takes the 6350
// output set entry and the output set rows. Rows that name others stay.
TEST_F(OrinTest, ALogicalInputOrOutputDeletedByItsRowNumberTakesThePanelSetRowsThatChooseItAlong) {
  const std::string open = "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n";
  const std::string remove = "click 1 0\nanswer Deleting ok\ncommand DELETE\ncommand APPLY\n";
  std::string output;
  ASSERT_EQ(orin({"--run", script("delete.txt", open + "menu Corvane \"Switcher Input\"\nform-select List STUDIO\n"
                                                "form-click btnOk\n" + remove +
                                                "menu Corvane \"Switcher Output\"\nform-select List STUDIO\n"
                                                "form-click btnOk\nclick 1 0\nshot deleted.png\n" + remove +
                                                "menu File Save\nquit\n"),
                  "--output", root_.path().string()},
                 output),
            0)
      << output;
  EXPECT_EQ(Read(root_.path() / "deleted.png").substr(0, 4), "\x89PNG");
  const fs::path set = config() / "STUDIO";
  const struct Case {
    const char* file;
    const char* gone;  // the deleted row's name, in no line of the file
    const char* kept;  // a line of another row, still there
  } cases[] = {
      {"STUDIO.inp", "CAM1", "CAM2     002      002      002"},
      {"PNL6350.ist/PNL6350.ist", "CAM1", "#         CAMS"},
      {"STUDIO.ist/STUDIO.ist", "CAM1", "CAM 2     CAM2"},
      {"SOFTIN.ist/SOFTIN.ist", "CAM1", "BLACK     BLACK"},
      {"SEQ1.seq/SEQ1.seq", "CAM1", "CLOSE    BLACK    TX1"},
      {"STUDIO.out", "MON1", "MON2     CTRLA"},
      {"PNL6350.ost/PNL6350.ost", "MON1", ""},
      {"STUDOUT.ost/STUDOUT.ost", "MON1", "TX 1      TX1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = Read(set / c.file);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.find(std::string(c.gone) + ' '), std::string::npos) << line;
    EXPECT_NE(text.find(c.kept), std::string::npos) << text;
  }
  EXPECT_TRUE(fs::exists(set / "PNL6350.ost" / "cat_name")) << "the emptied set stays";
}

// A step that cannot be done as written, and a message box the script did not answer, stop
// the run at that line: its exit code is 1, the line is named, and the set is not saved.
TEST_F(OrinTest, AnImpossibleStepOrAnUnansweredBoxStopsTheRunAtItsLineAndSavesNothing) {
  const std::string open = "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n";
  struct Case {
    std::string name, lines, told;
  };
  const Case cases[] = {
      {"past-the-last-row", open + "menu Corvane \"Network Description\"\nselect 11 1\n",
       "line 5 (select 11 1): there is no row 11 (the last row is 10)\n"},
      {"past-the-last-column", open + "menu Corvane \"Network Description\"\nclick 2 9\n",
       "line 5 (click 2 9): there is no column 9 (the last column is 4)\n"},
      {"unanswered-insert-warning",
       open + "menu Corvane \"Switcher Input\"\nform-select List MCR\nform-click btnOk\nselect 2 1\nkey INSERT\n",
       "line 8 (key INSERT): unexpected message box: Warning:  Inserting (or deleting) rows"},
  };
  const std::string before = Read(config() / "STUDIO" / "networkd") + Read(config() / "STUDIO" / "MCR.inp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    EXPECT_EQ(
        orin({"--run", script(c.name + ".txt", c.lines + "type Q\nkey TAB\ncommand APPLY\nmenu File Save\nquit\n")},
             output),
        1)
        << output;
    EXPECT_NE(output.find(c.told), std::string::npos) << output;
    EXPECT_EQ(output.find("Save "), std::string::npos) << output;
    EXPECT_EQ(Read(config() / "STUDIO" / "networkd") + Read(config() / "STUDIO" / "MCR.inp"), before);
  }
}

// A save counts the file run's errors and warnings; the values marked as refused in an open
// table window are told beside them, the sample's nine board addresses and an address "zz".
TEST_F(OrinTest, ASaveTellsTheCellsMarkedAsRefusedBesideTheFilesCounts) {
  const std::string open = "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
                           "menu Corvane \"Network Description\"\n";
  const struct {
    std::string edit, told;
  } cases[] = {
      {"",
       "\n  Errors: 0.  Warnings: 0.\n  Marked as refused in the window Network Description: 9 cells "
       "(not among the counts above, which are the files')\n"},
      {"select 7 3\ntype zz\nkey ENTER\ncommand APPLY\n",
       "\n  Errors: 0.  Warnings: 0.\n  Marked as refused in the window Network Description: 10 cells "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    std::string output;
    ASSERT_EQ(orin({"--run", script("save.txt", open + c.edit + "menu File Save\nquit\n")}, output), 0) << output;
    const auto save = output.find("\nSave ");
    ASSERT_NE(save, std::string::npos) << output;
    EXPECT_NE(output.find(c.told, save), std::string::npos) << output;
  }
}

// A run that stops names the line and why: a key whose menu item is disabled, form lines no
// form took, a window the script does not answer (its caption and texts, a line each), and
// a list entry the column does not offer (with the ones it does).
TEST_F(OrinTest, AStoppedRunNamesItsLineAndWhy) {
  const std::string open = "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n";
  struct Case {
    std::string name, lines;
    std::vector<std::string> told;
    bool wordPasswords = false;
  };
  const Case cases[] = {
      {"compile-unsaved",
       "menu File New\npress F5\nform-click cmdValidateAllTables\nquit\n",
       {": line 2 (press F5): the key did nothing: its menu item Tools > Compile is disabled (it needs an open set "
        "that is saved on disk); line 3 (form-click cmdValidateAllTables) had no form or dialog to act on\n"}},
      {"no-form",
       "menu File New\nform-click cmdOk\nquit\n",
       {": line 1 (menu File New): no form or dialog was open for line 2 (form-click cmdOk) after this line\n"}},
      // The box comes once the dialog has closed: the line named is the click that brought it.
      {"validate-unanswered",
       open + "press F5\nform-click cmdValidateAllTables\nquit\n",
       {": line 5 (form-click cmdValidateAllTables): unexpected message box: There are ",
        " tables that have validation errors.\n"}},
      {"refused-value",
       open + "menu Corvane Password\nquit\n",
       {": line 4 (menu Corvane Password): unexpected window \"Warning: \" (frmInvalidOM)\n"
        "orin:   An Object Model value was determined to be invalid by the TableViews:\n"
        "orin:   Reason: Mismatches Edit Mask: \"999999\".\n",
        "\norin:   Table: Password\norin:   Row: 1\n"},
       true},
      {"pick",
       open + "menu Corvane \"Network Description\"\npick 1 2 ZZ\nquit\n",
       {": line 5 (pick 1 2 ZZ): no list entry \"ZZ\" in row 1, column 2 (its entries: \"", "\")\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wordPasswords)
      std::ofstream(config() / "COMMON" / "password", std::ios::binary) << "OPER      1 \r\nSUPER     99\r\n";
    std::string output;
    EXPECT_EQ(orin({"--run", script(c.name + ".txt", c.lines)}, output), 1) << output;
    for (const std::string& told : c.told) EXPECT_NE(output.find(told), std::string::npos) << told << "\n" << output;
  }
}

// An edit applied and then a question the script does not answer: the run stops at that line
// and the question is taken as refused (Cancel, or No where there is no Cancel), so the set
// on disk is as it was, whichever of the four ways the question came.
TEST_F(OrinTest, AnUnansweredQuestionAfterAnAppliedEditIsRefusedAndSavesNothing) {
  const std::string edit =
      "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
      "menu Corvane \"Network Description\"\nselect 1 1\ntype CONSOL2\nkey ENTER\ncommand APPLY\n";
  struct Case {
    std::string name, question, told;
  };
  const Case cases[] = {
      {"exit", "menu File Exit\n",
       "line 9 (menu File Exit): unexpected message box: Do you want to save changes to STUDIO?"},
      {"new", "menu File New\n",
       "line 9 (menu File New): unexpected message box: Do you want to save changes to STUDIO?"},
      {"open", "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n",
       "line 9 (menu File Open): unexpected message box: Do you want to save changes to STUDIO?"},
      {"compile", "press F5\nform-click cmdCompile\n",
       "line 10 (form-click cmdCompile): unexpected message box: Before performing a Compile, you must save"},
  };
  const std::string before = Read(config() / "STUDIO" / "networkd");
  ASSERT_NE(before.find("CTRLA"), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    EXPECT_EQ(orin({"--run", script(c.name + ".txt", edit + c.question + "quit\n")}, output), 1) << output;
    EXPECT_NE(output.find(c.told), std::string::npos) << output;
    EXPECT_EQ(output.find("\nSave /"), std::string::npos) << output;
    EXPECT_EQ(Read(config() / "STUDIO" / "networkd"), before);
  }
}

// An installation copied (cp -a) or moved elsewhere keeps in its settings the Root it was laid
// out at; started in the copy or at the new place, the editor opens and saves the sets there,
// and the original's sets stay as they were.
TEST_F(OrinTest, ACopiedOrMovedInstallationOpensAndSavesItsOwnSets) {
  const fs::path original = root_.path() / "original", before = root_.path() / "before";
  for (const fs::path& root : {original, before}) {
    const std::string command =
        std::string("'" SOURCE_ROOT "/scripts/orin-root' --build '" BUILD_ROOT "' '") + root.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  const fs::path copy = root_.path() / "copy", moved = root_.path() / "moved";
  fs::copy(original, copy, fs::copy_options::recursive);
  fs::rename(before, moved);
  const std::string rename = script("rename.txt",
                                    "menu File Open\nform-select lbConfigs STUDIO\nform-click cmdOk\n"
                                    "menu Corvane \"Network Description\"\nselect 1 1\ntype CONSOL2\nkey ENTER\n"
                                    "command APPLY\nmenu File Save\nquit\n");
  const std::string sample = Read(original / "Config" / "STUDIO" / "networkd");
  for (const fs::path& root : {copy, moved}) {
    SCOPED_TRACE(root.filename().string());
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    std::string output;
    EXPECT_EQ(orin({"--run", rename}, output), 0) << output;
    EXPECT_NE(output.find("Save " + (root / "Config" / "STUDIO").string()), std::string::npos) << output;
    EXPECT_NE(Read(root / "Config" / "STUDIO" / "networkd").find("CONSOL2"), std::string::npos);
  }
  ::setenv("CORVANE_ROOT", root_.path().c_str(), 1);
  EXPECT_EQ(Read(original / "Config" / "STUDIO" / "networkd"), sample);
}

// A running instance with a set open publishes "Corvane Configurator (…)     <set>".
// Publishes the window of the other configuration editor, as that program would, once
// `shown` is true (its place in the start order is taken at once).
std::unique_ptr<platform::com::PresencePublisher> OtherEditor(
    const std::shared_ptr<std::atomic<bool>>& shown = std::make_shared<std::atomic<bool>>(true)) {
  platform::com::PresencePublisher::Callbacks callbacks{
      [shown] {
        return *shown ? std::vector<platform::com::PublishedWindow>{{"Tarnwood Configuration Editor", {}}}
                      : std::vector<platform::com::PublishedWindow>{};
      },
      [](const std::string&) {}, [](const std::string&) {}};
  auto publisher = std::make_unique<platform::com::PresencePublisher>("tarnwood-editor", std::move(callbacks));
  publisher->refresh();
  return publisher;
}

// Starts orin and waits until it publishes the caption of an instance with a set open.
platform::sys::Process StartInstance(const fs::path& log) {
  using platform::com::ProgramWindows;
  auto first = platform::sys::Process::start(ORIN_BINARY, {}, {log, true, false});
  auto found = ProgramWindows::FindByTitlePrefix("Corvane Configurator (");
  for (auto deadline = std::chrono::steady_clock::now() + 60s; !found && std::chrono::steady_clock::now() < deadline;) {
    EXPECT_FALSE(first.wait(100ms)) << "the instance ended";
    found = ProgramWindows::FindByTitlePrefix("Corvane Configurator (");
  }
  EXPECT_TRUE(found);
  return first;
}

void Stop(platform::sys::Process& instance) {
  instance.signal(SIGTERM);
  const auto exit = instance.wait(60s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
}

TEST_F(OrinTest, ASecondStartAsksAboutTheRunningInstance) {
  using platform::com::ProgramWindows;
  auto first = StartInstance(root_.path() / "first.out");
  EXPECT_FALSE(ProgramWindows::FindByTitlePrefix("Corvane Configurator (" + std::string(200, 'x')));

  struct Case {
    const char* what;
    const char* answers;
    const char* expected;  // in the output
    bool started;
  };
  const Case cases[] = {
      {"Q1 Yes activates it", "answer Switch to the Corvane Configurator that is already running? yes\n",
       "activated the running instance", false},
      {"Q1 No, Q2 Yes starts a second instance",
       "answer Switch to the Corvane Configurator no\nanswer Run another instance of the Corvane Configurator? yes\n"
       "quit\n",
       "caption: Corvane Configurator (", true},
      {"Q1 No, Q2 No activates it",
       "answer Switch to the Corvane Configurator no\nanswer Run another instance of the Corvane Configurator? no\n",
       "activated the running instance", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setSetting("ExecutionFlags", "TerminatedSuccessfully", "Marker");
    std::string output;
    EXPECT_EQ(orin({"--run", script("second.txt", c.answers)}, output), 0) << output;
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    // An activating start reads and writes no settings; a second instance writes them as the first does.
    EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), c.started ? "True" : "Marker");
  }
  // The other editor's window after the instance's: the walk stops at the instance first.
  const auto yes = script("yes.txt", "answer Switch to the Corvane Configurator yes\n");
  std::string output;
  {
    auto other = OtherEditor();
    EXPECT_EQ(orin({"--run", yes}, output), 0) << output;
  }
  Stop(first);
  // Before it: the warning, then the question.
  auto shown = std::make_shared<std::atomic<bool>>(false);
  auto other = OtherEditor(shown);
  auto again = StartInstance(root_.path() / "again.out");
  *shown = true;
  other->refresh();
  const auto warned = script("warned.txt",
                             "answer The Tarnwood Configuration Editor is currently running. ok\n"
                             "answer Switch to the Corvane Configurator yes\n");
  EXPECT_EQ(orin({"--run", warned}, output), 0) << output;
  EXPECT_EQ(orin({"--run", yes}, output), 1) << output;  // the warning was not answered
  EXPECT_NE(output.find("unexpected message box: The Tarnwood Configuration Editor"), std::string::npos) << output;
  Stop(again);
}

// What a shell command prints on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

TEST_F(OrinTest, TheCompileDemonstrationCompilesAndArchivesTheShippedSampleAndShowsARefusalsSpan) {
  // The demonstration script with its outputs inside this test's root.
  const std::vector<std::string> run = {"--run", SOURCE_ROOT "/examples/orin/compile.txt", "--output",
                                        root_.path().string()};
  std::string output;
  // The sample as scripts/orin-root lays it out compiles.
  ASSERT_EQ(orin(run, output), 0) << output;
  std::string log = Read(root_.path() / "compile.txt");
  EXPECT_NE(log.find("   Errors = 0"), std::string::npos) << log;
  EXPECT_EQ(log.find("Set not Compiled"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_regular_file(root_.path() / "compile.png"));
  const fs::path compiled = root_.path() / "Comp" / "STUDIO.cfg";
  const fs::path archive = root_.path() / "Comp" / "STUDIO.zip";
  const std::string dump =
      Output("'" BUILD_ROOT "/Orin/crvtabs32/cfgdump' '" + compiled.string() + "' --boards --switchers 2>&1");
  // The sample's levels: STUDIO VIDEO and AUDIOL with the 64 outputs its tie lines run to.
  EXPECT_TRUE(std::regex_search(dump, std::regex(R"(STUDIO +VIDEO +board \d+ +physical level 1 +64 x 64)"))) << dump;
  EXPECT_TRUE(std::regex_search(dump, std::regex(R"(STUDIO +AUDIOL +board \d+ +physical level 2 +64 x 64)"))) << dump;
  EXPECT_NE(dump.find("boards: "), std::string::npos) << dump;
  EXPECT_EQ(std::system(("unzip -t -qq '" + archive.string() + "'").c_str()), 0);
  // The archive holds the set folder's files.
  std::string listed = Output("unzip -Z1 '" + archive.string() + "' | grep -v '/$' | LC_ALL=C sort");
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(config() / "STUDIO"))
    if (e.is_regular_file())
      files.push_back(fs::relative(e.path(), config() / "STUDIO").string());
  std::sort(files.begin(), files.end());
  std::string expected;
  for (const auto& f : files) expected += f + "\n";
  EXPECT_EQ(listed, expected);

  // Without the device type of the sample's DXC panel in COMMON the set is refused: the
  // window shows the source line with the refused value, and the older archive is gone.
  const fs::path types = config() / "COMMON" / "dev_type";
  std::string text = Read(types);
  const auto at = text.find("DXC1-MI");
  ASSERT_NE(at, std::string::npos) << text;
  text.erase(at, text.find('\n', at) + 1 - at);
  std::ofstream(types, std::ios::binary) << text;
  ASSERT_EQ(orin(run, output), 0) << output;
  log = Read(root_.path() / "compile.txt");
  EXPECT_NE(log.find("Line "), std::string::npos) << log;
  EXPECT_NE(log.find("dev_spec row 2 DXCPNL1: device type \"DXC1-MI\": not in the installation's dev_type"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Set not Compiled Due to Errors"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(archive));
}

TEST_F(OrinTest, AnInputSetMadeInTheControlPanelSetsDialogIsSavedWithItsRows) {
  std::string output;
  ASSERT_EQ(runExample("cp-sets.txt", "cp-sets-select.png", output), 0) << output;
  EXPECT_EQ(Read(root_.path() / "cp-sets-new.png").substr(0, 4), "\x89PNG");
  EXPECT_EQ(Read(root_.path() / "cp-sets-select.png").substr(0, 4), "\x89PNG");
  // The saved set read back as set files: INS2 with its two rows.
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  auto* ins2 = set.tables(orin::classic::LegacyTables::InputSets)->table("INS2");
  ASSERT_NE(ins2, nullptr);
  ASSERT_EQ(ins2->count(), 2);
  std::vector<std::string> rows;
  for (int i = 1; i <= ins2->count(); ++i)
    rows.push_back(ins2->item(i)->field("Mnemonic").asText() + "/" + ins2->item(i)->field("Input").asText());
  // An automatic mnemonic is stored as the set files' marker "set=": the input's name, read back.
  EXPECT_EQ(rows, (std::vector<std::string>{"set=/CAM1", "set=/VTR1"}));
}

TEST_F(OrinTest, AnInterfaceChosenInMachineControlIsSavedWithItsInAndPreroll) {
  std::string output;
  ASSERT_EQ(runExample("machine-control.txt", "machine-control.png", output), 0) << output;
  // The saved machine-control records read back as set files: the interface's own row holds
  // "In" and the preroll typed as 0:45, and the interface has no other row.
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  std::vector<std::string> rows;
  for (const auto& r : set.table(orin::classic::LegacyTable::MachineControl)->records())
    rows.push_back(r.field("Device Name").asText() + "/" + r.field("Device Type").asText() + "/" +
                   r.field("I/O").asText() + "/" + r.field("Preroll").asText());
  EXPECT_NE(std::ranges::find(rows, "MI4/MI6140/4/In/01:15"), rows.end()) << ::testing::PrintToString(rows);
  EXPECT_EQ(std::ranges::count_if(rows, [](const std::string& r) { return r.starts_with("MI4/"); }), 1)
      << ::testing::PrintToString(rows);
}

TEST_F(OrinTest, AnInputSetMadeInTheVantorSetsDialogIsSavedWithItsLevelInputs) {
  std::string output;
  ASSERT_EQ(runExample("vantor-sets.txt", "vantor-sets.png", output), 0) << output;
  EXPECT_EQ(Read(root_.path() / "in2.png").substr(0, 4), "\x89PNG");
  // The saved set read back as set files: IN2 on LS2 with an external and an internal input on Video.
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  auto* in2 = set.tables(orin::classic::LegacyTables::VantorInputSets)->table("IN2");
  ASSERT_NE(in2, nullptr);
  EXPECT_EQ(in2->trait("Level set"), orin::classic::Value("LS2"));
  ASSERT_EQ(in2->count(), 2);
  std::vector<std::string> rows;
  for (int i = 1; i <= in2->count(); ++i)
    rows.push_back(in2->item(i)->field("Mnemonic").asText() + "/" + in2->item(i)->field("Video").asText());
  // The internal input in its " i" form, the name first in ten characters.
  EXPECT_EQ(rows, (std::vector<std::string>{"CAM/CAM1", "BLK/BLACK    i"}));
  EXPECT_NE(set.tables(orin::classic::LegacyTables::VantorFillKeySets)->table("IN2"), nullptr);
  EXPECT_NE(set.tables(orin::classic::LegacyTables::VantorLevelSets)->table("LS2"), nullptr);
}

// Every example runs on what the others leave in one root, the Vantor sets' last; that one
// run again (its sets exist then) stops at the line whose box it does not answer, naming
// that one line.
TEST_F(OrinTest, EachExampleRunsOnWhatTheOthersLeave) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(SOURCE_ROOT "/examples/orin"))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "vantor-sets.txt")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  names.push_back("vantor-sets.txt");
  ASSERT_GT(names.size(), 2u);
  for (const std::string& name : names) {
    std::string output;
    EXPECT_EQ(orin({"--run", SOURCE_ROOT "/examples/orin/" + name, "--output", (root_.path() / "out").string()},
                   output),
              0)
        << name << "\n"
        << output;
  }
  std::string output;
  EXPECT_EQ(orin({"--run", SOURCE_ROOT "/examples/orin/vantor-sets.txt", "--output", (root_.path() / "out").string()},
                 output),
            1);
  EXPECT_NE(
      output.find("vantor-sets.txt: line 16 (form-click btnCmd(5)): unexpected message box: \"LS2\" already exists "
                  "as a VantorLevelSet table.\norin:   Please specify another name.\n"),
      std::string::npos)
      << output;
}

TEST_F(OrinTest, AChannelRenamedWithItsSlowTransitionClearedAndGivenAnInputSetIsSaved) {
  std::string output;
  ASSERT_EQ(runExample("mc-system.txt", "mc-system.png", output), 0) << output;
  // The saved master-control tables read back as set files: the renamed channel with the
  // slow transition's default and, in the system table, the input set made in the dialog.
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  std::vector<std::string> channels;
  for (const auto& r : set.table(orin::classic::LegacyTable::MasterControlDescription)->records())
    channels.push_back(r.field("MCS Name").asText() + "/" + r.field("Slow").asText());
  EXPECT_EQ(channels, (std::vector<std::string>{"NEWS1/02:00"}));
  std::vector<std::string> systems;
  for (const auto& r : set.table(orin::classic::LegacyTable::VantorSystem)->records())
    systems.push_back(r.field("MCS Name").asText() + "/" + r.field("Vantor input set").asText());
  EXPECT_EQ(systems, (std::vector<std::string>{"NEWS1/IN1"}));
}

TEST_F(OrinTest, AShotOfTheMainWindowWithTableViewsOpenLeavesTheEditorToQuitCleanly) {
  // The validation demonstration opens the sample's table views; a shot of the main window
  // is taken before its quit.
  std::string lines = Read(SOURCE_ROOT "/examples/orin/validate-compile.txt");
  const std::size_t quit = lines.rfind("quit\n");
  ASSERT_NE(quit, std::string::npos);
  const fs::path shot = root_.path() / "main.png";
  lines.insert(quit, "shot " + shot.string() + "\n");
  std::string output;
  EXPECT_EQ(orin({"--run", script("shot-views.txt", lines)}, output), 0) << output;
  EXPECT_EQ(Read(shot).substr(0, 4), "\x89PNG");
}

TEST_F(OrinTest, ABoardTypedIntoTheNetworkDescriptionIsSavedWithItsSerialRow) {
  std::string output;
  ASSERT_EQ(runExample("edit-board.txt", "network.png", output), 0) << output;
  // The saved set read back as set files.
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  auto names = [&](orin::classic::LegacyTable id, const char* field) {
    std::vector<std::string> out;
    for (const auto& r : set.table(id)->records()) out.push_back(r.field(field).asText());
    return out;
  };
  const auto boards = names(orin::classic::LegacyTable::NetworkDescription, "Board");
  ASSERT_NE(std::ranges::find(boards, "CAM_1"), boards.end()) << ::testing::PrintToString(boards);
  for (const auto& r : set.table(orin::classic::LegacyTable::NetworkDescription)->records())
    if (r.field("Board").asText() == "CAM_1") {
      EXPECT_EQ(r.field("Type").asText(), "LX");
      EXPECT_EQ(r.field("Address").asText(), "00000A0A0191");
    }
  const auto serial = names(orin::classic::LegacyTable::SerialProtocol, "Name");
  EXPECT_NE(std::ranges::find(serial, "CAM_1"), serial.end()) << ::testing::PrintToString(serial);
}

TEST_F(OrinTest, PhysicalInputsAndAGroupTypedIntoASwitchersInputsAreSaved) {
  std::string output;
  ASSERT_EQ(runExample("switcher-inputs.txt", "switcher-inputs.png", output), 0) << output;
  // The saved MCR inputs read back as set files: the typed inputs in their normal
  // form, and the group as its place among the groups with "G".
  orin::classic::LegacyConfiguration set;
  ASSERT_TRUE(set.load(config() / "STUDIO").ok);
  auto* inputs = set.tables(orin::classic::LegacyTables::SwitcherInputs)->table("MCR");
  ASSERT_TRUE(inputs);
  std::vector<std::string> video;
  for (const auto& r : inputs->records()) video.push_back(r.field("VIDEO").asText());
  EXPECT_EQ(video, (std::vector<std::string>{"012", "007P", "000G", "004"}));
  std::vector<std::string> groups;
  for (const auto& r : set.table(orin::classic::LegacyTable::PathFindingName)->records())
    groups.push_back(r.field("Name").asText());
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front(), "TIELINE");
}

}  // namespace
