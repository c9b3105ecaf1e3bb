#include "platform/ui/ScriptedUi.h"

namespace platform::ui {

ScriptedUi& ScriptedUi::expectMessageBox(std::string textPart, Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back({false, std::move(textPart), answer, {}});
  return *this;
}

ScriptedUi& ScriptedUi::expectForm(std::string formName, std::function<void(ModalForm&)> act) {
  std::lock_guard lock(mutex_);
  script_.push_back({true, std::move(formName), Answer::Ok, std::move(act)});
  return *this;
}

Answer ScriptedUi::messageBox(const MessageBox& box) {
  std::lock_guard lock(mutex_);
  shown_.push_back(box);
  if (script_.empty() || script_.front().isForm || box.text.find(script_.front().match) == std::string::npos) {
    unexpected_.push_back("message box: " + box.text);
    return box.defaultAnswer();
  }
  Answer answer = script_.front().answer;
  script_.pop_front();
  return answer;
}

void ScriptedUi::showModal(ModalForm& form) {
  std::function<void(ModalForm&)> act;
  {
    std::lock_guard lock(mutex_);
    if (script_.empty() || !script_.front().isForm || script_.front().match != form.formName()) {
      unexpected_.push_back("form: " + std::string(form.formName()));
    } else {
      act = std::move(script_.front().act);
      script_.pop_front();
    }
  }
  // The user's part runs unlocked: it may itself cause message boxes.
  if (act) {
    act(form);
  } else {
    form.closedByUser();
  }
}

int ScriptedUi::mousePointer() const {
  std::lock_guard lock(mutex_);
  return pointer_;
}

void ScriptedUi::setMousePointer(int pointer) {
  std::lock_guard lock(mutex_);
  pointer_ = pointer;
}

bool ScriptedUi::shellOpen(const std::filesystem::path& document) {
  std::lock_guard lock(mutex_);
  opened_.push_back(document);
  return true;
}

bool ScriptedUi::interactive() const {
  std::lock_guard lock(mutex_);
  return unexpected_.empty();
}

std::vector<MessageBox> ScriptedUi::shownBoxes() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<std::filesystem::path> ScriptedUi::openedDocuments() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<std::string> ScriptedUi::unexpected() const {
  std::lock_guard lock(mutex_);
  return unexpected_;
}

std::size_t ScriptedUi::pending() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

}  // namespace platform::ui
