#include "platform/ui/UiServices.h"

#include <atomic>

#include "platform/ui/HeadlessUi.h"

namespace platform::ui {

namespace {

UiServices& headless() {
  static HeadlessUi ui;
  return ui;
}

std::atomic<UiServices*> current{nullptr};

}  // namespace

Answer MessageBox::defaultAnswer() const {
  static constexpr Answer kButtons[][3] = {
      {Answer::Ok, Answer::Ok, Answer::Ok},
      {Answer::Ok, Answer::Cancel, Answer::Cancel},
      {Answer::Abort, Answer::Retry, Answer::Ignore},
      {Answer::Yes, Answer::No, Answer::Cancel},
      {Answer::Yes, Answer::No, Answer::No},
      {Answer::Retry, Answer::Cancel, Answer::Cancel},
  };
  int index = defaultButton < 0 || defaultButton > 2 ? 0 : defaultButton;
  return kButtons[static_cast<int>(buttons)][index];
}

UiServices& services() {
  UiServices* ui = current.load();
  return ui ? *ui : headless();
}

ServicesScope::ServicesScope(UiServices& services) : previous_(current.exchange(&services)) {}

ServicesScope::~ServicesScope() { current.store(previous_); }

}  // namespace platform::ui
