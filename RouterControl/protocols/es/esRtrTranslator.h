#pragma once
// The translator of one ES panel: one serial port with an ES-family protocol, one address of
// an ES control panel port, or one ES LAN device. It walks each received body keyword by
// keyword, decodes each command with its arguments from the body or the pointers (every
// read bounded by the bytes received; es::DecodeArguments) and hands it to the panel's
// router device, keeps the error status the device's outcome reports, answers
// the protocol's own reads (pointers, time, equipment identity) through its response builder
// and keeps what ES adds: the preset pointers, the update subscriptions and the repeating
// replies (cycles) and, for LAN panels, the modular-frame extension. It owns its response
// builder, router device, cycle handler and modular device.
//
// Bodies are parsed in the task that received them; the router device serialises the
// commands. Whatever the translator itself adds to the reply (its own items, errors, cycle
// items from the storyboard's director) is added under the router observer's mutex, the
// lock the device's commands and the status reports hold; the cycle handler is called only
// without it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/es/cycleHandler.h"
#include "RouterControl/protocols/es/esArguments.h"
#include "RouterControl/protocols/es/esFormat.h"
#include "RouterControl/protocols/es/esRtrResponse.h"
#include "RouterControl/protocols/protocolDevice.h"
#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class ModularDevice;

// Shell switch: 1 traces each command found, 2 also each handler and body start.
extern std::int32_t esRtrDebug;
// Registers the ES translator's and response builder's debug switches with the shell.
void esTranslatorCommandsAdd();

class EsRtrTranslator : public ProtocolTranslator, public CycleHandler::Owner {
 public:
  using ES_PANEL_TYPE = es::ES_PANEL_TYPE;
  static constexpr ES_PANEL_TYPE ES_SWITCH_PORT = es::ES_SWITCH_PORT;
  static constexpr ES_PANEL_TYPE ES_SERIAL_PORT = es::ES_SERIAL_PORT;
  static constexpr ES_PANEL_TYPE ES_LAN_DEVICE = es::ES_LAN_DEVICE;
  static constexpr ES_PANEL_TYPE ES_CONTROL_PANEL = es::ES_CONTROL_PANEL;
  static const char OUTPUT_PROTECTED[];

  // Builds the panel's device for a translator and its response; by default a RouterDevice.
  using DeviceMaker = std::function<std::unique_ptr<ProtocolDevice>(EsRtrTranslator& translator, Response& response,
                                                                    std::uint16_t number, std::uint16_t panel)>;
  // The maker every new translator uses (tests put a recording device here); empty: the default.
  static void SetDeviceMaker(DeviceMaker maker);

  // `number` is the serial port (0-15) for the serial and control-panel types, the ES LAN
  // device number (1-75) for LAN panels; `panel` the logical panel the device serves.
  // The requests come by the way the panel type names (a serial port, a multi-drop port, the
  // LAN) unless `protocol` says otherwise (the TWG server's bridge).
  EsRtrTranslator(BoundaryInt* channel, std::uint32_t number, std::uint16_t panel, ES_PANEL_TYPE type);
  EsRtrTranslator(BoundaryInt* channel, std::uint32_t number, std::uint16_t panel, ES_PANEL_TYPE type,
                  ControlProtocol protocol);
  ~EsRtrTranslator() override;
  EsRtrTranslator(const EsRtrTranslator&) = delete;
  EsRtrTranslator& operator=(const EsRtrTranslator&) = delete;

  void ParseMessage(BoundaryInt::BoundaryMessage* message) override;
  void SendSecurityError(SECURITY_ERROR error, GenericDataType* data) override;
  void ConfigurationUpdate() override;
  // The panel's last error becomes `status`; a non-zero code is reported to a panel that
  // subscribed to it (0x40) at its next update.
  void SetLastErrorStatus(const COMMAND_ERROR_PARAMETERS* status);
  void SetEscpId(unsigned short id) override { response->SetEscpId(id); }
  void Restart() override { response->SetRestartFlag(); }
  int CpLanType() override { return type == ES_LAN_DEVICE ? 1 : 0; }
  ControlProtocol Protocol() const override { return protocol; }
  bool AutoUpdate(PROTOCOL_COMMAND command) override;

