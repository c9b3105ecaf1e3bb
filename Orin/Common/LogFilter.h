#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Orin/Common/ComponentError.h"
#include "Orin/Logger/Builder.h"
#include "Orin/Logger/Icons.h"

namespace orin::common {

using orin::logger::Icons;

// The trace filter of one configuration component. Created once per component,
// initialised with the component's name ("Application", "TableModel",
// "Translator", "ClassicSet"); reads its switches from the settings store
// (HKEY_LOCAL_MACHINE\Software\Tarnwood\Orin\1.0\Logging and the component's
// key below it) and passes what they let through to the process's one shared
// trace "Orin". Every operation does nothing while logging is off, except
// ReportError. Procedures use it through Procedure (Procedure.h).
// Thread-safe.
class LogFilter {
 public:
  static constexpr const char* kLoggingKey = "Software\\Tarnwood\\Orin\\1.0\\Logging";
  static constexpr const char* kLogName = "Orin";

  LogFilter() = default;
  explicit LogFilter(const std::string& component) { Initialize(component); }
  LogFilter(const LogFilter&) = delete;
  LogFilter& operator=(const LogFilter&) = delete;

  // Procedures report entry and exit.
  std::atomic<bool> m_bEnableStepInStepOut{false};
  // Procedures put their argument list into the entry text.
  std::atomic<bool> m_bIncludeRoutineArguments{false};

  void Initialize(const std::string& component);
  bool loggingOn() const { return loggingOn_; }
  // The file the shared trace is written to when its last user ends; empty when tracing is
  // off or AutoCreateLogFile is not 1 (the trace then stays in memory).
  std::filesystem::path traceFile() const;
  const std::string& component() const { return component_; }

  void StepIn(const std::string& module, const std::string& routine, const std::string& arguments);
  void StepOut(const std::string& module, const std::string& routine, const std::string& arguments);
  void AddMessage(const std::string& text, Icons icon = orin::logger::Icon_Information, std::int32_t mask = 0);
  // With tracing on and errors enabled, asks the user what they were doing and
  // logs the error with the answer; otherwise insists on the warning box until
  // the user answers Yes. A report that happens during a report is dropped.
  void ReportError(const std::string& module, const std::string& routine, const std::string& arguments,
                   const ComponentError& error);
  void Assert(bool condition, const std::string& text, std::int32_t mask = 0);
  void StartTimer(const std::string& name, std::int32_t mask = 0);
  void StopTimer(const std::string& name, const std::string& label, Icons icon = orin::logger::Icon_Timer,
                 std::int32_t mask = 0);
  void ResetCounts();
  std::vector<std::string> CountNames() const;
  void IncrementCount(const std::string& key, std::int32_t mask = 0);
  // The named counter's value; 0 for a counter never changed.
  std::int64_t Count(const std::string& key) const;
  void DecrementCount(const std::string& key, std::int32_t mask = 0);
  void CheckCount(const std::string& key, std::int64_t expected, const std::string& text,
                  Icons icon = orin::logger::Icon_Warning, std::int32_t mask = 0);
  // Writes the current trace to file (the support package uses it).
  void SaveAs(const std::filesystem::path& file);
  // Adds each non-empty CR LF separated piece of text as one message; tests no switch.
  void WriteMessage(const std::string& text, Icons icon);

  // The text of "Mask": leading blanks skipped, the longest leading decimal number
  // (or hexadecimal after "&H"), rounded to 32 bits; 0 when there is none.
  static std::int32_t parseMask(const std::string& text);

 private:
  bool passes(std::int32_t mask) const { return (mask & mask_) == mask; }
  void changeCount(const std::string& key, int delta, std::int32_t mask);

  std::atomic<bool> loggingOn_{false};
  std::string component_;                           // set once by Initialize
  std::shared_ptr<orin::logger::Builder> builder_;  // set once by Initialize
  std::int32_t mask_ = 0;
  bool enableAssertions_ = false, enableCounts_ = false, enableErrors_ = false, enableMessages_ = false,
       enableTimers_ = false;
  mutable std::mutex countsMutex_;  // guards counts_ and countOrder_
  std::map<std::string, std::int64_t> counts_;
  std::vector<std::string> countOrder_;
  std::atomic<bool> reporting_{false};  // a report is on screen
};

}  // namespace orin::common
