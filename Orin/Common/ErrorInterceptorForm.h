#pragma once

#include <string>
#include <string_view>

#include "platform/ui/ModalForm.h"

namespace orin::common {

// The "Program Error Intercepted" window: tells the user that an error happened and
// asks what they were doing. Shown modally by LogFilter::ReportError; the
// explanation is read after OK hides it, then the window is closed.
class ErrorInterceptorForm : public platform::ui::ModalForm {
 public:
  static constexpr std::string_view kCaption = "Program Error Intercepted";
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

  std::string_view formName() const override { return "frmErrorInterceptor"; }

  // Loading: remembers the mouse pointer and shows the default arrow, since the
  // failing operation may have left an hourglass. Becoming active empties the explanation.
  void Load();
  // What the user types into the explanation box.
  void TypeExplanation(std::string text) { explanation_ = std::move(text); }
  // OK hides the window; the explanation stays readable.
  void cmdOK_Click() { visible_ = false; }
  // The close box unloads the window: the typed text is lost.
  void closedByUser() override;
  std::string Explanation() const { return explanation_; }
  // Unloading: puts the mouse pointer back.
  void Close();
  bool visible() const { return visible_; }

 private:
  std::string explanation_;
  bool loaded_ = false;
  bool visible_ = false;
  int savedPointer_ = 0;
};

}  // namespace orin::common
