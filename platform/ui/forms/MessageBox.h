#pragma once

#include <string>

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
  // The text on one line, as an error line shows it: each run of line breaks (carriage
  // returns or line feeds, which break the box's lines) becomes one space.
  std::string oneLine() const;
};

}  // namespace platform::ui
