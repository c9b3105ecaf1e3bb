#pragma once

// The compile and status-page windows under test: a scripted set compiler and
// page generator (what each run reports is the test's script), the sample set
// opened in a loaded main window, and the reading of a window's log.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/lifecycle/frmChooseSet.h"
#include "Orin/Application/lifecycle/frmCompile.h"
#include "Orin/Application/lifecycle/frmRuzAda.h"
#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/SetCompiler/SetBuilderCompiler.h"

namespace orin::editor::testing {

// A compiler that plays its script when DoCompile runs.
class ScriptedCompiler final : public orin::setcompiler::ISetCompiler {
 public:
  std::function<void(ScriptedCompiler&)> script;
  orin::setcompiler::SetCompilerEvents* sink = nullptr;
  int32_t errors = 0;
  int stops = 0;
  bool running = false;
  std::string set, root;

  void DoCompile(const std::string& setName, const std::string& installationFolder) override {
    set = setName;
    root = installationFolder;
    running = true;
    if (script)
      script(*this);
    if (stops > 0 && sink)
      sink->CompileStopped();
    running = false;
  }
  void StopCompile() override { ++stops; }
  int32_t ErrorCount() const override { return errors; }
  std::filesystem::path CompiledFile() const override { return {}; }
  int32_t Advise(orin::setcompiler::SetCompilerEvents& s) override {
    sink = &s;
    return 1;
  }
  void Unadvise(int32_t) override { sink = nullptr; }

  void table(const std::string& name) { sink->SetBeingCompiled(name); }
  void stats(int32_t lines, int32_t total) { sink->CompileStats(lines, total); }
  void message(const std::string& text) { sink->CompileMessage(text); }
  void error(const std::string& text, bool fatal = false) {
    if (text.empty() || text[0] != '@')
      ++errors;
    sink->CompileError(text, fatal);
  }
};

// A generator that plays its script when DoRuzAda runs.
class ScriptedGenerator final : public PageGenerator {
 public:
  std::function<void(ScriptedGenerator&)> script;
  suite::display::OrinRuzAdaEvents* sink = nullptr;
  int32_t errors = 0;
  int stops = 0;
  int32_t result = 0;
  uint32_t Advise(suite::display::OrinRuzAdaEvents* s) override {
    sink = s;
    return 1;
  }
  void Unadvise(uint32_t) override { sink = nullptr; }
  int32_t DoRuzAda(const std::string&, const std::string&) override {
    if (script)
      script(*this);
    return result;
  }
  int32_t StopRuzAda() override {
    ++stops;
    return 0;
  }
  int32_t ErrorCount() const override { return errors; }
  void error(const std::string& text) {
    if (text.empty() || text[0] != '@')
      ++errors;
    sink->GenError(text, false);
  }
};

class RunFixture : public ShellFixture {
 protected:
  // The next compilers and generators made, and the last ones.
  static inline std::function<void(ScriptedCompiler&)> compileScript;
  static inline std::function<void(ScriptedGenerator&)> pageScript;
  static inline std::weak_ptr<ScriptedCompiler> lastCompiler;
  static inline bool failCreation = false;

  RunFixture() {
    compileScript = nullptr;
    pageScript = nullptr;
    failCreation = false;
    orin::setcompiler::RegisterSetCompilerClass(orin::setcompiler::kSetCompilerClassId, [] {
      if (failCreation)
        return std::shared_ptr<orin::setcompiler::ISetCompiler>();
      auto c = std::make_shared<ScriptedCompiler>();
      c->script = compileScript;
      lastCompiler = c;
      return std::shared_ptr<orin::setcompiler::ISetCompiler>(c);
    });
    SetPageGeneratorFactory([]() -> std::shared_ptr<PageGenerator> {
      if (failCreation)
        return nullptr;
      auto g = std::make_shared<ScriptedGenerator>();
      g->script = pageScript;
      return g;
    });
  }
  ~RunFixture() override {
    orin::setcompiler::RegisterSetCompilerClass(orin::setcompiler::kSetCompilerClassId,
                                                &orin::setcompiler::SetBuilderCompiler::Create);
    SetPageGeneratorFactory(nullptr);
  }

  // A main window with the set opened through File, Open.
  void openSet(const std::string& name) {
    ui_.expectForm("frmChooseSet", [name](platform::ui::ModalForm& f) {
      auto& c = dynamic_cast<frmChooseSet&>(f);
      for (int i = 0; i < c.lbConfigs.ListCount(); ++i)
        if (c.lbConfigs.List(i) == name)
          c.lbConfigs.clickItem(i);
      c.cmdOk.click();
    });
    main_->mnuFileOpen_Click();
  }
  // The lines of a log without their CR LF.
  static std::vector<std::string> lines(const platform::ui::RichTextBox& box) {
    std::vector<std::string> out;
    const std::string text = box.Text();
    std::size_t from = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
      out.push_back(text.substr(from, at - from));
      from = at + 2;
    }
    if (from < text.size())
      out.push_back(text.substr(from));
    return out;
  }
  // The underlined text of a log, its pieces joined by "|".
  static std::string underlined(const platform::ui::RichTextBox& box, int color = kRed) {
    std::string out;
    bool last = false;
    for (const auto& r : box.runs()) {
      const bool u = r.underline && r.color == color && !r.bold;  // spans, not the labels
      if (u)
        out += (last || out.empty() ? "" : "|") + r.text;
      last = u;
    }
    return out;
  }
  // Starts the run of the window that opened (the first tick of its timer).
  void tick() { ui_.loop().advance(5); }
};

}  // namespace orin::editor::testing
