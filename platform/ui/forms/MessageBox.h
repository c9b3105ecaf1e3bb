#pragma once

#include <string>
#include <vector>

namespace platform::ui {

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// One message box as the program asks for it. defaultButton is the 0-based index
// of the button that has the focus (and that a headless run answers with).
struct MessageBox {
  std::string text;
  std::string title;
  Buttons buttons = Buttons::Ok;
  MessageIcon icon = MessageIcon::None;
  int defaultButton = 0;

  // The answer of the default button.
  Answer defaultAnswer() const;
  // The box's lines: the text broken at carriage returns and line feeds (which break a box's
  // lines), without blank lines and without the blanks that end a line.
  std::vector<std::string> lines() const;
  // The box as error lines on standard error: each of its lines on a line of its own after
  // "LEAD: " (the program's name; none for an empty lead), so that no line runs into the next.
  std::string errorLines(const std::string& lead) const;
};

}  // namespace platform::ui
