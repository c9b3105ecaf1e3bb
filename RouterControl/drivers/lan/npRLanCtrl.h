#pragma once
// One TCP connection of the TNP LAN router client to a controller: connects to the master
// or the standby address, receives blocks and reassembles whole frames (a frame split over
// two reads is kept until its end arrives; a bad frame is counted and reading resumes at
// the next SOH), and sends whole frames.
//
// Receive, Connect and Close are called by the connection's own task only; SendMessage
// and SetMasterFlag by the client's task. The socket is guarded by a lock; the receive waits
// outside it.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "formats/tnp/npFrameReader.h"

namespace rc {

class NpRLanCtrl {
 public:
  static constexpr int kReceiveBytes = 500;

  // Addresses in host order; standby 0: none.
  NpRLanCtrl(int controller, std::uint32_t master, std::uint32_t standby, std::uint16_t port);
  ~NpRLanCtrl();
  NpRLanCtrl(const NpRLanCtrl&) = delete;
  NpRLanCtrl& operator=(const NpRLanCtrl&) = delete;

  static constexpr int kConnecting = 1;

  // Connects to the current address when not connected, without waiting: 0 connected,
  // kConnecting while the connect is under way (the connection task looks again a tick later),
  // or -1 when it was refused, failed or was still under way at the look a second after it
  // began (counted as a wait error). A connect that waited here for its peer would hold the
  // board's processor, and every other task with it, for as long. A controller at a loopback
  // address on the port this board's own TNP (or TWG) server listens on is this board itself
  // (on one machine the set's router addresses are all this host): its server turns its own
  // client away, as no panel of its own, every time, so the connect is not made and counts as
  // refused (-1, a wait error), without the connection and its refusal each second.
  [[nodiscard]] int Connect();
  // True when `address` (host order) and `port` reach this board's own server.
  static bool OwnServer(std::uint32_t address, std::uint16_t port);
  // Waits at most `ticks` for the controller's bytes and reads up to kReceiveBytes; the
  // whole frames they complete, back to back, go to `frames`. 0 when something was read,
  // -1 when the read failed or the controller closed (the socket is closed, counted).
  [[nodiscard]] int Receive(int ticks, std::string& frames);
  // Writes one whole frame; 0, or -1 when not connected or the write failed (counted; a
  // failed write closes the socket, the connection task connects again).
  [[nodiscard]] int SendMessage(std::string_view frame);
  // Chooses the master (true) or standby address; the connection is closed so that the
  // connection task connects to it.
  void SetMasterFlag(bool master);

  bool Connected() const;
  int GetControlIndex() const { return controller; }
  std::uint32_t BadFrames() const { return badFrames; }
  std::uint32_t WaitErrors() const { return waitErrors; }
  void Show() const;
  void ShowMetrics() const;

 private:
  void CloseLocked() REQUIRES(lock);

  const int controller;
  const std::uint32_t master, standby;
  const std::uint16_t port;
  mutable rtos::Mutex lock;
  int socket GUARDED_BY(lock) = -1;  // written only by the connection task
  bool useMaster GUARDED_BY(lock) = true;
  bool reconnect GUARDED_BY(lock) = false;  // SetMasterFlag asked for another address
  bool noDelay GUARDED_BY(lock) = false;    // the socket sends each frame at once (TCP_NODELAY)
  NpFrameReader reader;
  std::uint32_t received = 0, sent = 0, sendErrors = 0, waitErrors = 0, badFrames = 0;
  // A connect under way and the looks made at it (the connection task's alone).
  int connecting = -1;
  int connectLooks = 0;
};

}  // namespace rc
