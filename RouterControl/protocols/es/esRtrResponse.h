#pragma once
// The replies of one ES translator: the router device and the translator hand it reply
// commands with their records; each becomes an ES reply item in the one open reply message.
// The first item writes its group's block header, a message is closed by 0x02 when it has
// one, and an item that would take the body past 253 bytes first sends the message and
// opens a new one. Closing hands the message to the panel's channel, framed with length
// and checksum for ES control panel addresses.
//
// No lock of its own: it is used by the channel task that parses the panel's bodies, the
// router observer's status distribution and cycle runs, each under the lock that
// serialises them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/es/esFormat.h"
#include "RouterControl/protocols/response.h"

namespace rc {

// Shell switch: 1 traces every item, 2 also every message sent.
extern std::int32_t esResponseDebug;

class EsRtrResponse : public Response {
 public:
  using PT = ProtocolTranslator;
  // The equipment type text of the ETYP item, before the build identity is put in.
  static const char equipmentType[];

  EsRtrResponse(BoundaryInt* channel, std::uint8_t number, es::ES_PANEL_TYPE type);

  // Builds the item of `command` from `data`; unlisted commands add nothing. Always 0.
  int AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType* data) override;
  // Sends the open message, closed by 0x02 when it carries a header. Always 0.
  int Close() override;
  // Adds an error item (0x29, code, length, data); the message goes out as reply kind 4.
  int AddError(const ErrorResponse* error) override;
  bool IfMessageOpen() override { return open; }
  void SetEscpId(unsigned short id) override { escpId = id; }
  // Sends an open message first, then starts an empty one.
  int Open() override;
  // Hands the open message to the channel as it stands.
  int Send() override;
  // Hands the open message to the channel as an ES control panel frame.
  int EscpSend();

  static std::uint8_t BCDToBIN(std::uint8_t b) { return es::BcdToBin(b); }
  // The ETYP text: `text` up to its second carriage return, the build tag, a blank, the
  // build date and a carriage return; built on the first call and reused.
  static const char* esTypeString(const char* text);

  es::ES_PANEL_TYPE PanelType() const { return type; }
  std::uint8_t Number() const { return number; }
  std::uint8_t ReplySubAddress() const { return subAddress; }
  // The body collected so far (for shows and tests).
  std::span<const std::uint8_t> Body() const { return {message.data() + BoundaryInt::kHeaderBytes, bodyLength}; }

 private:
  // Makes room for an item of `size` bytes of `item` (at least its check): sends the open
  // message when the body would pass 253 bytes, writes the group's header into an empty
  // one. False, with nothing written, when the item cannot fit even an empty message.
  bool Begin(const es::Item& item, std::size_t size);
  bool Begin(PT::PROTOCOL_COMMAND command, std::size_t size);
  // The same with a check of its own (items whose size grows with what they carry).
  bool Begin(const es::Item& item, std::size_t size, std::size_t check);
  void Put(std::uint8_t b) { message[BoundaryInt::kHeaderBytes + bodyLength++] = b; }
  void Put16(std::uint16_t w) {
    Put(static_cast<std::uint8_t>(w >> 8));
    Put(static_cast<std::uint8_t>(w));
  }
  void PutBytes(const void* data, std::size_t n);

  // The item of `command` (or `item`) built from its fields, read from `record`.
  void FieldItem(const es::Item& item, const void* record);
  void FieldItem(PT::PROTOCOL_COMMAND command, const void* record);
  // Items written here: those whose bytes the record does not hold as they go out (LBPN,
  // SDAM, RSTA and BINF adjust a copy of the record and write that from its fields).
  void LBPNResponse(const PT::RouterStatus& s);
  void EXSDResponse(const PT::ExclusionReply& e);
  void CESTResponse(const PT::ErrorStatus& e);
  void TTIMResponse();
  void TIMEResponse();
  void ETYPResponse();
  void UDNDResponse();
  void PollResponse(PT::PROTOCOL_COMMAND command, const PT::KeywordList& k);
  void SDAMResponse(const PT::RouterStatus& s);
  void APRSResponse(const PT::AudioPairs& a);
  void MSTAResponse();
  void LVELResponse(const PT::CategoryLevelElement& c);
  void OELEResponse(const PT::OverrideNames& o);
  void PTODResponse(const PT::PathStatus& p);
  void BINFResponse(const PT::BoardInfoElement& b);
  void RSTAResponse(const PT::RouterStatus& s);
  void SBFGResponse(const PT::SwitchBreakawayParameters& s);
  void MODXResponse(const PT::ModularRecord& m);

  BoundaryInt* channel;
  es::ES_PANEL_TYPE type;
  std::uint8_t number;
  std::uint8_t subAddress;
  bool open = false;
  bool header = false;
  std::uint16_t bodyLength = 0;
  std::uint16_t escpId = 0;
  // The reply message (channel kind 0x10) and the frame message of ES control panels
  // (channel kind 0x30), each a boundary message header and its body.
  using Buffer = std::array<std::uint8_t, BoundaryInt::kHeaderBytes + es::kReplyBuffer>;
  alignas(4) Buffer message{};
  alignas(4) Buffer frame{};
};

}  // namespace rc
