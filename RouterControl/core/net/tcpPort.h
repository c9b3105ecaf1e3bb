#pragma once
// The client side of a TCP connection: one stream socket to a server named by a dotted
// IPv4 address and a port. A send that finds no socket makes a new one and connects to
// the port last given to Connect, so a caller retries simply by sending again.
//
// Never throws and never suspends: every failure is counted and answers -1. One TcpPort
// belongs to one task.

#include <cstdint>
#include <cstdio>

namespace rc {

class TcpPort {
 public:
  // At most this many bytes come back from one ReceiveMessage.
  static constexpr int kReceiveBytes = 500;

  explicit TcpPort(const char* serverAddress);
  virtual ~TcpPort();
  TcpPort(const TcpPort&) = delete;
  TcpPort& operator=(const TcpPort&) = delete;

  // Connects to `port` of the server and records it for later reconnects. -1 when the
  // address text is not a dotted IPv4 address (nothing counted) or the connect failed
  // (counted; the socket is replaced by a fresh one).
  int Connect(short port);
  // Sends `length` bytes in one call; 0, or -1 (the socket is closed, the next send
  // reconnects to the recorded port).
  int SendMessage(const void* buffer, int length);
  // Receives what has arrived, at most kReceiveBytes whatever the buffer's size; `length`
  // gets the byte count (0 when the peer closed). -1 with `length` 0 on failure.
  int ReceiveMessage(void* buffer, int& length);
  // The same, waiting at most `ticks` system ticks for the first byte; -1 when none came.
  int ReceiveMessage(void* buffer, int& length, int ticks);

  void SetNoDelayOption(bool on);
  void SetConnectTimeout(bool on);  // connects then give up after one second
  int Listen() { return 0; }
  int Accept() { return 0; }

  bool Connected() const { return connected_; }
  void Show(std::FILE* out = nullptr) const;

 private:
  bool OpenSocket();
  void CloseSocket();

  int socket_ = -1;  // -1: none
  char serverAddress_[18] = {};
  std::uint16_t port_ = 0;  // 0: never connected
  bool connected_ = false;
  std::uint32_t receiveErrors_ = 0;
  std::uint32_t sendErrors_ = 0;
  std::uint32_t connectErrors_ = 0;
  std::uint32_t messagesSent_ = 0;
  std::uint32_t messagesReceived_ = 0;
  bool connectWithTimeout_ = false;
  bool noDelay_ = false;
};

}  // namespace rc
