#include "suite/lib/clientkit/SinkCapability.h"

#include "platform/com/activation/Runtime.h"
#include "platform/com/lane/Sink.h"

namespace suite::clientkit {

using platform::com::Runtime;

SinkCapability::SinkCapability(std::function<kj::Own<capnp::Capability::Server>()> make)
    : client_(new std::optional<capnp::Capability::Client>()) {
  try {
    Runtime::instance().run(
        [&]() -> kj::Promise<void> {
          // Made so that a lane carrying notifications to it calls it straight.
          client_->emplace(platform::com::SinkClient(make()));
          return kj::READY_NOW;
        },
        "notify object");
  } catch (...) {
    delete client_;
    throw;
  }
}

SinkCapability::~SinkCapability() {
  Runtime::instance().post([client = client_] { delete client; });
}

platform::com::schema::Unknown::Client SinkCapability::client() const {
  return (*client_)->castAs<platform::com::schema::Unknown>();
}

}  // namespace suite::clientkit
