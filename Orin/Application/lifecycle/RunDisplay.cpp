#include "Orin/Application/lifecycle/RunDisplay.h"

#include <algorithm>
#include <cctype>


namespace orin::editor {

namespace {

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' '; });
}

// The value of the leading digits; 0 when there are none, kMaxSpanNumber at most.
int64_t LeadingNumber(const std::string& s) {
  int64_t n = 0;
  for (unsigned char c : s) {
    if (!std::isdigit(c))
      break;
    n = std::min<int64_t>(kMaxSpanNumber, n * 10 + (c - '0'));
  }
  return n;
}

}  // namespace

MarkedItem ReadMarkedItem(const std::string& afterAt) {
  MarkedItem item;
  const auto end = afterAt.find('@');
  if (end == std::string::npos) {
    item.text = afterAt;
    return item;
  }
  item.complete = true;
  const auto comma = afterAt.find(',');
  if (comma != std::string::npos && comma < end) {
    item.start = LeadingNumber(afterAt.substr(0, comma));
    item.count = LeadingNumber(afterAt.substr(comma + 1, end - comma - 1));
  } else {
    item.start = LeadingNumber(afterAt.substr(0, end));
  }
  item.text = afterAt.substr(end + 1);
  return item;
}

void RunDisplay::DisplayClear() {
  box_.SetText({});
  length_ = 0;
}

void RunDisplay::Append(const std::string& str, int32_t eTextColor, int32_t textProp) {
  box_.SetSelStart(length_);
  box_.SetSelLength(0);
  box_.SetSelColor(eTextColor);
  box_.SetSelBold((textProp & tpBold) != 0);
  box_.SetSelUnderline((textProp & tpUnderline) != 0);
  box_.SetSelIndent((textProp & tpIndent) != 0 ? kIndentTwips : 0);
  box_.SetSelText(str);
  length_ += static_cast<int32_t>(str.size());
  box_.SetSelStart(length_);
}

void RunDisplay::AddToDisplay(const std::string& str, int32_t eTextColor, int32_t textProp) {
  Append(str, eTextColor, textProp);
  if (!Blank(str) && trace_.piece)
    trace_.piece(str);
}

void RunDisplay::AddToDisplayCR(const std::string& str, int32_t eTextColor, int32_t textProp) {
  AddToDisplay(str + "\r\n", eTextColor, textProp);
}

void RunDisplay::HeaderBox(const std::string& title, std::size_t width) {
  const std::string stars(width, '*');
  AddToDisplayCR(stars, kBlack, tpBold);
  AddToDisplay(title, kBlack, tpBold);
  // One space at a time, as the log is written piece by piece.
  for (auto n = title.size(); n + 1 < width; ++n) AddToDisplay(" ", kBlack, tpBold);
  AddToDisplayCR("*", kBlack, tpBold);
  AddToDisplayCR(stars, kBlack, tpBold);
}

void RunDisplay::DisplayUnderline(int32_t nStart, int32_t nCount) {
  const int64_t count = std::min<int64_t>(nCount, int64_t{length_} - nStart - 3);
  if (nStart < 0 || nStart >= length_ || count <= 0)
    return;
  const int selStart = box_.SelStart(), selLength = box_.SelLength();
  const int color = box_.SelColor();
  const bool underline = box_.SelUnderline();
  box_.SetSelStart(nStart);
  box_.SetSelLength(static_cast<int>(count));
  box_.SetSelUnderline(true);
  box_.SetSelColor(kRed);
  box_.FormatSelection();
  box_.SetSelStart(selStart);
  box_.SetSelLength(selLength);
  box_.SetSelColor(color);
  box_.SetSelUnderline(underline);
}

void RunDisplay::DisplayErrorMsg(bool fatal, const std::string& str, const std::string& where,
                                 const std::string& line, bool padSpan) {
  auto labelled = [&](const std::string& text) {
    AddToDisplay(fatal ? "FATAL ERROR" : "ERROR", kRed, tpBold | tpUnderline | tpIndent);
    AddToDisplayCR(": " + where + ": Line " + line + ": " + text, kRed, tpIndent);
  };
  if (str.empty() || str[0] != '@') {
    labelled(str);
    return;
  }
  MarkedItem item = ReadMarkedItem(str.substr(1));
  if (!item.complete) {
    // Without its second "@" the item names no span: it is shown as the error text it is.
    if (trace_.assertion)
      trace_.assertion("pHiLiteEnd=0");
    labelled(item.text);
    return;
  }
  const int64_t spanEnd = item.start + item.count;
  if (padSpan && spanEnd <= kMaxPaddedSpan && static_cast<int64_t>(item.text.size()) < spanEnd)
    item.text.append(static_cast<std::size_t>(spanEnd - static_cast<int64_t>(item.text.size())), ' ');
  // The span within the text as shown.
  const int64_t size = static_cast<int64_t>(item.text.size());
  const int64_t count = std::min(item.count, size - item.start);
  const std::string head = "Line " + line + ": \"";
  const int64_t first = int64_t{length_} + static_cast<int64_t>(head.size()) + item.start;
  AddToDisplayCR(head + item.text + "\"", kBlack, tpIndent);
  if (count > 0 && first < length_)
    DisplayUnderline(static_cast<int32_t>(first), static_cast<int32_t>(count));
  AddToDisplayCR(" ", kBlack, 0);
}

platform::ui::PrintDocument RunDisplay::PrintedLog(const std::string& title) const {
  platform::ui::PrintDocument doc;
  doc.title = title;
  platform::ui::PrintPage page;
  const int from = box_.SelLength() > 0 ? box_.SelStart() : 0;
  const int to = box_.SelLength() > 0 ? box_.SelStart() + box_.SelLength() : length_;
  int pos = 0;
  for (const auto& r : box_.runs()) {
    const int size = static_cast<int>(r.text.size());
    const int a = std::max(pos, from), b = std::min(pos + size, to);
    if (a < b) {
      std::string text = r.text.substr(static_cast<std::size_t>(a - pos), static_cast<std::size_t>(b - a));
      std::erase(text, '\r');
      page.runs.push_back({std::move(text), r.color, r.bold, r.underline, r.indent});
    }
    pos += size;
  }
  doc.pages.push_back(std::move(page));
  return doc;
}

}  // namespace orin::editor
