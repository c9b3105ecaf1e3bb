#pragma once
// Messages registered by name, broadcast to every listening program of the installation over
// one datagram socket a listening process.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>

namespace platform::com {

// Messages registered by name: a program broadcasts a name ("a set change starts") to every
// program of the installation that listens for it. Each listening process has one datagram
// socket, run/messages/<pid>.sock, made with the run directory's socket mode; a broadcast
// sends the name to every such socket whose owner the run directory's peer check admits,
// and a listener drops datagrams of senders it does not admit. A datagram is one name.
class RegisteredMessage {
 public:
  // Keeps a handler listening; it runs no more once this is destroyed or reset. Destroy it
  // on the thread its handler runs on.
  class Listening {
   public:
    Listening() = default;
    Listening(Listening&& other) noexcept;
    Listening& operator=(Listening&& other) noexcept;
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() { reset(); }
    void reset();
    bool active() const { return id_ != 0; }

   private:
    friend class RegisteredMessage;
    explicit Listening(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
  };

  static constexpr std::size_t kLongestName = 255;
  // A name of 1 to 255 printable characters (blanks included, no control characters).
  static bool validName(std::string_view name);
  // Sends `name` to every listening process (this one included); the number reached. A
  // socket nobody answers (its program ended) is skipped and removed; one of a user the
  // peer check does not admit is skipped. Throws ComError(E_INVALIDARG) for a name that
  // validName refuses.
  static std::size_t Broadcast(std::string_view name);
  // Runs `handler` for every broadcast of `name` that reaches this process: on the
  // server's loop when called on one, otherwise through the installed Delivery (a UI
  // program's event loop). Throws ComError for an invalid name or when the process's
  // socket cannot be made.
  [[nodiscard]] static Listening Listen(std::string name, std::function<void()> handler);
};

namespace detail {

// The names one process listens for with their handlers; each handler is handed, with a
// guard, to the post given with it (the loop or Delivery it runs on). Thread-safe.
class MessageTable {
 public:
  using Post = std::function<void(std::function<void()>)>;
  std::uint64_t add(std::string name, std::function<void()> handler, Post post);
  // Removes a handler; true when the table is empty afterwards.
  bool remove(std::uint64_t id);
  // Posts the handlers of the name a datagram carries; how many. A datagram that is not
  // one valid name is dropped and logged.
  std::size_t dispatch(const char* data, std::size_t size);

 private:
  struct Entry {
    std::string name;
    std::function<void()> handler;
    Post post;
    std::shared_ptr<std::atomic<bool>> live;
  };
  std::mutex mutex_;
  std::map<std::uint64_t, Entry> entries_;  // guarded by mutex_
  std::uint64_t next_ = 1;                  // guarded by mutex_
};

}  // namespace detail
}  // namespace platform::com
