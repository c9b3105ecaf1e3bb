#pragma once
// The boundary between the serial-processor cards and the control-protocol side: a message
// with a 6-byte header (type, port, index, the acknowledge byte, the body's length in bytes, low
// byte first) followed by its body. The card side implements SendMessage; the protocol side's
// arbitrator is built with it and sends through it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rc {

class BoundaryInt {
 public:
#pragma pack(push, 1)
  struct BoundaryMessage {
    std::uint8_t type;
    std::uint8_t port;
    std::uint8_t index;
    std::uint8_t acknowledge;  // 1: an acknowledgement is expected; in replies the reply kind
    std::uint16_t length;  // of the body, in bytes
    std::uint8_t body[1];  // `length` bytes follow the header
  };
#pragma pack(pop)
  static constexpr std::size_t kHeaderBytes = 6;

  // The message's type byte: which protocol's devices its index and port name.
  enum Type : std::uint8_t {
    kSerialPort = 0x10,     // a serial port's own device (ES): the port names it; also every reply
    kEsLan = 0x01,          // an ES device on the LAN
    kNpLan = 0x02,          // a TNP device on the LAN
    kEscp = 0x30,           // an ESCP device of a serial port
    kRouterControl = 0x40,  // the router-control protocol of a serial port
  };

  virtual ~BoundaryInt() = default;
  // Sends the message to its card; 0 when sent.
  virtual int SendMessage(BoundaryMessage* message) = 0;
  // True when the replies sent through here reach their requester, and so wait for the changes
  // filed before them (see AnswerGate). A boundary inside the board, whose replies become another
  // protocol's own (which wait in their turn), takes each at once, in the order it was made.
  virtual bool RepliesReachRequester() const { return true; }

  // The one way a reply to a requester leaves: what the channel says of the request it answers
  // is taken now, as the reply is made, and the reply leaves through the answer gate once every
  // change filed before it is kept on the disk and on the partner (see AnswerGate). A boundary
  // whose replies do not reach their requester sends at once.
  void Reply(const BoundaryMessage& message);

  // What a reply made now carries of the request it answers (an ES LAN datagram's reference and
  // sequence number); 0 when the channel has nothing to keep.
  virtual std::uint64_t ReplyStamp(const BoundaryMessage& /*message*/) const { return 0; }
  // Sends a reply with the stamp it was made with.
  virtual int SendStamped(BoundaryMessage* message, std::uint64_t /*stamp*/) { return SendMessage(message); }
};

static_assert(offsetof(BoundaryInt::BoundaryMessage, body) == BoundaryInt::kHeaderBytes);

}  // namespace rc
