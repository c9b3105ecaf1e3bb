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
  size_ = static_cast<int>(v.size());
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
  if (selStart_ == size_ && selLength_ == 0) {
    // Appending: the last run grows or a new one follows it.
    if (!text.empty()) {
      if (!runs_.empty() && runs_.back().color == selColor_ && runs_.back().bold == selBold_ &&
          runs_.back().underline == selUnderline_ && runs_.back().indent == selIndent_)
        runs_.back().text += text;
      else
        runs_.push_back({text, selColor_, selBold_, selUnderline_, selIndent_});
      size_ += static_cast<int>(text.size());
    }
    selStart_ = size_;
    changed();
    on.Change();
    return;
  }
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
  size_ += static_cast<int>(text.size()) - (to - from);
  selStart_ = from + static_cast<int>(text.size());
  selLength_ = 0;
  changed();
  on.Change();
}

std::string RichTextBox::SelText() const {
  std::string text;
  int pos = size_;
  const int from = selStart_, to = selStart_ + selLength_;
  // From the end: the selection is most often near it.
  for (auto r = runs_.rbegin(); r != runs_.rend() && pos > from; ++r) {
    const int len = static_cast<int>(r->text.size());
    const int begin = pos - len;
    const int a = std::max(begin, from), b = std::min(pos, to);
    if (a < b)
      text.insert(0, r->text, a - begin, b - a);
    pos = begin;
  }
  return text;
}

std::size_t RichTextBox::splitAt(int pos) {
  int end = size_;
  for (std::size_t i = runs_.size(); i-- > 0;) {
    const int len = static_cast<int>(runs_[i].text.size());
    const int begin = end - len;
    if (begin == pos)
      return i;
    if (begin < pos) {
      Run tail = runs_[i];
      tail.text = runs_[i].text.substr(pos - begin);
      runs_[i].text.resize(pos - begin);
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    end = begin;
  }
  return 0;
}

void RichTextBox::FormatSelection() {
  if (selLength_ <= 0)
    return;
  const int from = selStart_, to = selStart_ + selLength_;
  // The split at the start first: the split at the end then adds a run after it.
  const std::size_t first = splitAt(from);
  const std::size_t last = to < size_ ? splitAt(to) : runs_.size();
  for (std::size_t i = first; i < last && i < runs_.size(); ++i) {
    runs_[i].color = selColor_;
    runs_[i].underline = selUnderline_;
  }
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
