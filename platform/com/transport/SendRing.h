#pragma once
// Sends to several sockets made by one system call, through the kernel's submission ring
// (io_uring): a peer that a send wakes can take the processor from the sender only once the
// call returns, after the last of them, where a send a call each lets the first peer woken on
// the sender's processor take it before the second send is made. Each send is made as
// ::send(fd, from, size, MSG_NOSIGNAL | MSG_DONTWAIT) would make it. Touched by one thread (a
// loop's) only.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace platform::com::sockets {

class SendRing {
 public:
  struct Send {
    int fd = -1;
    const void* from = nullptr;
    std::size_t size = 0;
    // What the send gave: the bytes it took, or -errno (-EAGAIN: the socket was full).
    ssize_t result = 0;
  };

  SendRing() = default;
  ~SendRing();
  SendRing(const SendRing&) = delete;
  SendRing& operator=(const SendRing&) = delete;

  // Makes the `count` sends of `sends` and sets each one's result; false, with nothing sent,
  // where the system gives no ring (none made, or one that refused the call): the caller then
  // sends each itself, and so does every later call.
  bool send(Send* sends, std::size_t count);

  // Makes the ring now, where it is not made yet (send() makes it at its first call otherwise);
  // release() lets it go (its descriptor and mappings): the next make() or send() makes it again.
  void make();
  void release();

  // The sends a call makes at most; more are made in as many calls as they need.
  static constexpr unsigned kEntries = 64;

 private:
  bool setUp();
  // Submits the `count` (at most kEntries) sends from `sends` and waits for their completions.
  bool submit(Send* sends, std::size_t count);

  enum class State { kUnmade, kMade, kUnavailable };
  State state_ = State::kUnmade;
  int fd_ = -1;
  void* rings_ = nullptr;  // the submission and completion rings, one mapping
  std::size_t ringsBytes_ = 0;
  void* entries_ = nullptr;  // the submission entries
  std::size_t entriesBytes_ = 0;
  unsigned* sqHead_ = nullptr;
  unsigned* sqTail_ = nullptr;
  unsigned sqMask_ = 0;
  unsigned* sqArray_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
  unsigned cqMask_ = 0;
  void* cqes_ = nullptr;
};

}  // namespace platform::com::sockets
