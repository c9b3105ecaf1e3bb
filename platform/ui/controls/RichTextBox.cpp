#include "platform/ui/controls/RichTextBox.h"

#include <algorithm>

#include "platform/ui/services/UiServices.h"

namespace platform::ui {

std::string RichTextBox::Text() const {
  std::string text;
  for (const auto& r : runs_) text += r.text;
  return text;
}

void RichTextBox::SetText(std::string v) {
  runs_.clear();
  if (!v.empty())
    runs_.push_back({std::move(v), selColor_, selBold_, selUnderline_, selIndent_});
  selStart_ = 0;
  selLength_ = 0;
  changed();
  on.Change();
}

void RichTextBox::SetSelStart(int v) {
  selStart_ = std::clamp(v, 0, length());
  selLength_ = 0;
}

void RichTextBox::SetSelLength(int v) {
  selLength_ = std::clamp(v, 0, length() - selStart_);
}

void RichTextBox::SetSelText(const std::string& text) {
  // Split the runs at the selection's ends, drop what lies inside, insert the new run.
  std::vector<Run> out;
  int pos = 0;
  const int from = selStart_, to = selStart_ + selLength_;
  bool inserted = false;
  auto insert = [&] {
    if (!inserted && !text.empty())
      out.push_back({text, selColor_, selBold_, selUnderline_, selIndent_});
    inserted = true;
  };
  for (const auto& r : runs_) {
    int len = static_cast<int>(r.text.size());
    int begin = pos, end = pos + len;
    if (begin < from)
      out.push_back({r.text.substr(0, std::min(end, from) - begin), r.color, r.bold, r.underline, r.indent});
    if (end >= from && !inserted && begin <= from)
      insert();
    if (end > to)
      out.push_back({r.text.substr(std::max(begin, to) - begin), r.color, r.bold, r.underline, r.indent});
    pos = end;
  }
  insert();
  runs_ = std::move(out);
  merge();
  selStart_ = from + static_cast<int>(text.size());
  selLength_ = 0;
  changed();
  on.Change();
}

void RichTextBox::merge() {
  std::vector<Run> out;
  for (auto& r : runs_) {
    if (r.text.empty())
      continue;
    if (!out.empty() && out.back().color == r.color && out.back().bold == r.bold &&
        out.back().underline == r.underline && out.back().indent == r.indent)
      out.back().text += r.text;
    else
      out.push_back(std::move(r));
  }
  runs_ = std::move(out);
}

void RichTextBox::SelPrint() {
  PrintDocument doc;
  PrintPage page;
  for (const auto& r : runs_) page.runs.push_back({r.text, r.color, r.bold, r.underline, r.indent});
  doc.pages.push_back(std::move(page));
  services().print(doc);
}

}  // namespace platform::ui
