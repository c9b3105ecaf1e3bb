#pragma once
// The serial-processor cards from reset to running protocols: boots each card's loader,
// starts (or first downloads) its application, gives it the video time and opens its
// eight ports as the configuration says; restarts a card whose watchdog expired; reopens
// the ports, or restarts the cards, when the configuration changes; switches the cards'
// transmitters with the board's redundancy role.
//
// A card argument of 0 to 2 names one card, 3 or more every installed card. A port is a
// system port (card × 8 + port on the card) wherever the configuration is asked.

#include <algorithm>
#include <cstdint>

#include "RouterControl/core/util/observer.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"
#include "RouterControl/drivers/serial/dpmInterface.h"

namespace rc {

class Subject;

class ControlChannelInt : public Observer {
 public:
  static constexpr int kCards = 3;
  static constexpr int kPorts = 8;
  static int SYS_PORT_TO_CARD_NUM(int port) { return port / kPorts; }
  static int SYS_PORT_TO_CARD_PORT(int port) { return port % kPorts; }

  ControlChannelInt();
  ~ControlChannelInt() override;
  ControlChannelInt(const ControlChannelInt&) = delete;
  ControlChannelInt& operator=(const ControlChannelInt&) = delete;

  void Update(void* subject) override;
  // The interface the shell commands act on: the latest one built, null when none lives.
  static ControlChannelInt* Current();

  int Restart(int card);
  int StartLoader(int card);
  int StartProtocols(int card);
  int StartProtocol(int card, int port);
  int SerialTimeSync(int card);
  void SerialProtocolChange();
  bool LoaderOrAppChanged() const;
  static std::uint32_t GetImageCrc(const CardSource& image);
  void ProcessMessage();
  void ProcessWatchdog(std::uint32_t window);
  // Holds every installed card in reset with its watchdog off; the number that failed.
  static int AllSerialReset();
  static int AllTransmittersEnable();
  static int AllTransmittersDisable();
  void TransmitterStateInit(int card);
  int Show();

  bool LoaderStarted() const { return loaderStarted_; }
  bool ProtocolsStarted() const { return protocolsStarted_; }
  int CardCount() const { return cardCount_; }
  int BootError(int card) const { return bootErr_[card]; }
  std::uint32_t MessagesReceived() const { return messagesReceived_; }

 private:
  int First(int card) const { return card >= kCards ? 0 : card; }
  int Last(int card) const { return card >= kCards ? cardCount_ - 1 : std::min(card, cardCount_ - 1); }

  int cardCount_ = 0;
  std::uint16_t attrStatus_[kCards][kPorts] = {}, loadStatus_[kCards][kPorts] = {}, openStatus_[kCards][kPorts] = {};
  std::uint16_t appAttrStatus_[kCards] = {}, appStartStatus_[kCards] = {}, appLoadStatus_[kCards] = {};
  int appErr_[kCards] = {}, bootErr_[kCards] = {};
  int portErr_[kCards][kPorts] = {};
  CardSource loader_, application_;
  CardSource portImage_[kCards][kPorts];
  std::uint32_t loaderCrc_ = 0, appCrc_ = 0;
  std::uint32_t portCrc_[kCards][kPorts] = {}, baud_[kCards][kPorts] = {};
  std::uint8_t first_[kCards][kPorts] = {}, second_[kCards][kPorts] = {};
  Subject* portImage = nullptr;
  DpmInterface* dpm_ = nullptr;
  std::uint32_t messagesReceived_ = 0, transmitterFailures_ = 0;
  bool loaderStarted_ = false, protocolsStarted_ = false;
};

int imageHeaderShow(const CardSource& image, int column);

}  // namespace rc
