#pragma once
// The tSerial task: the serial-processor cards' data channel, card interrupts and boot.
// Its construction creates the information channel task; once the system is engaged it
// installs the cards (through its data-channel interface) and boots them (through the
// control channel interface). Interrupts are kept pending per card: control-channel and
// watchdog reasons go to the control channel interface, and every message of a card's
// data area goes, in order, to the message handler of the serial ports. It is the
// boundary through which the serial ports' protocols send to their card (system port / 8).
//
// While the swap flag is set (a configuration change being applied, or StartSwap) data
// messages are read and dropped and nothing is sent; the task still waits for its events.
//
// A new configuration set (a notification of the panels image, SwitcherCpSpecImage) sets the swap
// flag and has the task rebuild the serial side in its next work: the LAN and legacy
// protocol tasks suspended and the refresher stopped, a new arbitrator of the serial ports,
// the LAN tasks reconfigured and resumed, every card booted again with a new control
// channel interface, the serial routers' start-up requests queued and the refresher
// restarted. The task's work runs holding the global work lock, as the notification does.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "RouterControl/core/tasks/idleEpisodicTask.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/drivers/serial/controlChannelInt.h"
#include "RouterControl/drivers/serial/dpmInterface.h"

namespace rc {

class ProtocolTranslator;
class Subject;

// The messages of a data area, back to back, each a 6-byte header whose body length is
// its u16 at offset 4. Calls `each` for every whole message in order; a message that runs
// past the area's end stops the walk.
struct DataAreaWalk {
  int messages = 0;
  bool overrun = false;  // a header or body ran past the end
};
DataAreaWalk walkDataArea(std::uint8_t* area, std::size_t length,
                          const std::function<void(BoundaryInt::BoundaryMessage&)>& each);

class SerialChannelTask : public IdleEpisodicTask, public BoundaryInt, public Observer {
 public:
  // The protocol tasks above the drivers that a rebuild of the serial side suspends,
  // reconfigures and resumes (the ES LAN, legacy, ES LAN control and TNP LAN tasks).
  class ChangePartners {
   public:
    virtual ~ChangePartners() = default;
    virtual void StartSwap() = 0;
    virtual void InitConfig() = 0;  // the ES LAN and TNP LAN tasks reload their sets
    virtual void StopSwap() = 0;
  };
  // Must outlive the task's use; null: none.
  static void SetChangePartners(ChangePartners* partners);
  // The arbitrators' table of translators, from the protocols' side: `set` replaces an
  // entry and returns the previous translator (serial port p is entry p).
  struct TranslatorTable {
    ProtocolTranslator* (*get)(int index) = nullptr;
    ProtocolTranslator* (*set)(int index, ProtocolTranslator* translator) = nullptr;
  };
  static void SetTranslatorTable(TranslatorTable table);
  static const TranslatorTable& Translators();
  // Takes one whole message of the data channel (header and body).
  using MessageHandler = std::function<void(BoundaryInt::BoundaryMessage&)>;
  // The handler of the serial ports (their arbitrator): what takes each data message, and
  // its part of the task's show (given the show's verbose flag); either may be empty.
  struct PortHandler {
    MessageHandler process;
    std::function<void(bool verbose)> show;
  };
  // Builds the handler of the serial ports for this boundary, at start-up and for every new
  // set; none registered: data messages are dropped.
  using HandlerFactory = std::function<PortHandler(BoundaryInt&)>;
  static void SetHandlerFactory(HandlerFactory factory);
  static const TaskParameters taskParams;
  static constexpr int kWorkTimes = 20, kProcessTimes = 17;

  SerialChannelTask();

  // The task the application built, or one built now.
  static SerialChannelTask* Instance();
  static void Forget();                  // a board restarted within one process
  static SerialChannelTask* Existing();  // null when none was built

  int DependInit() override;
  int EventWork() override;
  // From the card interrupt: `reason` of the card with `window` is pending.
  static void SignalTask(std::uint16_t reason, std::uint32_t window);

  // Writes the message to the card of its system port; -1 when dropped (swap flag set, no
  // such card).
  int SendMessage(BoundaryMessage* message) override;
  // Where the data messages go (the serial ports' arbitrator).
  void SetMessageHandler(MessageHandler handler);
  // Hands one card's data area to the handler, as a data interrupt does.
  void ProcessDataArea(std::uint8_t* area, std::size_t length);

  // Serves serial `port` by `translator`; the previous translator (null when none, or no
  // table is registered).
  ProtocolTranslator* SetTranslator(int port, ProtocolTranslator* translator);
  // A new configuration set: the serial side is rebuilt in the task's next work.
  void Update(void* subject) override;
  void Action(void*) override {}
  // Rebuilds the serial side for the current set (see the top of this file).
  void SerialChannelChange();
  // The serial ports' settings changed: the control channel reopens the ports in this task's
  // next work (nothing more when a rebuild is pending).
  void RequestProtocolChange();

  void StartSwap() { swap_ = true; }
  void StopSwap() { swap_ = false; }
  bool Swapped() const { return swap_; }
  // Holds every card in reset with its watchdog off.
  int Stop();
  // Boots `card` (0-based; negative: every card) again.
  int Restart(int card);

  int Show(bool verbose);
  int TickDeltaShow();

  // Null until the task has booted the cards, and again while a new set boots them anew.
  ControlChannelInt* ControlChannel() { return controlChannel_; }
  std::uint32_t MessagesReceived() const { return messagesReceived_; }
  std::uint32_t MultipleMessagePackets() const { return multiplePackets_; }
  std::uint32_t Overruns() const { return overruns_; }
  std::uint32_t ImageUpdates() const { return imageUpdates_; }

 private:
  void TimeProcessing(std::int32_t ticks);

  DpmInterface* dpm_ = nullptr;
  DpmInterface* writers_[ControlChannelInt::kCards] = {};
  std::atomic<ControlChannelInt*> controlChannel_{nullptr};
  MessageHandler handler_;
  std::function<void(bool verbose)> handlerShow_;
  std::atomic<std::uint16_t> pending_[ControlChannelInt::kCards] = {};
  std::atomic<std::uint32_t> strays_{0};
  std::atomic<bool> swap_{false};
  std::atomic<bool> changePending_{false};
  std::atomic<bool> portChangePending_{false};
  std::atomic<std::uint32_t> imageUpdates_{0};
  Subject* panelSpec_ = nullptr;  // the image observed
  std::uint32_t messagesReceived_ = 0, multiplePackets_ = 0, overruns_ = 0;
  std::int32_t workTimes_[kWorkTimes] = {};
  int workNext_ = 0;
  std::int32_t processTimes_[kProcessTimes] = {};
  int processNext_ = 0;
  std::uint32_t processCount_ = 0;
  std::int64_t processTotal_ = 0;
  std::int32_t processMax_ = 0;
};

}  // namespace rc
