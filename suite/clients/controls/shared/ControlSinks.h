#pragma once
// The notify objects the status controls hand to the status servers. Each serves its
// server's notify interface on the RPC thread and hands every call, as a notice, to the
// user-interface loop, where its control raises the event. Once its control has gone a
// notify object raises nothing and fails every call (0x80004005), so that the server drops
// it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/lib/clientkit/SinkCapability.h"

namespace suite::controls {

// A status change (response false) or a switch response of the router status server.
struct RouterNotice {
  bool response = false;
  std::int32_t cookie = 0;
  std::uint16_t output = 0, input = 0, level = 0, word2 = 0, flags = 0, panel = 0, rsp = 0, word7 = 0;
  std::uint64_t time = 0;
};
// One kind of one board's information.
struct BoardNotice {
  std::int32_t cookie = 0;
  std::int16_t board = 0;
  std::uint16_t infoType = 0;
  std::vector<std::uint8_t> info;
  std::uint64_t time = 0;
};
struct ErrorNotice {
  std::int32_t cookie = 0;
  std::int16_t board = 0;
  std::int32_t mask = 0;
  std::int16_t size = 0;
  std::string message;
  std::uint64_t time = 0;
};
// One event of a board's TFTP transfer from the file-transfer server: the transfer's start
// (path, size), its progress (bytes done) or its status (code, time-outs, text).
struct TransferNotice {
  enum class Kind { Started, Progress, Status } kind = Kind::Status;
  std::uint32_t client = 0;  // the board's IPv4 address, host byte order
  std::uint16_t transfer = 0;
  std::string path;
  std::uint32_t size = 0;  // Started: the size; Progress: the bytes done
  std::uint16_t status = 0;
  std::uint32_t timeouts = 0;
  std::string text;
};
struct MachineNotice {
  std::int32_t cookie = 0;
  std::int16_t machine = 0;
  std::uint16_t state = 0;
  std::uint64_t time = 0;
};

// A status of a linked machine from the machine-control server (kinds as the server's
// notify interface gives them).
struct DeckNotice {
  std::int32_t cookie = 0;
  std::int16_t machine = 0;
  std::int16_t value1 = 0, value2 = 0, value3 = 0, value4 = 0;
  std::int16_t kind = 0;
  std::uint64_t time = 0;
};

// Shared by a control and its notify object.
template <typename Notice>
struct SinkLink {
  std::atomic<bool> detached{false};
  std::function<void(const Notice&)> handle;  // set and cleared on the user-interface thread
};

kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<RouterNotice>> link);
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<BoardNotice>> link);
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<ErrorNotice>> link);
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<MachineNotice>> link);
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<TransferNotice>> link);
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<DeckNotice>> link);

// A control's notify object, made on first use; `handle` runs on the user-interface loop
// for each notice while the object lives. Destroying it returns at once.
template <typename Notice>
class NotifyObject {
 public:
  explicit NotifyObject(std::function<void(const Notice&)> handle) : link_(std::make_shared<SinkLink<Notice>>()) {
    link_->handle = std::move(handle);
  }
  ~NotifyObject() {
    sink_.reset();
    link_->detached = true;
    link_->handle = nullptr;
  }
  NotifyObject(const NotifyObject&) = delete;
  NotifyObject& operator=(const NotifyObject&) = delete;

  // The capability as a notify argument; only inside a call's send (RPC thread). The
  // object is made before (make()) on the calling thread.
  void make() {
    if (!sink_)
      sink_ = std::make_unique<clientkit::SinkCapability>([link = link_] { return MakeSink(link); });
  }
  platform::com::schema::Unknown::Client client() const { return sink_->client(); }

 private:
  std::shared_ptr<SinkLink<Notice>> link_;
  std::unique_ptr<clientkit::SinkCapability> sink_;
};

// A server time (100-ns units since 1601-01-01 UTC) as an OLE date (days since
// 1899-12-30, UTC).
double OleDate(std::uint64_t fileTime);

}  // namespace suite::controls
