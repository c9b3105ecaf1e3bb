#pragma once

// The formatted log of the compile and status-page windows: coloured, bold,
// underlined and indented pieces appended to a rich text box at a length the
// display keeps itself (never re-read, so an append costs the same however long
// the log is), the error items with the underlined span a marked item points
// at, and the printing of the log or its selection. UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/services/PrintDocument.h"

namespace orin::editor {

// The styles of an appended piece, as bits.
enum TextProperty : int32_t {
  tpBold = 1,
  tpItalic = 2,  // the display has no italic face: the bit is accepted and shows nothing
  tpUnderline = 4,
  tpBullet = 8,   // the display has no bullets: the bit is accepted and shows nothing
  tpIndent = 32,  // the paragraph's left indent is 800 twips
};
inline constexpr int32_t kBlack = 0;
inline constexpr int32_t kRed = 255;
inline constexpr int kIndentTwips = 800;

// A marked error item, "@" start [ "," count ] "@" text, read after its first "@".
struct MarkedItem {
  bool complete = false;  // false when the second "@" is missing
  int64_t start = 0;      // 0-based character of the text where the span starts
  int64_t count = 1;
  std::string text;  // everything after the second "@" (the whole rest when incomplete)
};
// Reads what follows the leading "@". Numbers are their leading digits (0 for none),
// held at kMaxSpanNumber when longer.
MarkedItem ReadMarkedItem(const std::string& afterAt);
inline constexpr int64_t kMaxSpanNumber = 0x7fffffff;
// A span padded out with spaces reaches at most this many characters; a span past it
// is underlined only where the text has characters.
inline constexpr int64_t kMaxPaddedSpan = 32767;

class RunDisplay {
 public:
  // Where the display's trace goes: each piece that is not blank, and the assertions.
  struct Trace {
    std::function<void(const std::string& text)> piece;
    std::function<void(const std::string& text)> assertion;
  };
  RunDisplay(platform::ui::RichTextBox& box, Trace trace) : box_(box), trace_(std::move(trace)) {}

  // Empties the box and sets the display length to 0.
  void DisplayClear();
  // Appends a styled piece without (AddToDisplay) or with (AddToDisplayCR) a CR LF after it.
  void AddToDisplay(const std::string& str, int32_t eTextColor, int32_t textProp);
  void AddToDisplayCR(const std::string& str, int32_t eTextColor, int32_t textProp);
  // Underlines in red the span from nStart of at most nCount characters, stopping three
  // characters before the end of the display; a span outside the display does nothing.
  void DisplayUnderline(int32_t nStart, int32_t nCount);
  // The header box, black and bold: a line of `width` asterisks, the title padded with spaces to
  // width - 1 characters (never cut) and closed by "*", and the asterisks again.
  void HeaderBox(const std::string& title, std::size_t width);
  // Characters appended since the last clear (CR LF counting two).
  int32_t Length() const { return length_; }

  // An error item: a labelled line ("ERROR" or "FATAL ERROR", then ": " + where + ": Line " +
  // line + ": " + the text), or for a marked item the source line it points at with its span
  // underlined. padSpan: a span past the text is padded with spaces (else it is cut at the text).
  void DisplayErrorMsg(bool fatal, const std::string& str, const std::string& where, const std::string& line,
                       bool padSpan);

  // The runs of the selection, or of the whole log when nothing is selected, as printed pages.
  platform::ui::PrintDocument PrintedLog(const std::string& title) const;

 private:
  void Append(const std::string& str, int32_t eTextColor, int32_t textProp);

  platform::ui::RichTextBox& box_;
  Trace trace_;
  int32_t length_ = 0;
};

}  // namespace orin::editor
