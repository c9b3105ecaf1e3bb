#pragma once

// A test's own installation root for the editor's shell: Config/ with the common
// set (and the sample set STUDIO when asked), the Root setting, the editor's
// trace, a scripted user interface on a manual clock, and a main window loaded
// on demand.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/Application/tableview/DeferredRelease.h"

namespace orin::editor::testing {

class ShellFixture : public EditorTraceFixture {
 protected:
  static std::filesystem::path SourceDir() {
    const char* dir = std::getenv("CORVANE_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
  }

  ShellFixture() {
    namespace fs = std::filesystem;
    fs::create_directories(config());
    fs::copy(SourceDir() / "examples/sets/common", config() / "COMMON", fs::copy_options::recursive);
    store_.setText(platform::registry::Hive::LocalMachine, modGlobal::kCorvanePathKey, "Root", root_.path().string());
    modGlobal::SetCorvanePath();
  }
  ~ShellFixture() override {
    main_.reset();
    DeferredRelease::Flush();
  }

  std::filesystem::path config() const { return root_.path() / "Config"; }
  // The sample set under a name of its own.
  void addStudio(const std::string& name = "STUDIO") {
    std::filesystem::copy(SourceDir() / "examples/sets/STUDIO", config() / name,
                          std::filesystem::copy_options::recursive);
  }
  // A folder that is no set (the set files are missing): enough to take a name.
  void addFolder(const std::string& name) { std::filesystem::create_directories(config() / name); }

  std::string setting(const std::string& section, const std::string& key, const std::string& def = "<none>") {
    return ui_.GetSetting(frmMain::kApplication, section, key, def);
  }
  void setSetting(const std::string& section, const std::string& key, const std::string& value) {
    ui_.SaveSetting(frmMain::kApplication, section, key, value);
  }

  // Loads a main window, which starts a set as the settings say.
  frmMain& load() {
    main_ = std::make_unique<frmMain>();
    main_->Load();
    return *main_;
  }
  // Closes the main window as File, Exit does; false when it stayed open.
  bool exit() {
    main_->mnuFileExit_Click();
    return !main_->Loaded();
  }
  DocManager& docs() { return main_->m_oDocMan(); }

  std::unique_ptr<frmMain> main_;
};

}  // namespace orin::editor::testing
