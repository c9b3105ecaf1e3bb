#pragma once
// The replies of one TNP panel: the router device and the translator report results as
// protocol-independent commands, and each becomes one or more TNP messages sent through
// the panel's channel, one message per boundary message (type 0x10, the panel's device
// index).
//
// Replies to a command are built by the panel's connection task under the device's lock;
// status updates may come from other tasks under the same lock. Each message is built
// whole in a buffer of its own call, so the two never mix. Only replies to a command set
// the answered flag that keeps the finish step from acknowledging twice.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/response.h"
#include "RouterControl/protocols/tnp/npCommandParser.h"
#include "formats/tnp/npProtocol.h"

namespace rc {

// Shell switch: 1 traces each reply builder, 2 every response and send.
extern std::int32_t npResponseDebug;

class NpRtrResponse : public Response, public NpProtocol {
 public:
  NpRtrResponse(NpCommandParser& translator, BoundaryInt* channel, std::uint16_t deviceIndex);

  int AddResponse(ProtocolTranslator::PROTOCOL_COMMAND command,
                  const ProtocolTranslator::GenericDataType* data) override;
  int Close() override { return 0; }
  int AddError(const ErrorResponse* error) override;
  bool IfMessageOpen() override;
  void SetEscpId(unsigned short id) override { escpId = id; }
  int Open() override;
  int Send() override;

  // Forgets that the current message was answered or left open: the end of a received
  // message's handling, so the next command gets its own acknowledgement.
  void EndOfMessage() {
    answered = false;
    open = false;
  }
  std::uint16_t EscpId() const { return escpId; }

 private:
  // Sends one finished TNP message through the channel.
  void SendMsg(std::string_view message, bool answer);
  void Background();
  void NameList(const ProtocolTranslator::NameList& list);
  void SequenceNames(const ProtocolTranslator::SequenceNameList& list);
  void StatusOnLevel(const ProtocolTranslator::RouterStatus& status);
  // A destination's status by name or index, as a query's answer or a subscription's update.
  void DestinationStatus(ProtocolTranslator::PROTOCOL_COMMAND command, const ProtocolTranslator::DestinationStatus& d);
  // A configured name: at most 8 characters, up to its terminator.
  static std::string_view Name(const char (&name)[9]);

  NpCommandParser& translator;
  BoundaryInt* channel;
  bool open = false;
  std::uint16_t escpSlot = 0xFFFF;
  std::uint16_t deviceIndex;
  std::uint16_t escpId = 0xFFFF;
  std::atomic<bool> answered = false;
  ProtocolTranslator::PROTOCOL_COMMAND current = ProtocolTranslator::NO_COMMAND;
};

}  // namespace rc
