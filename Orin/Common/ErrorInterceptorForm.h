#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::common {

// The "Program Error Intercepted" window: tells the user that an error happened and
// asks what they were doing. Shown modally by LogFilter::ReportError; the
// explanation is read after OK hides it, then the window is closed.
class ErrorInterceptorForm : public platform::ui::Form {
 public:
  static constexpr std::string_view kCaption = "Program Error Intercepted";
  // The prompts by their index in the LabelPrompt array (not their order on the window).
  static constexpr std::string_view kPrompts[] = {
      "An unexpected error has occurred.  To help us reproduce and resolve the problem...",
      "1. Please enter what you were doing when the error occurred.",
      "2. Create a support package that can be sent to Technical Support if necessary. (Tools/Create Support "
      "Package or consult manual about creating support package)",
      "You may continue to use this product, but please",
      "2. Exit the Corvane Configurator without saving your set.",
      "1. Promptly report the error to Technical Support.",
      "3. Re-run the Corvane Configurator and, if possible, avoid the actions which resulted in an error until you "
      "get direction from Technical Support.",
      "Sorry for the inconvenience.",
  };
  static constexpr std::string_view kExplanationTip =
      "Provide any information that may help identify and reproduce the error.";

  ErrorInterceptorForm();

  // Loading (Load) remembers the mouse pointer and shows the default arrow, since
  // the failing operation may have left an hourglass. Loading and becoming active
  // empty the explanation.
  // What the user types into the explanation box.
  void TypeExplanation(std::string text) { TextExplanation.SetText(std::move(text)); }
  // OK hides the window; the explanation stays readable.
  void cmdOK_Click() { cmdOK.click(); }
  std::string Explanation() const { return TextExplanation.Text(); }
  // Unloads the window (putting the mouse pointer back); the typed text is lost.
  // The close box does the same.
  void Close() { Unload(); }
  bool visible() const { return Visible(); }

  std::vector<std::unique_ptr<platform::ui::Label>> LabelPrompt;
  platform::ui::TextBox TextExplanation{*this, "TextExplanation"};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};

 private:
  int savedPointer_ = 0;
};

}  // namespace orin::common
