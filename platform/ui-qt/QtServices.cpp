#include "platform/ui-qt/QtServices.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui/Keys.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui::qt {

namespace {

struct ButtonSet {
  Answer answers[3];
  int count;
};

constexpr ButtonSet kButtonSets[] = {
    {{Answer::Ok}, 1},
    {{Answer::Ok, Answer::Cancel}, 2},
    {{Answer::Abort, Answer::Retry, Answer::Ignore}, 3},
    {{Answer::Yes, Answer::No, Answer::Cancel}, 3},
    {{Answer::Yes, Answer::No}, 2},
    {{Answer::Retry, Answer::Cancel}, 2},
};

QMessageBox::StandardButton standardButton(Answer a) {
  switch (a) {
    case Answer::Ok:
      return QMessageBox::Ok;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Abort:
      return QMessageBox::Abort;
    case Answer::Retry:
      return QMessageBox::Retry;
    case Answer::Ignore:
      return QMessageBox::Ignore;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// One page's runs as a rich text laid out for the paint device: each run in its
// colour, weight and underline, each paragraph indented as its runs say; the grids
// after them as tab-separated lines.
void layOutPage(QTextDocument& text, const PrintPage& page, const QFont& font, double pixelsPerTwip) {
  text.setDefaultFont(font);
  text.setDocumentMargin(0);
  QTextCursor cursor(&text);
  auto indentParagraph = [&](int twips) {
    QTextBlockFormat block = cursor.blockFormat();
    block.setLeftMargin(std::max(0, twips) * pixelsPerTwip);
    cursor.setBlockFormat(block);
  };
  for (const PrintRun& run : page.runs) {
    QTextCharFormat format;
    format.setForeground(QColor(run.color & 0xff, (run.color >> 8) & 0xff, (run.color >> 16) & 0xff));
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(run.underline);
    std::size_t start = 0;
    while (true) {
      auto end = run.text.find('\n', start);
      auto piece = run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!piece.empty()) {
        indentParagraph(run.indent);
        cursor.insertText(QString::fromStdString(piece), format);
      }
      if (end == std::string::npos)
        break;
      cursor.insertBlock();
      start = end + 1;
    }
  }
  PrintDocument grids;
  grids.pages.push_back({{}, page.grids});
  if (!page.grids.empty()) {
    cursor.insertBlock();
    indentParagraph(0);
    cursor.insertText(QString::fromStdString(grids.text()), QTextCharFormat());
  }
}

// The patterns of a filter's pattern text, split at blanks and semicolons, in order.
std::vector<std::string> patternsOf(const std::string& text) {
  std::vector<std::string> patterns;
  std::string current;
  for (char c : text + ' ') {
    if (c == ' ' || c == ';') {
      if (!current.empty())
        patterns.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return patterns;
}

}  // namespace

std::string qtFilter(const std::string& filter) {
  std::string out;
  std::size_t start = 0;
  while (start < filter.size()) {
    std::size_t bar = filter.find('|', start);
    std::string name = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::string pattern;
    if (bar != std::string::npos) {
      std::size_t next = filter.find('|', bar + 1);
      pattern = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      start = next == std::string::npos ? filter.size() : next + 1;
    } else {
      start = filter.size();
    }
    for (char& c : pattern)
      if (c == ';')
        c = ' ';
    // A name that already ends in its patterns ("Log Database (*.mdb)") is shown as it is:
    // Qt reads the patterns from the last parentheses, and shows the whole text.
    const std::size_t open = name.rfind('(');
    const bool shown = !name.empty() && name.back() == ')' && open != std::string::npos &&
                       patternsOf(name.substr(open + 1, name.size() - open - 2)) == patternsOf(pattern);
    out += (out.empty() ? "" : ";;") + (shown ? name : name + " (" + pattern + ")");
  }
  return out;
}

QtServices::QtServices() = default;

QtServices::~QtServices() {
  for (auto& [form, window] : windows_) window->modelGone();
}

Answer QtServices::messageBox(const MessageBox& box) {
  if (unattended_) {
    // On standard error as the program's own error lines: its name first, not the box's title.
    std::cerr << box.errorLines(QCoreApplication::applicationName().toStdString());
    return box.defaultAnswer();
  }
  // The programs break a box's lines with carriage returns, as their platform drew them; a Qt
  // label breaks only at line feeds.
  QString text = QString::fromStdString(box.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  QMessageBox dialog(iconOf(box.icon), QString::fromStdString(box.title), text);
  const ButtonSet& set = kButtonSets[static_cast<int>(box.buttons)];
  for (int i = 0; i < set.count; ++i) {
    QPushButton* b = dialog.addButton(standardButton(set.answers[i]));
    if (i == box.defaultButton)
      dialog.setDefaultButton(b);
  }
  int clicked = dialog.exec();
  for (int i = 0; i < set.count; ++i)
    if (clicked == standardButton(set.answers[i]))
      return set.answers[i];
  return box.defaultAnswer();
}

void QtServices::showModal(ModalForm& modal) {
  auto* form = dynamic_cast<Form*>(&modal);
  if (!form) {
    modal.closedByUser();
    return;
  }
  if (!form->Loaded())
    form->Load();
  // The window is modal before it first shows (runModal shows again one that was made shown).
  FormWindow& window = windowOf(*form);
  window.setWindowModality(Qt::ApplicationModal);
  if (!form->Visible())
    form->Show(false);
  window.runModal();
}

void QtServices::setMousePointer(int pointer) {
  if ((pointer == 11) != (pointer_ == 11)) {
    if (pointer == 11)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  pointer_ = pointer;
}

std::optional<FileChoice> QtServices::fileDialog(const FileDialog& d) {
  if (unattended_)
    return std::nullopt;
  QFileDialog dialog(nullptr, QString::fromStdString(d.DialogTitle), QString::fromStdString(d.InitDir),
                     QString::fromStdString(qtFilter(d.Filter)));
  dialog.setAcceptMode(d.kind == FileDialog::Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // An Open dialog takes a name that does not exist yet unless its flags say the file must
  // exist (a program that creates what the user names shows an Open dialog for it).
  constexpr int kFileMustExist = 0x1000;
  dialog.setFileMode(d.kind == FileDialog::Kind::Save || (d.Flags & kFileMustExist) == 0 ? QFileDialog::AnyFile
                                                                                         : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdString(d.DefaultExt));
  if (!d.FileName.empty())
    dialog.selectFile(QString::fromStdString(d.FileName));
  QStringList filters = dialog.nameFilters();
  if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[d.FilterIndex - 1]);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return FileChoice{dialog.selectedFiles().front().toStdString(),
                    static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

bool QtServices::printerAvailable() const {
  return std::getenv("CORVANE_PRINT_TO_PDF") != nullptr || !QPrinterInfo::availablePrinters().isEmpty();
}

std::optional<PrinterDialog> QtServices::printerDialog(const PrinterDialog& d) {
  if (unattended_)
    return std::nullopt;
  QPrinter printer;
  printer.setCopyCount(d.Copies);
  printer.setPageOrientation(d.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  PrinterDialog chosen = d;
  chosen.Copies = printer.copyCount();
  chosen.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  // "Print to file" in the dialog: the program prints into that PDF.
  chosen.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().toStdString() : "";
  return chosen;
}

Menu* QtServices::popupMenu(Menu& menu) {
  if (unattended_)
    return nullptr;
  QMenu popup;
  std::map<QAction*, Menu*> items;
  for (Menu* item : menu.items()) {
    if (!item->Visible())
      continue;
    if (item->isSeparator()) {
      popup.addSeparator();
      continue;
    }
    QAction* action = popup.addAction(QString::fromStdString(item->Caption()));
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    items[action] = item;
  }
  QAction* chosen = popup.exec(QCursor::pos());
  return chosen ? items[chosen] : nullptr;
}

void QtServices::clipboardClear() {
  QGuiApplication::clipboard()->clear();
}

void QtServices::clipboardSetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtServices::clipboardGetText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtServices::beep() {
  QApplication::beep();
}

ScreenMetrics QtServices::screen() const {
  ScreenMetrics m;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    m.Width = s->geometry().width() * kTwipsPerPixel;
    m.Height = s->geometry().height() * kTwipsPerPixel;
  }
  int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m.vScrollWidth = m.hScrollHeight = scroll * kTwipsPerPixel;
  m.mouseX = QCursor::pos().x() * kTwipsPerPixel;
  m.mouseY = QCursor::pos().y() * kTwipsPerPixel;
  return m;
}

void QtServices::print(const PrintDocument& document) {
  const char* forced = std::getenv("CORVANE_PRINT_TO_PDF");
  const std::string pdf = forced && *forced ? std::string(forced) : document.outputFile;
  // A PDF is written under a name of its own and takes its place only when whole.
  const std::string partial = pdf.empty() ? std::string() : pdf + ".part";
  QPrinter printer;
  printer.setDocName(QString::fromStdString(document.title));
  printer.setPageOrientation(document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  const int copies = std::max(1, document.copies);
  if (pdf.empty()) {
    printer.setCopyCount(copies);
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(partial));
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    std::cerr << "print: the printer cannot start" << (pdf.empty() ? std::string() : ": cannot write " + pdf) << "; \""
              << document.title << "\" was not printed\n";
    std::error_code ec;
    if (!partial.empty())
      std::filesystem::remove(partial, ec);
    return;
  }
  const QFont font = document.monospace ? QFont("DejaVu Sans Mono", 9) : QFont("DejaVu Sans", 9);
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const double pixelsPerTwip = printer.resolution() / 1440.0;
  // A PDF has no copy count of its own: its pages are written `copies` times.
  const int passes = pdf.empty() ? 1 : copies;
  bool first = true;
  for (int pass = 0; pass < passes; ++pass) {
    for (const PrintPage& page : document.pages) {
      if (!first)
        printer.newPage();
      first = false;
      QTextDocument text;
      text.documentLayout()->setPaintDevice(&printer);
      layOutPage(text, page, font, pixelsPerTwip);
      text.setTextWidth(area.width());
      painter.save();
      painter.translate(area.topLeft());
      text.drawContents(&painter, QRectF(0, 0, area.width(), area.height()));
      painter.restore();
    }
  }
  const bool written = painter.end();
  if (pdf.empty())
    return;
  std::error_code ec;
  if (written)
    std::filesystem::rename(partial, pdf, ec);
  if (!written || ec) {
    std::cerr << "print: cannot write " << pdf << (ec ? ": " + ec.message() : std::string()) << '\n';
    std::filesystem::remove(partial, ec);
  }
}

std::optional<std::string> QtServices::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
  if (unattended_)
    return headless_.inputBox(prompt, title, defaultText);
  QInputDialog dialog;
  dialog.setObjectName("inputBox");
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setInputMode(QInputDialog::TextInput);
  // The line edit takes 32767 characters unless told more: a longer default stays whole.
  const QString text = QString::fromStdString(defaultText);
  if (auto* edit = dialog.findChild<QLineEdit*>())
    edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(text.size())));
  dialog.setTextValue(text);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.textValue().toStdString();
}

std::vector<Form*> QtServices::topLevelForms() const {
  std::vector<Form*> forms;
  for (const auto& [form, window] : windows_)
    if (form->Loaded() && !form->MdiParent())
      forms.push_back(form);
  return forms;
}

FormWindow& QtServices::windowOf(Form& form) {
  auto& window = windows_[&form];
  if (!window) {
    window = std::make_unique<FormWindow>(form);
    if (form.MdiParent())
      windowOf(*form.MdiParent()).addChildWindow(*window);
  }
  return *window;
}

void QtServices::closeWindows() {
  // Out of their MDI areas first: this map owns each window, not its parent's area.
  for (auto& [form, window] : windows_) window->detachFromParent();
  windows_.clear();
}

void QtServices::formShown(Form& form) {
  const bool existed = windows_.count(&form) > 0;
  FormWindow& window = windowOf(form);
  if (existed)
    window.raise();  // shown again: brought to the front
}

void QtServices::formDestroyed(Form& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end())
    return;
  it->second->modelGone();
  // Children's windows leave the MDI area first: this map owns them.
  for (auto& [child, window] : windows_)
    if (child->MdiParent() == static_cast<Form*>(&form))
      window->detachFromParent();
  it->second->detachFromParent();
  windows_.erase(it);
}

}  // namespace platform::ui::qt
