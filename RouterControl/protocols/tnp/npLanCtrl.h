#pragma once
// One TNP connection of a panel: it reads what the panel sends, reassembles whole frames
// (a frame split over two reads is joined) and hands each on as one boundary message (type
// 2, the panel's device index, an answer wanted), and writes the panel's replies to the
// socket. A bad frame (or bytes where a frame should begin) gets no reply and ends the
// read: the frames before it keep their effect, the rest of the read is dropped with it,
// counted and traced (NpRejects). It counts what it receives and sends.
//
// Read by its connection task only; SendMessage is called by any task, under the server's
// connection table lock, which keeps the object alive meanwhile.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "RouterControl/drivers/boundaryInt.h"
#include "formats/tnp/npFrameReader.h"
#include "formats/tnp/npProtocol.h"

namespace rc {

// Shell switch: 1 traces every read of the connections.
extern std::int32_t npLanCtrlDebug;

class NpLanCtrl : public BoundaryInt {
 public:
  static constexpr int kReadBytes = 1024;
  using Handler = std::function<void(BoundaryMessage* message)>;

  NpLanCtrl() = default;
  NpLanCtrl(const NpLanCtrl&) = delete;
  NpLanCtrl& operator=(const NpLanCtrl&) = delete;

  void DependInit(std::uint16_t panel, int socket);
  // Waits for the panel's next bytes and reads up to kReadBytes; the count, 0 when the
  // panel closed the connection or the read failed (counted).
  int WaitForEvent();
  // Hands each whole frame of what was read to `handle`, marked with `deviceIndex`, up to
  // the first bad one. -1 when the last read found the connection closed.
  int EventWork(std::uint16_t deviceIndex, const Handler& handle);
  // EventWork's part for one read's bytes.
  void Deliver(std::string_view read, std::uint16_t deviceIndex, const Handler& handle);
  // Bytes kept of a frame whose end has not arrived yet.
  std::size_t Pending() const { return reader.Pending(); }
  // Writes the message's data to the socket in one write; 0, or -1 (counted).
  int SendMessage(BoundaryMessage* message) override;

  bool GetMessageSent() const { return messageSent; }
  bool SetMessageSent(bool sent) { return messageSent.exchange(sent); }
  int Socket() const { return socket; }
  std::uint16_t Panel() const { return panel; }
  std::uint32_t PacketsReceived() const { return received; }
  std::uint32_t PacketsSent() const { return sent; }
  std::uint32_t ReceiveErrors() const { return receiveErrors; }
  // Print to the shell's caller.
  void Show() const;
  void ShowMetrics() const;

 private:
  int socket = -1;
  std::uint16_t panel = 0xFFFF;
  std::atomic<bool> messageSent = false;
  int length = 0;
  char data[kReadBytes];
  NpFrameReader reader;
  // The message handed on: header and one frame.
  union {
    BoundaryMessage message;
    std::uint8_t bytes[kHeaderBytes + NpProtocol::kMaxFrame];
  } frame;
  // Counted by the connection's task, read by the shell's (npShow).
  std::atomic<std::uint32_t> received = 0;
  std::atomic<std::uint32_t> receiveErrors = 0;
  std::atomic<std::uint32_t> sent = 0;
  std::atomic<std::uint32_t> sendErrors = 0;
};

}  // namespace rc
