#pragma once
// A notification a server sends to its subscribers: the method of a notify interface and the
// field of its parameters that holds each subscriber's cookie, found once, and the size of the
// frame its parameters take.

#include <capnp/blob.h>
#include <capnp/schema.h>
#include <kj/debug.h>

#include <cstdint>

#include "platform/com/lane/RpcInternals.h"
#include "platform/com/lane/SharedLaneCall.h"

namespace platform::com {

// A notification of interface `Sink` alike for every subscriber but its cookie: the method
// (named as in the schema) and the field of its parameters `Params` that holds the cookie, found
// once (a server keeps one for each notification it sends).
template <typename Sink, typename Params>
class Notification {
 public:
  explicit Notification(kj::StringPtr method, kj::StringPtr cookie = "cookie")
      : methodId_(capnp::Schema::from<Sink>().getMethodByName(method).getOrdinal()),
        cookie_(capnp::Schema::from<Params>().getFieldByName(cookie)) {
    KJ_REQUIRE(capnp::Schema::from<Sink>().getMethodByName(method).getParamType() == capnp::Schema::from<Params>(),
               "a notification's parameters are its method's", method);
  }
  std::uint16_t methodId() const { return methodId_; }
  const detail::SharedLaneCall::OwnField& cookie() const { return cookie_; }
  // Parameters without pointers are built apart and taken by each call's frame as they stand.
  static constexpr bool kPlain = detail::StructSize<Params>::kPointers == 0;
  // The words of the parameters' struct (their lists and texts come on top).
  static constexpr capnp::uint kStructWords = detail::StructSize<Params>::kDataWords + detail::StructSize<Params>::kPointers;
  // The words the parameters' frame takes with `held` (the data and texts the parameters are to
  // hold) on top of their struct.
  template <typename... Held>
  static capnp::uint frameWords(const Held&... held) {
    return kStructWords + (capnp::uint{0} + ... + wordsOf(held));
  }

 private:
  static capnp::uint wordsOf(capnp::Data::Reader data) { return static_cast<capnp::uint>((data.size() + 7) / 8); }
  // A text keeps its closing NUL.
  static capnp::uint wordsOf(capnp::Text::Reader text) { return static_cast<capnp::uint>((text.size() + 8) / 8); }

  std::uint16_t methodId_;
  detail::SharedLaneCall::OwnField cookie_;
};

}  // namespace platform::com
