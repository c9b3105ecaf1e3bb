#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/UiServices.h"

namespace platform::ui {

// Services for tests: a queue of expected message boxes and forms, answered in
// order. Anything unexpected (a box or form out of turn, or with other text) is
// recorded in unexpected() and answered with the default button or a close, so a
// test checks `EXPECT_TRUE(ui.unexpected().empty())` and `ui.pending()`.
// Thread-safe.
class ScriptedUi : public UiServices {
 public:
  // Expects a message box whose text contains textPart; answers it.
  ScriptedUi& expectMessageBox(std::string textPart, Answer answer);
  // Expects the named form; act plays the user's part on it (type, click).
  ScriptedUi& expectForm(std::string formName, std::function<void(ModalForm&)> act);

  Answer messageBox(const MessageBox& box) override;
  void showModal(ModalForm& form) override;
  int mousePointer() const override;
  void setMousePointer(int pointer) override;
  bool shellOpen(const std::filesystem::path& document) override;
  // False once something unexpected happened, so a repeated question cannot hang a test.
  bool interactive() const override;

  // Every message box shown, in order.
  std::vector<MessageBox> shownBoxes() const;
  // Every document asked to be opened, in order (nothing is started).
  std::vector<std::filesystem::path> openedDocuments() const;
  std::vector<std::string> unexpected() const;
  // Expectations not yet met.
  std::size_t pending() const;

 private:
  struct Expectation {
    bool isForm;
    std::string match;
    Answer answer;
    std::function<void(ModalForm&)> act;
  };
  mutable std::mutex mutex_;  // guards every member below
  std::deque<Expectation> script_;
  std::vector<MessageBox> shown_;
  std::vector<std::filesystem::path> opened_;
  std::vector<std::string> unexpected_;
  int pointer_ = 0;
};

}  // namespace platform::ui
