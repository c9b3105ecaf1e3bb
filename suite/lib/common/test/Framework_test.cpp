#include "suite/lib/common/CFactory.h"

#include <capnp/message.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/common/InterfaceIds.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::common {
namespace {

using namespace platform::com;

TEST(FailureText, MessageConditionFileStampAndLine) {
  struct Case {
    const char* message;
    const char* expected;
  } cases[] = {
      {"Could not open a table.",
       "Could not open a table.: Condition (SUCCEEDED(hr)) failed in file Errcmpnt.cpp(Mon Jan  5 10:00:00 2026) on "
       "line 42"},
      {nullptr, "Condition (SUCCEEDED(hr)) failed in file Errcmpnt.cpp(Mon Jan  5 10:00:00 2026) on line 42"},
  };
  for (const auto& c : cases) {
    try {
      AssertFailure("Errcmpnt.cpp", 42, "SUCCEEDED(hr)", c.message, "Mon Jan  5 10:00:00 2026");
      FAIL();
    } catch (const FailureText& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
  // A named check names this file, the framework's stamp in parentheses, and its line.
  auto text = ConditionText("notifyiface", nullptr);
  EXPECT_EQ(text.rfind("Condition (notifyiface) failed in file Framework_test.cpp(" + std::string(kFrameworkStamp) +
                           ") on line ",
                       0),
            0u)
      << text;
}

TEST(InterfaceIds, GuidsAndSchemaIdsFindEachOther) {
  auto byGuid = FindInterface("{5f3f9701-e0e3-11d0-98f1-0060974f96eb}");
  ASSERT_TRUE(byGuid);
  EXPECT_EQ(byGuid->iid, capnp::typeId<schema::IErrStat>());
  EXPECT_EQ(FindInterface(capnp::typeId<schema::ICvErrorInfo>())->guid, ids::kICvErrorInfo.text());
  EXPECT_FALSE(FindInterface("{00000000-0000-0000-0000-000000000001}"));
}

// A component on a loop of the test's own, its records caught by a writer of the test.
class FrameworkOnLoop : public ::testing::Test {
 protected:
  FrameworkOnLoop() {
    SetErrorRecordWriter([this](const std::string& text) {
      std::lock_guard lock(mutex_);
      records_.push_back(text);
      return true;
    });
  }
  ~FrameworkOnLoop() noexcept override { SetErrorRecordWriter(WriteErrorRecord); }
  std::vector<std::string> records() {
    std::lock_guard lock(mutex_);
    return records_;
  }
  // Runs the loop until `done` holds (records come back from the record thread).
  template <typename F>
  void runUntil(F&& done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
      loop.post([] {});
      kj::evalLater([] {}).wait(io.waitScope);
      loop.io().provider->getTimer().afterDelay(kj::MILLISECONDS).wait(io.waitScope);
    }
  }

  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
  std::mutex mutex_;
  std::vector<std::string> records_;
};

TEST_F(FrameworkOnLoop, AnOuterObjectWithAnotherInterfaceIsRefusedWithoutCreating) {
  bool created = false;
  FactoryData entry{{"{11111111-0000-0000-0000-000000000001}", "x", "x.1", "x", {}, false},
                    [&](CUnknown*& c) -> kj::Own<capnp::Capability::Server> {
                      created = true;
                      auto impl = kj::heap<TKSConsoleComponent>();
                      c = impl.get();
                      return impl;
                    },
                    TKSConsoleComponent::answers};
  int outer = 0;
  auto refused = CFactory::CreateInstance(entry, &outer, capnp::typeId<schema::ICvErrorInfo>());
  EXPECT_EQ(refused.code, CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(created);
  auto aggregated = CFactory::CreateInstance(entry, &outer, capnp::typeId<platform::com::schema::Unknown>());
  EXPECT_EQ(aggregated.code, S_OK);
  EXPECT_TRUE(created);
}

TEST_F(FrameworkOnLoop, ACreateFunctionThatThrowsGivesEFailAndOneRecord) {
  struct Case {
    std::function<void()> raise;
    std::string text;
  } cases[] = {
      {[] { throw FailureText("Condition (ppNewComponent) failed"); }, "Condition (ppNewComponent) failed"},
      {[] { throw std::runtime_error("no socket"); }, "no socket"},
      {[] { throw 7; }, "Caught an unknown exception in CFactory::CreateInstance"},
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    FactoryData entry{{"{11111111-0000-0000-0000-000000000002}", "x", "x.1", "x", {}, false},
                      [&](CUnknown*&) -> kj::Own<capnp::Capability::Server> {
                        c.raise();
                        return {};
                      },
                      TKSConsoleComponent::answers};
    auto failed = CFactory::CreateInstance(entry, nullptr, capnp::typeId<schema::ICvErrorInfo>());
    EXPECT_EQ(failed.code, E_FAIL);
    EXPECT_EQ(failed.errorText, c.text);
    ++expected;
    runUntil([&] { return records().size() == expected; });
    ASSERT_EQ(records().size(), expected);
    EXPECT_EQ(records().back(), c.text);
  }
}

TEST_F(FrameworkOnLoop, AKeptTextIsHandedOutOnceWithItsLengthCountingTheNul) {
  TKSConsoleComponent component;
  bool written = false;
  loop.tasks().add(component.SetErrorText("The configuration is changing.").then([&](bool w) { written = w; }));
  capnp::MallocMessageBuilder message;
  auto first = message.initRoot<schema::ICvErrorInfo::GetErrorInfoResults>();
  AnswerErrorInfo(component, first);
  EXPECT_EQ(first.getStatus().getCode(), S_OK);
  EXPECT_EQ(first.getLength(), 31);
  EXPECT_EQ(std::string(first.getText().cStr()), "The configuration is changing.");
  capnp::MallocMessageBuilder again;
  auto second = again.initRoot<schema::ICvErrorInfo::GetErrorInfoResults>();
  AnswerErrorInfo(component, second);
  EXPECT_EQ(second.getStatus().getCode(), E_FAIL);
  runUntil([&] { return written; });
  EXPECT_TRUE(written);
  EXPECT_EQ(records(), std::vector<std::string>{"The configuration is changing."});
}

// Records still under way when their loop ends: one written whose answer the loop never took,
// one being written as the loop ends. Each hold is freed with the loop, nothing answers on the
// ended loop, and the record thread goes on serving the next loop.
TEST(ErrorRecordOnLoop, ARecordUnderWayAtTheLoopsEndIsFreedAndTheNextLoopIsServed) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> written;
  bool blocked = false, released = false;
  SetErrorRecordWriter([&](const std::string& text) {
    std::unique_lock lock(mutex);
    written.push_back(text);
    if (text == "written as the loop ends") {
      blocked = true;
      changed.notify_all();
      changed.wait(lock, [&] { return released; });
    }
    return true;
  });
  auto io = kj::setupAsyncIo();
  auto first = std::make_unique<ServerLoop>(io, ComSettings{});
  ReportFailure("written before the loop ends");
  ReportFailure("written as the loop ends");
  {
    // The record thread writes in order: the first record's answer is posted by now.
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return blocked; });
  }
  first.reset();
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  {
    ServerLoop second(io, ComSettings{});
    EXPECT_TRUE(StartErrorRecord("written for the next loop").wait(io.waitScope));
  }
  SetErrorRecordWriter(WriteErrorRecord);
  std::lock_guard lock(mutex);
  EXPECT_EQ(written, (std::vector<std::string>{"written before the loop ends", "written as the loop ends",
                                               "written for the next loop"}));
}

// A failure reported from another thread than the loop's (a set selection's worker) is started
// on the loop and written in its turn, not refused for want of an event loop on that thread.
TEST(ErrorRecordOnLoop, AFailureReportedFromAWorkerThreadIsWritten) {
  std::mutex mutex;
  std::vector<std::string> written;
  SetErrorRecordWriter([&](const std::string& text) {
    std::lock_guard lock(mutex);
    written.push_back(text);
    return true;
  });
  auto io = kj::setupAsyncIo();
  {
    ServerLoop loop(io, ComSettings{});
    std::thread([] { ReportFailure("from a worker"); }).join();
    // Records are written in order: once the second is answered, the worker's, started on the
    // loop's first turn, is written too.
    EXPECT_TRUE(StartErrorRecord("on the loop").wait(io.waitScope));
    EXPECT_TRUE(StartErrorRecord("last").wait(io.waitScope));
  }
  SetErrorRecordWriter(WriteErrorRecord);
  std::lock_guard lock(mutex);
  EXPECT_EQ(written, (std::vector<std::string>{"on the loop", "from a worker", "last"}));
}

}  // namespace
}  // namespace suite::common
