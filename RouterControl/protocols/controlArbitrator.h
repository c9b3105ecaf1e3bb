#pragma once
// The arbitrator of one channel (the serial channel of the serial-processor cards, ES over
// the LAN, TNP over TCP): it routes each received boundary message to the translator of the
// addressed device through one class-wide table of 363 entries, and reconfigures its
// translators once per configuration swap (it observes the five panel set images).
//
// Table layout, one range a channel (kChannels): 0..15 ES on serial port p; 16..271 ESCP
// address a + 1 on serial port p (p x 16 + 16 + a); 272..346 ES LAN devices 1..75; 347..362
// TNP panels 0..15. A message of a type no range has is dropped and counted, never taken for
// another channel's.
//
// On a board that is not its frame's active one, what becomes of a message is its channel's
// protocol's standby rule (routing/actors/standbyRule.h): a protocol whose standby answers
// nothing has its messages dropped here; one whose standby answers queries has each command
// judged by the router device.
//
// The table is shared by every arbitrator without a lock: it is written only while the
// channel tasks rebuild their arbitrators. ProcessMessage runs on the receiving task.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "RouterControl/core/util/observer.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class ConfigData;
class SerialRouterControl;

// Shell switch: 1 prints the table offset of every TNP message.
extern std::int32_t caDebug;

class ControlArbitrator : public Observer {
 public:
  enum DeviceType { SERIAL = 0, ES_LAN = 1, NP_LAN = 2 };
  static constexpr int MAX_NUMBER_OF_DEVICES = 363;
  static constexpr int kSerialPorts = 16;
  static constexpr int kEscpFirst = 16;
  static constexpr int kEsLanFirst = 272;
  static constexpr int kEsLanDevices = 75;
  static constexpr int kNpLanFirst = 347;
  static constexpr int kNpLanPanels = 16;

  // One channel's range of the translator table. A message of `type` names entry
  // first + port x portStride + device (device only when `byDevice`; below portStride when
  // both are given), which must lie in the range. `builtBy`'s arbitrator fills the range (with
  // `build`, or, when that is null, the build of an earlier range of the same arbitrator);
  // `protocol` is the way its requests come, whose standby rule applies to them.
  // `deletedWithDevices`: destroyed with its arbitrator once DeleteDevices(true) was called.
  // `title`: the line Show prints before the range, or null.
  struct Channel {
    std::uint8_t type;
    DeviceType builtBy;
    ControlProtocol protocol;
    int first, count;
    int portStride;
    bool byDevice;
    bool deletedWithDevices;
    void (ControlArbitrator::*build)();
    const char* title;
  };
  static constexpr int kChannelCount = 4;
  static const Channel kChannels[kChannelCount];
  // The range of messages of `type`, or null.
  static const Channel* ChannelOf(std::uint8_t type);

  // Builds the translators of the protocols; the protocols register theirs. Until one is
  // registered no translator is built (the ports and devices count as unconfigured).
  class TranslatorFactory {
   public:
    virtual ~TranslatorFactory() = default;
    // panelType: 0 ES switch port, 1 other ES serial port, 2 ES over the LAN, 3 ESCP.
    virtual ProtocolTranslator* MakeEs(BoundaryInt* channel, std::uint16_t device, std::uint16_t panel,
                                       int panelType) = 0;
    virtual ProtocolTranslator* MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) = 0;
  };
  // The factory must outlive the arbitrators built with it; null unregisters.
  static void SetTranslatorFactory(TranslatorFactory* factory);

  ControlArbitrator(BoundaryInt* channel, DeviceType type);
  ~ControlArbitrator() override;
  ControlArbitrator(const ControlArbitrator&) = delete;
  ControlArbitrator& operator=(const ControlArbitrator&) = delete;

  // Routes one message of which `bytes` bytes are readable: to the translator of its
  // device (which runs it to its end before this returns), or for type 0x40 to the serial
  // router control of its port. A message whose body runs past `bytes`, or whose device
  // has no translator, is dropped unanswered (counted, logged). 0 when routed.
  int ProcessMessage(BoundaryInt::BoundaryMessage* message, std::size_t bytes);
  // Steps through an area holding several messages (each length + 6 bytes, as a card
  // writes them) and routes each; stops at a message cut short. The messages routed.
  int ProcessArea(std::uint8_t* area, std::size_t bytes);

  void Update(void* subject) override;
  void Action(void* subject) override;

  static void Restart();
  static void RestartDevice(unsigned short type, unsigned short device);
  // Replaces one entry; the previous translator, or null for an index outside the table.
  static ProtocolTranslator* SetTranslator(int index, ProtocolTranslator* translator);
  static ProtocolTranslator* GetTranslator(int index);
  static void DeleteDevices(bool deleteDevices);
  // A LAN task's step before it builds the arbitrator of a new set: `arbitrator` goes with
  // the devices kept (DeleteDevices(false)), then the `count` translators from table entry
  // `first` that it built are deleted.
  static void Retire(std::unique_ptr<ControlArbitrator>& arbitrator, int first, int count);
  void SendTranslatorMessage(void*) {}

  void Show(bool detailed) const;
  // Registers the debug switch caDebug with the target shell.
  static void CommandsAdd();

  std::uint32_t GoodMessages() const { return goodMessages_; }
  std::uint32_t BadOffsetMessages() const { return badOffset_; }
  std::uint32_t BadDeviceMessages() const { return badDevice_; }
  // Messages dropped because this board is a standby and their protocol's standby answers
  // nothing.
  std::uint32_t StandbyDroppedMessages() const { return standbyDropped_; }

 private:
  void BuildSerial();
  void BuildEsLan();
  void BuildNpLan();
  static void DeleteRange(int first, int last);
  // Index of the entry `message` names in `channel`'s range, or -1 outside it.
  static int EntryOf(const Channel& channel, const BoundaryInt::BoundaryMessage& message);

  BoundaryInt* channel_;
  DeviceType type_;
  bool serialArbitrator_;
  ConfigData* images_[5] = {};
  SerialRouterControl* routerControls_[kSerialPorts] = {};  // ports that carry a router protocol
  std::uint32_t updateCount_ = 0;
  std::uint32_t badOffset_ = 0;
  std::uint32_t badDevice_ = 0;
  std::uint32_t goodMessages_ = 0;
  std::uint32_t watchdogMessages_ = 0;
  std::uint32_t standbyDropped_ = 0;
  std::uint32_t unknownTypes_ = 0;

  static ProtocolTranslator* translatorTable[MAX_NUMBER_OF_DEVICES];
  static bool m_deleteDevices;
};

}  // namespace rc