  // CycleHandler::Owner: the item of a due cycle, and the close that sends it.
  void UpdateCycles(CycleHandler::CYCLE_PARAMETERS* cycle) override;
  int CloseCycleReply() override;

  bool IsTypeSerial() const { return es::SerialType(type); }
  void CloseResponse() { response->Close(); }
  static std::uint8_t BCDToBIN(std::uint8_t b) { return es::BcdToBin(b); }
  static bool SupportedIF(std::uint8_t keyword) { return es::FieldAnswered(keyword); }

  ES_PANEL_TYPE PanelType() const { return type; }
  EsRtrResponse& GetResponse() { return *response; }
  ProtocolDevice* Device() { return device.get(); }
  CycleHandler& Cycles() { return *cycles; }
  // The preset pointers and update entries, for shows and tests.
  using Pointers = es::Pointers;
  Pointers GetPointers() const {
    return {matrixPointer, levelPointer, sourcePointer, destinationPointer, sequencePointer};
  }
  std::uint32_t UpdateEntry(std::uint8_t keyword) const { return keyword < es::kFields ? updates[keyword] : 0; }

 private:
  using Command = std::uint32_t;  // a PROTOCOL_COMMAND, or 0 (continue), 2 (end), 5 (failed)
  static constexpr Command kNoHandler = PROTOCOL_COMMAND_COUNT;
  static constexpr Command kContinue = 0;
  static constexpr Command kEnd = END_OF_MESSAGE;
  static constexpr Command kFailed = COMMAND_ERROR;

  Command FindNextCommand(BoundaryInt::BoundaryMessage* message);
  Command IfCommandExecute(std::uint8_t keyword);
  Command CReset();
  Command Read();
  Command CommandExtend();
  Command SpecificMute();
  Command Preset();
  Command Extend();
  Command FunctionPoll();
  Command FieldPoll();
  Command Poll(bool function);
  Command Update(bool resumed);
  Command Cycle();
  Command Mute();
  Command SiRead();
  Command SetTime();
  void RunUpdates();
  void SendMessageError(std::uint8_t code);
  // The error item of `code`, which carries the received body (cut to 255 bytes).
  static void ErrorRecord(std::uint8_t code, const BoundaryInt::BoundaryMessage* message,
                          Response::ErrorResponse& record);
  void AddWord(PROTOCOL_COMMAND command, std::uint16_t value);
  // Answers the last error (0x40) or one of the matrix, level, source and destination
  // pointers (0x41 to 0x44); any other item is left alone.
  void AddStateItem(std::uint8_t item);

  // The device's statuses of one command, in the order it reported them.
  void TakeOutcome(const Outcome& outcome);

  // Bounded reads of the body: false (nothing taken) when fewer than the bytes asked remain.
  es::BodyReader Reader() { return {body, end, position}; }
  std::size_t Left() const { return end - position; }
  bool Take8(std::uint16_t& value) { return Reader().Take8(value); }
  bool Take16(std::uint16_t& value) { return Reader().Take16(value); }
  bool TakeTime(std::uint32_t& bcdTime) { return Reader().TakeTime(bcdTime, es::BinaryTime(type)); }

  enum ParseState : std::uint32_t { SCANNING = 0, READ_BLOCK = 1, EXTENDED = 2 };
  ParseState parseState = SCANNING;
  std::uint32_t extendedState = 0;  // 1: inside an update block
  const std::uint8_t* body = nullptr;
  std::size_t position = 0, end = 0;
  bool newBody = true;
  bool modularAnswered = false;  // the modular device answered the current body
  ES_PANEL_TYPE type;
  ControlProtocol protocol;
  COMMAND_ERROR_PARAMETERS lastError{};
  BoundaryInt::BoundaryMessage* currentMessage = nullptr;
  std::unique_ptr<EsRtrResponse> response;
  std::unique_ptr<ProtocolDevice> device;
  std::uint16_t matrixPointer = 0, levelPointer = 0, destinationPointer = 0, sourcePointer = 0, sequencePointer = 0;
  Response::ErrorResponse errorRecord{};
  Response::ErrorResponse parameterError{};  // the current body's answer to a refused command
  std::unique_ptr<CycleHandler> cycles;
  std::unique_ptr<ModularDevice> modular;  // ES LAN panels only
  std::array<std::uint32_t, es::kFields> updates{};
};

}  // namespace rc
