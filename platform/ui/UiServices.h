#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

namespace platform::ui {

// What library code may ask of the user interface. Libraries never show a window
// themselves; they go through services(). Calls are synchronous: a modal window
// returns when the user has dismissed it.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual Answer messageBox(const MessageBox& box) = 0;
  // Shows the form modally; returns when it was hidden or closed.
  virtual void showModal(ModalForm& form) = 0;
  // The screen's mouse pointer, as the system's pointer codes (0 the default arrow, 11 the hourglass).
  virtual int mousePointer() const = 0;
  virtual void setMousePointer(int pointer) = 0;
  // Opens a document with the program registered for its type; false when that could not be started.
  virtual bool shellOpen(const std::filesystem::path& document) = 0;
  // False when no user can answer (a headless run, a broken test script): callers
  // that repeat a question until the user gives a particular answer stop asking.
  virtual bool interactive() const { return true; }
};

// The services of this process: a HeadlessUi until a program or test installs others.
UiServices& services();

// Installs services for the life of the scope, then restores the previous ones.
class ServicesScope {
 public:
  explicit ServicesScope(UiServices& services);
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
  ~ServicesScope();

 private:
  UiServices* previous_;
};

}  // namespace platform::ui
