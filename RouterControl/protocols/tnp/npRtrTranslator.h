#pragma once
// The translator of one TNP panel served over TCP: it takes each received message of the
// panel (whole frames, as the connection reassembles them), parses each command and runs
// it on the panel's router device, then finishes the message so the device schedules its
// work and acknowledges what was not answered otherwise. It owns the panel's response and
// device.
//
// Runs under the TNP server's message lock; the device takes its own locks.

#include <cstdint>
#include <functional>
#include <memory>

#include "RouterControl/protocols/protocolDevice.h"
#include "RouterControl/protocols/protocolTranslator.h"
#include "RouterControl/protocols/tnp/npCommandParser.h"
#include "RouterControl/protocols/tnp/npRtrResponse.h"

namespace rc {

// Shell switches: 1 traces each command's device request, and npRtrDevice picks one
// device index (-1 all).
extern std::int32_t parseMDebug;
extern std::int32_t npRtrDebug;
extern std::int32_t npRtrDevice;

class NpRtrTranslator : public ProtocolTranslator, public NpCommandParser {
 public:
  using Request = NpCommandParser::Request;
  using DeviceRequest = ProtocolTranslator::Request;

  // Builds the panel's device for this translator and its response.
  using DeviceMaker = std::function<std::unique_ptr<ProtocolDevice>(NpRtrTranslator& translator, Response& response,
                                                                    std::uint16_t deviceIndex, std::uint16_t panel)>;
  // The maker every new translator uses; set by the system that knows the device.
  static void SetDeviceMaker(DeviceMaker maker);

  NpRtrTranslator(BoundaryInt* channel, std::uint16_t deviceIndex, std::uint16_t panel);
  ~NpRtrTranslator() override;

  void ParseMessage(BoundaryInt::BoundaryMessage* message) override;
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override;
  void SetEscpId(unsigned short id) override { response.SetEscpId(id); }
  void Restart() override;
  int CpLanType() override { return 1; }
  ControlProtocol Protocol() const override { return ControlProtocol::kTnp; }
  bool Native() override { return true; }
  int GetArgument() override { return NpCommandParser::GetArgument(); }
  void SetArgument(int value) override { NpCommandParser::SetArgument(value); }
  bool ChangeOverride() override { return NpCommandParser::ChangeOverride(); }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }
  PROTOCOL_COMMAND GetCurrentCommand() override { return current; }

  std::uint16_t DeviceIndex() const { return deviceIndex; }
  std::uint16_t Panel() const { return panel; }
  NpRtrResponse& GetResponse() { return response; }
  ProtocolDevice* Device() { return device.get(); }
  void CloseResponse() { response.Close(); }

 protected:
  void Reply(Request request) override;

 private:
  // Runs one command on the device and finishes the message; the protocol has no error reply
  // of its own to a refused command.
  void Run(PROTOCOL_COMMAND command, BoundaryInt::BoundaryMessage* message);

  std::uint16_t deviceIndex;
  std::uint16_t panel;
  NpRtrResponse response;
  std::unique_ptr<ProtocolDevice> device;
  PROTOCOL_COMMAND current = NO_COMMAND;
};

}  // namespace rc
