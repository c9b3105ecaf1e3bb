#pragma once
// The tSerInfo task: receives the information messages of the serial-processor cards,
// hands each to the message handlers and answers the card that sent it. The event texts
// of the cards become event-log messages; a card's "Ready." releases whoever waits for
// the cards.
//
// A message is read from the card whose interrupt announced it; pending announcements
// are kept per card, so two cards interrupting together are both served. A message
// longer than the task's buffer, or from a window that belongs to no card, is dropped,
// counted and logged, and the task goes on.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RouterControl/core/tasks/episodicTask.h"
#include "RouterControl/drivers/serial/dpmInterface.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class InfoChannelTask : public EpisodicTask {
 public:
  static constexpr std::size_t MAX_BUFFER_SIZE = 520;
  static const TaskParameters taskParam;

  InfoChannelTask();
  static InfoChannelTask* Instance();
  static InfoChannelTask* Existing() { return thisInstance; }
  static void Forget();

  int DependInit() override;
  int WaitForEvent() override;
  int EventWork() override;

  static void SignalTask(std::uint32_t window);
  // Waits at most 4 seconds for a card's "Ready."; true when one came.
  static bool WaitReady();
  static void ReadyFlush();
  int SendMessage(const char* text);
  void StartSwap() { swap_ = true; }
  void StopSwap();
  int DpmShow() { return dpm_.Show(); }
  int Show();

  std::uint32_t ReadInterrupts() const { return readInterrupts_; }
  std::uint32_t ReadErrors() const { return readErrors_; }
  std::uint32_t Dropped() const { return tooLong_ + unknownCard_; }

 private:
  void Serve(int card);

  static InfoChannelTask* thisInstance;
  std::uint32_t readErrors_ = 0, readInterrupts_ = 0, tooLong_ = 0, unknownCard_ = 0;
  rtos::SEM_ID event_ = nullptr;
  DpmInterface dpm_;
  std::atomic<std::uint32_t> pending_{0};  // one bit per card; bit 31 a window of no card
  std::uint8_t buffer_[MAX_BUFFER_SIZE + 2] = {};
  bool swap_ = false;
};

// Event texts of the cards: the index of the first table entry that matches (14 when
// none), and the logging of a text. serialLogEvent gives 0, or 1 while serialLog has
// turned event texts off.
int findMessage(const char* text);
bool strmatch(const char* a, const char* b, int n);
int serialLogEvent(const char* text);
int serialLog(int status);
int infoChannelShow();
int infoDpmShow();

}  // namespace rc
