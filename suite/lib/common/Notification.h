#pragma once
// Subscriptions: a client passes an object that must answer the list's notify interface.

#include <kj/async.h>

#include <string>

#include "platform/com/server/Server.h"
#include "platform/com/schema/com.capnp.h"
#include "suite/lib/common/ErrorRecord.h"

namespace suite::common {

// The failure text of a subscription whose object does not answer the notify interface.
std::string SinkQueryFailure();

// Ends a subscribing call whose object does not answer its notify interface: E_FAIL with
// the failure text, and the text's error record.
template <typename Results>
void RefuseSink(Results results) {
  auto text = SinkQueryFailure();
  platform::com::setStatus(results.initStatus(), platform::com::E_FAIL, text);
  ReportFailure(text);
}

// Asks the client's object for notify interface Sink; nothing when it does not answer it
// (or its connection broke).
template <typename Sink>
kj::Promise<kj::Maybe<typename Sink::Client>> QuerySink(platform::com::schema::Unknown::Client raw) {
  auto request = raw.queryInterfaceRequest();
  request.setIid(capnp::typeId<Sink>());
  return request.send().then(
      [raw](auto&& response) mutable -> kj::Maybe<typename Sink::Client> {
        if (response.getStatus().getCode() < 0)
          return nullptr;
        return raw.template castAs<Sink>();
      },
      [](kj::Exception&&) -> kj::Maybe<typename Sink::Client> { return nullptr; });
}

}  // namespace suite::common
