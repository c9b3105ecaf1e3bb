#include "platform/com/lane/RpcInternals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/com/lane/Sink.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com {
namespace {

// What the lane takes a promise to be, by the kind of kj's node it holds, for each way a sink's
// method may return. Should kj name its nodes otherwise, the rows of promises made resolved fail
// here, by name, before a sink's call is left waiting for a turn it need not wait.
TEST(RpcInternalsTest, APromiseMadeResolvedIsToldByItsNodeAndAnyOtherIsNot) {
  kj::EventLoop loop;
  kj::WaitScope scope(loop);
  auto paf = kj::newPromiseAndFulfiller<void>();
  struct Row {
    const char* what;
    std::function<kj::Promise<void>()> make;
    bool done;
    const char* failure;  // the failure taken from it, or null
  };
  const Row rows[] = {
      {"kj::READY_NOW", [] { return kj::Promise<void>(kj::READY_NOW); }, true, nullptr},
      {"SinkDone", [] { return SinkDone(); }, true, nullptr},
      {"a failure made so", [] { return kj::Promise<void>(KJ_EXCEPTION(FAILED, "no such route")); }, true,
       "no such route"},
      {"evalLater", [] { return kj::evalLater([] {}); }, false, nullptr},
      {"a continuation of kj::READY_NOW", [] { return kj::Promise<void>(kj::READY_NOW).then([] {}); }, false,
       nullptr},
      {"a fulfiller's", [&] { return kj::mv(paf.promise); }, false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto promise = row.make();
    kj::Maybe<kj::Exception> failed;
    EXPECT_EQ(detail::doneAlready(promise, failed), row.done)
        << "kj's node of a promise " << (row.done ? "made resolved is no longer the kind" : "is taken for one")
        << " RpcInternals.cpp looks for: " << row.what;
    KJ_IF_MAYBE (e, failed) {
      ASSERT_NE(row.failure, nullptr) << e->getDescription().cStr();
      EXPECT_EQ(std::string(e->getDescription().cStr()), row.failure);
    } else {
      EXPECT_EQ(row.failure, nullptr) << "the failure of a broken promise was not taken from its node";
    }
  }
}

// Only SinkDone's promises are its own: kj::READY_NOW resolves alike but is kj's node.
TEST(RpcInternalsTest, OnlySinkDonesPromisesShareItsNode) {
  kj::EventLoop loop;
  kj::WaitScope scope(loop);
  auto mine = SinkDone();
  auto other = SinkDone();
  kj::Promise<void> ready = kj::READY_NOW;
  EXPECT_TRUE(detail::isSinkDone(mine));
  EXPECT_TRUE(detail::isSinkDone(other));
  EXPECT_FALSE(detail::isSinkDone(ready));
  mine.wait(scope);
}

// A TurnEvent armed now runs right after the loop's current event, before work queued ahead of it,
// as a promise fulfilled in it would; armed twice before it runs, it runs once.
TEST(RpcInternalsTest, ATurnEventArmedNowRunsOnceBeforeWhatWasQueuedLater) {
  kj::EventLoop loop;
  kj::WaitScope scope(loop);
  std::string said;
  TurnEvent event{[](void* s) { *static_cast<std::string*>(s) += "event "; }, &said};
  auto first = kj::evalLater([&] {
                 said += "first ";
                 event.now();
                 event.now();
               }).eagerlyEvaluate(nullptr);
  auto second = kj::evalLater([&] { said += "second "; }).eagerlyEvaluate(nullptr);
  scope.poll();
  EXPECT_EQ(said, "first event second ");
}

// The size of a struct known as the code compiles is the size its schema gives (what a
// notification sizes its frame by, and whether its parameters are plain data).
TEST(RpcInternalsTest, AStructsSizeAsCompiledIsTheSizeItsSchemaGives) {
  auto check = [](auto compiled, capnp::StructSchema schema) {
    SCOPED_TRACE(schema.getProto().getDisplayName().cStr());
    const auto proto = schema.getProto().getStruct();
    EXPECT_EQ(decltype(compiled)::kDataWords, proto.getDataWordCount())
        << "capnp's generated code no longer gives a struct's data words as StructSize reads them";
    EXPECT_EQ(decltype(compiled)::kPointers, proto.getPointerCount())
        << "capnp's generated code no longer gives a struct's pointers as StructSize reads them";
  };
  using test::ITestReports;
  check(detail::StructSize<ITestReports::PlainParams>{}, capnp::Schema::from<ITestReports::PlainParams>());
  check(detail::StructSize<ITestReports::WithTextParams>{}, capnp::Schema::from<ITestReports::WithTextParams>());
  static_assert(detail::StructSize<ITestReports::PlainParams>::kPointers == 0);
  static_assert(detail::StructSize<ITestReports::WithTextParams>::kPointers == 1);
}

}  // namespace
}  // namespace platform::com
