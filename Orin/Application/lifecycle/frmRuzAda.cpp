#include "Orin/Application/lifecycle/frmRuzAda.h"

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/SetPages/generation/OrinRuzAda.h"

namespace orin::editor {

namespace {

// The landed generator behind the window's interface.
class RealGenerator final : public PageGenerator {
 public:
  uint32_t Advise(suite::display::OrinRuzAdaEvents* sink) override { return generator_.Advise(sink); }
  void Unadvise(uint32_t cookie) override { generator_.Unadvise(cookie); }
  int32_t DoRuzAda(const std::string& setName, const std::string& rootdir) override {
    return generator_.DoRuzAda(setName, rootdir);
  }
  int32_t StopRuzAda() override { return generator_.StopRuzAda(); }
  int32_t ErrorCount() const override { return generator_.ErrorCount(); }

 private:
  suite::display::OrinRuzAda generator_;
};

PageGeneratorFactory& Factory() {
  static PageGeneratorFactory factory;
  return factory;
}

std::shared_ptr<PageGenerator> CreateGenerator() {
  if (Factory())
    return Factory()();
  return std::make_shared<RealGenerator>();
}

}  // namespace

void SetPageGeneratorFactory(PageGeneratorFactory factory) {
  Factory() = std::move(factory);
}

frmRuzAda::frmRuzAda() : RunWindow("frmRuzAda", "RuzAda", 5790, "St&op RuzAda", 1048576) {
  lblLinesHeading.Move(4080, 780, 1200, 255);
  lblLinesHeading.SetCaption("Lines");
  lblInputCaption.Move(120, 1020, 1000, 285);
  lblInputCaption.SetCaption("Input File:");
  lblOutputCaption.Move(120, 1380, 1000, 285);
  lblOutputCaption.SetCaption("Output File:");
  for (int i = 0; i < 2; ++i) {
    lblFile[i].Move(1140, 1020 + 360 * i, 2820, 285);
    lblFile[i].SetBorderStyle(1);
    lblLines[i].Move(4080, 1020 + 360 * i, 1350, 285);
    lblLines[i].SetBorderStyle(1);
  }
  Line1.setEnds(60, 750, Width() - 2 * kBorder - 60, 750);
  Line2.setEnds(60, 765, Width() - 2 * kBorder - 60, 765);
  lineFigures_.assign(2, "0");
  errorFigures_.assign(2, 0);
}

frmRuzAda::~frmRuzAda() = default;

void frmRuzAda::Clear() {
  outputFiles_.clear();
  currentOutput_ = 0;
}

void frmRuzAda::Run() {
  running_ = true;
  std::shared_ptr<PageGenerator> zg = CreateGenerator();
  if (!zg)
    FailRun("The status-page generator could not be created.");
  zg_ = zg;
  const uint32_t cookie = zg->Advise(&sink_);
  struct Unadvise {
    PageGenerator& zg;
    uint32_t cookie;
    ~Unadvise() { zg.Unadvise(cookie); }
  } unadvise{*zg, cookie};
  Clear();
  StartRun([&] { Display(dtHeader, lblSet.Caption()); });
  int32_t result = 0;
  try {
    result = zg->DoRuzAda(m_sCurrSet, modGlobal::g_sCorvanePath);
  } catch (const std::exception& e) {
    FailRun(std::string("The status-page generator failed: ") + e.what());
  }
  if (result < 0)
    FailRun("The status-page generator failed (" + std::to_string(result) + ").");
  if (!closing_)
    Display(dtSummary, {});
  zg_.reset();
  EndRun();
}

void frmRuzAda::StopEngine() {
  if (zg_)
    zg_->StopRuzAda();
}

void frmRuzAda::Display(int32_t eType, const std::string& str) {
  const bool details = ShowDetails();
  switch (eType) {
    case dtHeader:
      display_.HeaderBox("*    RuzAda of Set: \"" + str + "\"", 50);
      break;
    case dtSummary: {
      display_.AddToDisplayCR("", kBlack, 0);
      if (halted_) {
        display_.AddToDisplayCR("User Halted RuzAda!", kBlack, tpBold);
      } else if (outputFiles_.empty()) {
        display_.AddToDisplayCR("No output files RuzAda'd.", kBlack, tpUnderline);
        break;
      } else {
        display_.AddToDisplayCR("Results of \"" + m_sCurrSet + "\" RuzAda:", kBlack, tpUnderline);
      }
      display_.AddToDisplayCR("    Output Files created:", kBlack, 0);
      for (std::size_t i = 0; i < outputFiles_.size(); ++i) {
        display_.AddToDisplayCR("        " + outputFiles_[i], kBlack, tpBold);
        display_.AddToDisplayCR("            Lines Generated = " + lineFigures_[i + 1], kBlack, 0);
        display_.AddToDisplayCR("            Errors = " + std::to_string(errorFigures_[i + 1]), kBlack, 0);
      }
      display_.AddToDisplayCR("", kBlack, 0);
      outputFiles_.clear();
      currentOutput_ = 0;
      break;
    }
    case dtOutputFile:
      if (details) {
        display_.AddToDisplayCR("", kBlack, 0);
        display_.AddToDisplayCR("Creating output file: ", kBlack, 0);
        display_.AddToDisplayCR("     \"" + str + "\"", kBlack, 0);
      } else {
        TraceFilter().AddMessage("Creating output file: ", orin::logger::Icon_None, 64);
        TraceFilter().AddMessage("     \"" + str + "\"", orin::logger::Icon_None, 64);
      }
      break;
    case dtInputFile:
      if (details)
        display_.AddToDisplayCR("        Reading file: \"" + str + "\"", kBlack, 0);
      currentInputFile_ = str;
      break;
    case dtMessage:
      if (details)
        display_.AddToDisplayCR(str, kBlack, 0);
      break;
    case dtError:
    case dtFatalError:
      display_.DisplayErrorMsg(eType == dtFatalError, str, currentInputFile_, std::to_string(currentInputLine_),
                               false);
      break;
    default:
      return;
  }
  Yield();
}

void frmRuzAda::zg_SetName(const std::string& name) {
  if (name.starts_with("==>")) {
    const std::string file = name.substr(3);
    currentOutput_ = static_cast<int16_t>(outputFiles_.size() + 1);
    lineFigures_.resize(static_cast<std::size_t>(currentOutput_) + 1, "0");
    errorFigures_.resize(static_cast<std::size_t>(currentOutput_) + 1, 0);
    lineFigures_[currentOutput_] = "0";
    errorFigures_[currentOutput_] = 0;
    outputFiles_.push_back(file);
    lblFile[1].SetCaption(file);
    Display(dtOutputFile, file);
  } else {
    lblFile[0].SetCaption(name);
    Display(dtInputFile, name);
  }
}

void frmRuzAda::zg_GenStats(std::int32_t lines, std::int32_t total_lines) {
  if (lines >= 0) {
    lblLines[0].SetCaption(std::to_string(lines));
    currentInputLine_ = lines;
  }
  if (total_lines >= 0)
    lblLines[1].SetCaption(std::to_string(total_lines));
  lineFigures_[currentOutput_] = lblLines[1].Caption();
  Yield();
}

void frmRuzAda::zg_GenMessage(const std::string& msg) {
  Display(dtMessage, msg);
}

void frmRuzAda::zg_GenError(const std::string& msg, bool fatal) {
  Display(fatal ? dtFatalError : dtError, msg);
  if (zg_)
    errorFigures_[currentOutput_] = zg_->ErrorCount();
}

void frmRuzAda::zg_GenStopped() {
  display_.AddToDisplayCR("<<< RuzAda Stopped", kBlack, 0);
}

}  // namespace orin::editor
