#pragma once

// The status-page window: drives a new status-page generator over the open set,
// shows the input files it reads, the page files it writes, its messages and
// errors in the formatted log, and closes with the list of page files written
// with their line and error figures. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/lifecycle/RunWindow.h"
#include "Orin/SetPages/generation/OrinRuzAdaEvents.h"

namespace orin::editor {

// What the window uses of a status-page generator.
class PageGenerator {
 public:
  virtual ~PageGenerator() = default;
  virtual uint32_t Advise(suite::display::OrinRuzAdaEvents* sink) = 0;
  virtual void Unadvise(uint32_t cookie) = 0;
  // Returns a negative result when the generation failed.
  virtual int32_t DoRuzAda(const std::string& setName, const std::string& rootdir) = 0;
  virtual int32_t StopRuzAda() = 0;
  virtual int32_t ErrorCount() const = 0;
};
using PageGeneratorFactory = std::function<std::shared_ptr<PageGenerator>()>;
// Replaces how generators are made (tests); an empty factory restores the real generator.
// A factory may answer null: the generator could not be created.
void SetPageGeneratorFactory(PageGeneratorFactory factory);

class frmRuzAda : public RunWindow {
 public:
  enum DisplayType : int32_t {
    dtHeader = 1,
    dtSummary = 2,
    dtOutputFile = 3,
    dtInputFile = 4,
    dtMessage = 5,
    dtError = 6,
    dtFatalError = 7,
  };

  frmRuzAda();
  ~frmRuzAda() override;

  // Formats one item; the text is used as it is.
  void Display(int32_t eType, const std::string& str);

  // The output files announced in this run, and the figures by output-file number from 0.
  const std::vector<std::string>& OutputFiles() const { return outputFiles_; }
  const std::vector<std::string>& LineFigures() const { return lineFigures_; }
  const std::vector<int32_t>& ErrorFigures() const { return errorFigures_; }

  platform::ui::Label lblInputCaption{*this, "lblInputCaption"};
  platform::ui::Label lblOutputCaption{*this, "lblOutputCaption"};
  platform::ui::Label lblLinesHeading{*this, "lblLinesHeading"};
  std::array<platform::ui::Label, 2> lblFile{{{*this, "lblFile(0)"}, {*this, "lblFile(1)"}}};
  std::array<platform::ui::Label, 2> lblLines{{{*this, "lblLines(0)"}, {*this, "lblLines(1)"}}};

 private:
  void Run() override;
  void StopEngine() override;
  void ReleaseEngine() override { zg_.reset(); }
  // Forgets the output files of the last run; StartRun clears the log.
  void Clear();

  // The generator's events.
  void zg_SetName(const std::string& name);
  void zg_GenStats(std::int32_t lines, std::int32_t total_lines);
  void zg_GenMessage(const std::string& msg);
  void zg_GenError(const std::string& msg, bool fatal);
  void zg_GenStopped();
  struct Sink : suite::display::OrinRuzAdaEvents {
    explicit Sink(frmRuzAda& w) : window(w) {}
    void SetName(const std::string& name) override { window.zg_SetName(name); }
    void GenStats(std::int32_t lines, std::int32_t total) override { window.zg_GenStats(lines, total); }
    void GenMessage(const std::string& msg) override { window.zg_GenMessage(msg); }
    void GenError(const std::string& msg, bool fatal) override { window.zg_GenError(msg, fatal); }
    void GenStopped() override { window.zg_GenStopped(); }
    frmRuzAda& window;
  } sink_{*this};

  std::shared_ptr<PageGenerator> zg_;
  std::string currentInputFile_;
  int32_t currentInputLine_ = 0;
  std::vector<std::string> outputFiles_;
  int16_t currentOutput_ = 0;
  std::vector<std::string> lineFigures_;
  std::vector<int32_t> errorFigures_;
};

}  // namespace orin::editor
