#include "Orin/Logger/Builder.h"

#include <iostream>

#include "Orin/Logger/Application.h"
#include "platform/ui/services/UiServices.h"

namespace orin::logger {

Builder::Builder(std::string name) {
  document_.SetName(std::move(name));
}

Builder::~Builder() {
  try {
    if (!filename_.empty())
      SaveFile(filename_, autoOpen_);
  } catch (const std::exception& e) {
    // The process is letting its trace go; there is nobody left to hand the error to.
    std::cerr << "trace " << document_.Name() << " could not be written to " << filename_ << ": " << e.what() << '\n';
  }
  Application::Unregister(document_.Name(), this);
}

void Builder::AutoOpen(bool autoOpen) {
  std::lock_guard lock(mutex_);
  autoOpen_ = autoOpen;
}

void Builder::Filename(std::filesystem::path file) {
  std::lock_guard lock(mutex_);
  filename_ = std::move(file);
}

std::filesystem::path Builder::GetFilename() const {
  std::lock_guard lock(mutex_);
  return filename_;
}

void Builder::AddMessage(const std::string& text, const std::string& component, Icons icon) {
  std::lock_guard lock(mutex_);
  document_.AddMessage(text, component, icon);
}

void Builder::StepIn(std::string entry) {
  std::lock_guard lock(mutex_);
  document_.StepIn(std::move(entry));
}

void Builder::StepOut(const std::string& entry) {
  std::lock_guard lock(mutex_);
  document_.StepOut(entry);
}

void Builder::StartTimer(const std::string& name) {
  std::lock_guard lock(mutex_);
  document_.StartTimer(name);
}

void Builder::StopTimer(const std::string& name, const std::string& label, const std::string& component, Icons icon) {
  std::lock_guard lock(mutex_);
  document_.StopTimer(name, label, component, icon);
}

bool Builder::Save(const std::filesystem::path& file) {
  return SaveFile(file, false);
}

bool Builder::SaveFile(const std::filesystem::path& file, bool autoOpen) {
  bool ok;
  {
    std::lock_guard lock(mutex_);
    ok = document_.Save(file);
  }
  if (ok && autoOpen)
    platform::ui::services().shellOpen(file);
  return ok;
}

}  // namespace orin::logger
