#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ui/services/UiServices.h"

namespace platform::ui {

// Services for a process without a screen: message boxes and input boxes are
// written to standard error, message boxes answered with their default button,
// modal forms are dismissed as if closed, every dialog and input box is cancelled,
// documents are opened with xdg-open, and the
// clipboard, the program settings and what is printed are kept in memory. Its
// loop is a HeadlessLoop that tests advance.
class HeadlessUi : public UiServices {
 public:
  HeadlessUi() = default;
  ~HeadlessUi() override;
  Answer messageBox(const MessageBox& box) override;
  void showModal(ModalForm& form) override;
  int mousePointer() const override { return pointer_; }
  void setMousePointer(int pointer) override { pointer_ = pointer; }
  ShellOpenResult shellOpen(const std::filesystem::path& document) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  bool interactive() const override { return false; }

  std::optional<FileChoice> fileDialog(const FileDialog&) override { return std::nullopt; }
  std::optional<PrinterDialog> printerDialog(const PrinterDialog&) override { return std::nullopt; }
  Menu* popupMenu(Menu&) override { return nullptr; }
  void clipboardClear() override;
  void clipboardSetText(const std::string& text) override;
  std::string clipboardGetText() override;
  void beep() override {}
  std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                         const std::string& def = {}) override;
  void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void print(const PrintDocument& document) override;
  HeadlessLoop& loop() override { return loop_; }

  std::vector<PrintDocument> printed() const;
  // How long shellOpen waits for the opener's answer (two seconds unless set).
  void setOpenerWait(std::chrono::milliseconds wait) { openerWait_ = wait; }

 private:
  std::atomic<int> pointer_{0};
  mutable std::mutex mutex_;  // guards clipboard_, settings_, printed_
  std::string clipboard_;
  std::map<std::string, std::string> settings_;
  std::vector<PrintDocument> printed_;
  HeadlessLoop loop_;
  std::atomic<std::chrono::milliseconds> openerWait_{std::chrono::seconds(2)};
};

}  // namespace platform::ui
