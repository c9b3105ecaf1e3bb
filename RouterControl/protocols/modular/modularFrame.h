#pragma once
// The TCP links to the modular frames: one connection per frame (at most 104), shared by
// every user of that frame, and the exchange of protocol texts over it. A frame is known
// by its frame index, its position among the modular-frame panels of the configuration's
// panel table.
//
// Only reads wait for a reply, at most `modularReplyTicks` system ticks (a board setting),
// so a frame that accepts the connection and never answers costs the waiting task only
// that bound; every other message is sent without waiting, and replies nobody waits for are
// dropped before the next message goes out. One exchange (send and read) on the links is
// never interleaved with another: the exchange mutex is held across both.
//
// Thread-safety: every member may be called from any task.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "RouterControl/core/net/tcpPort.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/protocols/modular/modularText.h"

namespace rc {

// Where a logical input or output is shown: frame (-1: none), module (from 1), channel (0..3).
struct FrameEntry {
  std::int32_t frame = -1;
  std::int32_t module = 0;
  std::int32_t channel = 0;
};

// The board setting that bounds the wait for one frame reply, in system ticks.
extern std::int32_t modularReplyTicks;

class ModularFrame {
 public:
  static constexpr int kFrames = 104;

  static ModularFrame& Instance();
  // Forgets the object and its connections (tests).
  static void Reset();

  // Makes the connection of a frame to the board's address, unless the board has no
  // address, the index is 104 or more, or the frame has one already. The connect itself
  // is left to tModTask (ConnectPending), so that no other task waits for a frame.
  void CreateTcpPort(std::uint16_t board, int frame);
  // The same with the address given (the board's address from the network description).
  void CreateTcpPort(const char* address, int frame);
  // Connects every frame whose connection is new or whose last send failed; a frame that
  // cannot be reached prints "Unable to connect to address ..." and is tried again at the
  // next call. Messages to it are dropped meanwhile.
  void ConnectPending();
  // Sends the text without waiting for a reply; a frame without a connection drops it. A
  // failed send leaves the frame to be connected again by ConnectPending. Replies nobody
  // waited for are dropped first.
  void SendMessage(std::string_view text, int frame);
  // One read of the frame's reply, waiting at most modularReplyTicks: 0 with the text, or
  // -1 (no connection, nothing came in time, or the reply is longer than one read).
  int ReceiveMessage(std::string& reply, int frame);
  // A send, then the read of its reply (0 or -1 as ReceiveMessage), with no other exchange
  // between them.
  int Exchange(std::string_view text, int frame, std::string& reply);
  // Sends and reads the reply; the reply is checked against the expected parameter,
  // module and instance and dropped (counted) when it does not match, is longer than one
  // read or cut short. 0 with the reply read, or -1. `raw`, when given, gets the reply's text.
  int Request(std::string_view text, int frame, int parm, int mod, int instance, modular::Reply& reply,
              std::string* raw = nullptr);

  bool HasPort(int frame) const;
  std::uint32_t DroppedReplies() const { return droppedReplies_; }
  void Show(int frame) const;

 private:
  ModularFrame() = default;
  void Send(std::string_view text, int frame);  // exchange_ held
  void Drain(int frame);                        // exchange_ held

  std::array<std::unique_ptr<TcpPort>, kFrames> ports_;
  std::array<bool, kFrames> pending_{};   // to be connected by ConnectPending (mutex_)
  std::array<bool, kFrames> reported_{};  // "Unable to connect" printed since the last success
  std::array<std::string, kFrames> address_;
  rtos::Mutex mutex_;     // guards the sends on ports_
  rtos::Mutex exchange_;  // one exchange at a time: drain, send, read
  std::atomic<std::uint32_t> droppedReplies_{0};
};

// Shell: the frame's connection (every frame for -1).
int mdFrameShow(int frame);
// Registers the shell commands and the reply wait setting.
void modularCommandsAdd();

}  // namespace rc
