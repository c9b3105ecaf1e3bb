#pragma once

// The editor's start: the single-instance check over the windows that running
// programs publish, the trace filter, the installation checks, the splash and
// the main window, loaded with the last set reopened under the progress window.
// The object keeps what the program lives on (the trace filter and the main
// window) until it is destroyed. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Orin/Common/LogFilter.h"
#include "platform/com/activation/Presence.h"

namespace orin::editor {

class frmMain;
class TraceFilterScope;

class Startup {
 public:
  // The caption of the other configuration editor, and the beginning of this one's.
  static constexpr const char* kOtherEditor = "Tarnwood Configuration Editor";
  static constexpr const char* kInstancePrefix = "Corvane Configurator (";

  Startup();
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // The start-up steps. The main window, loaded and shown, or null when start-up
  // ended early (a running instance activated, an installation check failed).
  frmMain* Main();
  // Whether start-up ended because an installation check failed.
  bool InstallationFailed() const { return installationFailed_; }

  // Walks the running programs' windows in start order; the window of a running
  // instance to activate, or nothing.
  std::optional<platform::com::ProgramWindow> FindRunningInstance();
  // The test of one window; false stops the walk.
  bool EnumWindowsProc(const platform::com::ProgramWindow& window);
  // The window's caption as read through a 256-character buffer (at most 255).
  static std::string GetWindowCaption(const platform::com::ProgramWindow* window);
  // Whether text begins with prefix, letter case counting.
  static bool StartsWith(const std::string& text, const std::string& prefix);

  static std::string WarningW();
  static std::string QuestionQ1();
  static std::string QuestionQ2();

 private:
  // Shows the splash for two seconds of the UI loop's clock.
  void HoldSplash();

  std::optional<platform::com::ProgramWindow> running_;
  std::unique_ptr<orin::common::LogFilter> filter_;
  std::unique_ptr<TraceFilterScope> scope_;
  std::unique_ptr<frmMain> main_;
  bool installationFailed_ = false;
};

}  // namespace orin::editor
