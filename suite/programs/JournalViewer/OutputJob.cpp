// A display window's export to a comma-separated file and its print-out: both run one step
// per tick of the window's timer, so that the cancel window can stop them.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/JournalViewer/Form1.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

using platform::ui::services;

namespace {

constexpr const char* kCrLf = "\r\n";

// A cell as the file holds it: quoted, every quote doubled.
std::string QuotedCell(const std::string& text) {
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

void Form1::Timer1_Timer() {
  if (viewer_.ExportRunning)
    ExportView();
  else if (viewer_.PrintRunning)
    PrintView();
  else {
    Timer1.SetEnabled(false);
    Timer1.SetInterval(0);
  }
}

void Form1::FileExport() {
  if (!slot())
    return;
  job_ = OutputJob{};
  viewer_.ExportRunning = true;
  viewer_.UpdateMenus();
  Timer1.SetInterval(10);
  Timer1.SetEnabled(true);
}

void Form1::ExportView() {
  const int n = slot();
  if (!n) {
    endExport(false);
    return;
  }
  auto& s = viewer_.slot(n);
  if (!job_.started) {
    job_.started = true;
    platform::ui::FileDialog d;
    d.kind = platform::ui::FileDialog::Kind::Save;
    d.DefaultExt = ".csv";
    d.DialogTitle = "Export To...";
    d.Filter = "Comma-Separated Values (*.csv)|*.csv";
    d.FilterIndex = 0;
    d.Flags = 2656262;
    const auto choice = services().fileDialog(d);
    if (!choice) {
      endExport(false);
      return;
    }
    // Written straight into the chosen file: emptied first, then filled chunk by chunk.
    job_.file = std::fopen(choice->FileName.c_str(), "wb");
    if (!job_.file) {
      ShowMessage("Could not open " + choice->FileName + " (" + std::strerror(errno) + ")");
      endExport(false);
      return;
    }
    job_.headerPending = true;
    VScroll1.SetEnabled(false);
    Grid1.SetEnabled(false);
    job_.savedTop = s.TopRecord;
    s.TopRecord = 1;
    job_.lastTop = 2 - Grid1.Rows();
    ProgressBar1.SetMin(0);
    ProgressBar1.SetMax(s.RecordCount / 100 + 1);
    ProgressBar1.SetValue(0);
    ProgressBar1.SetVisible(true);
    openCancelForm("Export View", "Exporting " + s.Screen + " to " + choice->FileName + "...");
    viewer_.cancelForm->Show();
  }
  if (!s.IsDynamic)
    viewer_.DisplayStaticInfo(n);
  if (viewer_.ExportCancelRequested) {
    std::fputs((std::string(kCrLf) + "Export Cancelled!").c_str(), job_.file);
    endExport(true);
    return;
  }
  if (job_.lastTop == s.TopRecord) {
    endExport(true);
    return;
  }
  ProgressBar1.SetValue(std::min(ProgressBar1.Max(), s.TopRecord / 100));
  const int rows = Grid1.Rows();
  int first = rows + job_.lastTop - s.TopRecord;
  int last = rows - 1;
  if (s.RecordCount < (last - first) + s.TopRecord)
    last = s.RecordCount - s.TopRecord + 1;
  std::string text;
  if (job_.headerPending) {
    text = Caption() + kCrLf;
    job_.headerPending = false;
    --first;
  }
  for (int r = std::max(first, 0); r <= last && r < rows; ++r) {
    text += kCrLf;
    for (int c = 0; c < Grid1.Cols(); ++c) {
      if (c)
        text += ',';
      text += QuotedCell(Grid1.TextMatrix(r, c));
    }
  }
  std::fwrite(text.data(), 1, text.size(), job_.file);
  job_.lastTop = s.TopRecord;
  s.TopRecord = rows + s.TopRecord - 2;
  if (s.IsDynamic)
    endExport(true);
}

void Form1::openCancelForm(const std::string& caption, const std::string& label) {
  viewer_.cancelForm = std::make_unique<CancelForm>(viewer_.ExportCancelRequested);
  viewer_.cancelForm->Load();
  viewer_.cancelForm->SetCaption(caption);
  viewer_.cancelForm->Label1.SetCaption(label);
}

void Form1::endJob() {
  ProgressBar1.SetVisible(false);
  Grid1.SetEnabled(true);
  viewer_.ExportRunning = viewer_.PrintRunning = false;
  Timer1.SetEnabled(false);
  Timer1.SetInterval(0);
  viewer_.UpdateMenus();
}

void Form1::closeJob() {
  const int n = slot();
  if (n)
    viewer_.slot(n).TopRecord = job_.savedTop;
  if (viewer_.cancelForm) {
    viewer_.cancelForm->Unload();
    viewer_.cancelForm.reset();
  }
  if (n && !viewer_.slot(n).IsDynamic)
    viewer_.DisplayStaticInfo(n);
}

void Form1::endExport(bool wrote) {
  if (wrote) {
    std::fclose(job_.file);
    job_.file = nullptr;
    closeJob();
  }
  endJob();
}

// Printing.

void Form1::FilePrint() {
  if (!slot())
    return;
  if (!services().printerAvailable()) {
    ShowMessage("There are no printers configured on this machine!", "Unable to Print");
    return;
  }
  platform::ui::PrinterDialog d;
  d.Flags = 1048588;
  d.landscape = true;
  const auto chosen = services().printerDialog(d);
  if (!chosen)
    return;
  job_ = OutputJob{};
  job_.copies = std::max(1, chosen->Copies);
  job_.document.title = Caption();
  job_.document.landscape = true;
  job_.document.monospace = true;
  job_.document.outputFile = chosen->outputFile;
  viewer_.PrintRunning = true;
  viewer_.UpdateMenus();
  Timer1.SetInterval(10);
  Timer1.SetEnabled(true);
}

void Form1::PrintView() {
  const int n = slot();
  if (!n) {
    finishPrint();
    return;
  }
  auto& s = viewer_.slot(n);
  const auto& m = viewer_.printMetrics;
  if (!job_.started) {
    job_.started = true;
    VScroll1.SetEnabled(false);
    Grid1.SetEnabled(false);
    job_.firstSheet = true;
    job_.page = 1;
    // Each column as wide as " | " and its widest cell; groups that fit the page width.
    const int cols = Grid1.Cols();
    std::vector<int> widths(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < Grid1.Rows(); ++r)
        widths[static_cast<std::size_t>(c)] = std::max(
            widths[static_cast<std::size_t>(c)], static_cast<int>(3 + Grid1.TextMatrix(r, c).size()) * m.charWidth);
    job_.columnX.assign(static_cast<std::size_t>(cols), 0);
    job_.groupStart.clear();
    job_.groupColumns.clear();
    int x = 0;
    for (int c = 0; c < cols; ++c) {
      const int w = widths[static_cast<std::size_t>(c)];
      if (c == 0 || x + w > m.innerWidth)
        x = 0;
      job_.columnX[static_cast<std::size_t>(c)] = x;
      if (x == 0) {
        job_.groupStart.push_back(c);
        job_.groupColumns.push_back(0);
      }
      ++job_.groupColumns.back();
      x += w;
    }
    job_.lines = static_cast<int>(
        std::nearbyint(static_cast<double>(m.innerHeight - 720 + m.lineHeight - 1) / m.lineHeight - 3));
    job_.savedTop = s.TopRecord;
    s.TopRecord = 1;
    job_.lastTop = 2 - job_.lines;
    job_.lastPrinted = 0;
    ProgressBar1.SetMin(0);
    ProgressBar1.SetMax(s.RecordCount / 100);
    ProgressBar1.SetValue(0);
    ProgressBar1.SetVisible(true);
    if (job_.copy == 1) {
      openCancelForm("Print View", "Printing " + s.Screen + "...");
      const long pages = std::lround((s.RecordCount - 1) / static_cast<double>(job_.lines) + 1);
      platform::ui::MessageBox box;
      box.text = std::string("Print Report?") + kCrLf + "There are approximately " + std::to_string(pages) +
                 " page(s).";
      box.title = s.Screen;
      box.buttons = platform::ui::Buttons::OkCancel;
      if (services().messageBox(box) == platform::ui::Answer::Cancel) {
        job_.cancelledAtQuestion = true;
        finishPrint();
        return;
      }
      viewer_.cancelForm->Show();
    }
  }
  const int L = job_.lines;
  int first = 0, last = -1;  // grid rows of the page
  if (!s.IsDynamic) {
    viewer_.DisplayStaticInfo(n);
    // The records after the last one printed, at most L - 2, within the grid's window.
    const std::int32_t firstRecord = job_.lastPrinted + 1;
    first = firstRecord - s.TopRecord + 1;
    const std::int32_t lastRecord = std::min<std::int32_t>(job_.lastPrinted + L - 2, s.RecordCount);
    last = std::min(lastRecord - s.TopRecord + 1, Grid1.Rows() - 1);
  } else {
    // One page: the last L - 1 rows, all of them when they fit.
    last = Grid1.Rows() - 1;
    first = std::max(1, last - (L - 1) + 1);
  }
  if (viewer_.ExportCancelRequested || first < 1 || last < first || job_.lastTop == s.TopRecord) {
    finishPrint();
    return;
  }
  ProgressBar1.SetValue(std::min(ProgressBar1.Max(), s.TopRecord / 100));
  printSheets(first, last);
  job_.lastPrinted = s.TopRecord + last - 1;
  job_.lastTop = s.TopRecord;
  s.TopRecord = job_.lastPrinted + 1;
  ++job_.page;
  if (s.IsDynamic)
    finishPrint();
}

void Form1::printSheets(int first, int last) {
  const int charWidth = viewer_.printMetrics.charWidth;
  auto line = [&](int r, int group) {
    std::string text;
    const int start = job_.groupStart[static_cast<std::size_t>(group)];
    for (int c = start; c < start + job_.groupColumns[static_cast<std::size_t>(group)]; ++c) {
      const auto at = static_cast<std::size_t>(job_.columnX[static_cast<std::size_t>(c)] / charWidth);
      if (text.size() < at)
        text.resize(at, ' ');
      text += " | " + Grid1.TextMatrix(r, c);
    }
    return text;
  };
  for (std::size_t g = 0; g < job_.groupStart.size(); ++g) {
    // Every sheet of one page carries the same page number.
    job_.document.pages.emplace_back();
    job_.firstSheet = false;
    auto& runs = job_.document.pages.back().runs;
    runs.push_back({Caption() + "        page " + std::to_string(job_.page) + "\n\n"});
    platform::ui::PrintRun header{line(0, static_cast<int>(g))};
    header.underline = true;
    runs.push_back(header);
    std::string body = "\n";
    for (int r = first; r <= last; ++r) body += line(r, static_cast<int>(g)) + "\n";
    runs.push_back({body});
  }
}

void Form1::finishPrint() {
  if (viewer_.ExportCancelRequested) {
    if (job_.document.pages.empty())
      job_.document.pages.emplace_back();
    job_.document.pages.back().runs.push_back({"\nPrint Cancelled!\n"});
  } else if (!job_.cancelledAtQuestion && job_.copy < job_.copies) {
    // The next copy starts on a sheet of its own with page 1, without the question.
    ++job_.copy;
    job_.started = false;
    return;
  }
  closeJob();
  // Cancelled at the question: nothing was printed, nothing is sent.
  if (!job_.cancelledAtQuestion && !job_.document.pages.empty())
    services().print(job_.document);
  job_.document = {};
  job_.columnX.clear();
  endJob();
}

}  // namespace suite::journalviewer
