#include "suite/lib/common/ErrorRecord.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/com/common/Log.h"
#include "platform/com/server/ServerLoop.h"
#include "suite/lib/links/TKSDaoClasses.h"

namespace suite::common {
namespace {

// A date value of the local time `t`: days since 1899-12-30, the time of day as the fraction.
double localDate(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  // The local wall-clock time read as if it were UTC gives the local day count.
  std::time_t wall = ::timegm(&local);
  return static_cast<double>(wall) / 86400.0 + 25569.0;
}

void createErrorTable(CTKSDaoDatabase& db) {
  CTKSDaoTable table(&db);
  table.TableCreate(kErrorTable);
  table.CreateField("Date/Time", 8, 8, 0);
  table.CreateField("Milliseconds", 3, 2, 0);
  table.CreateField("Error Message Size", 3, 2, 0);
  table.CreateField("Error Message", 11, 0, 0);
  table.TableAppend();
  table.TableClose();
}

bool writeThroughServer(const std::string& text) {
  try {
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    CTKSDaoDatabase db;
    if (!db.DatabaseExists(kErrorDatabase)) {
      db.DatabaseCreate(kErrorDatabase);
      createErrorTable(db);
    } else {
      db.DatabaseOpen(kErrorDatabase);
      // A database without its table would lose every record: the table is made again.
      CTKSDaoTable probe(&db);
      if (!probe.TableExists(kErrorTable))
        createErrorTable(db);
    }
    CTKSDaoTable table(&db);
    table.TableOpen(kErrorTable);
    CTKSDaoRecordSet records(&db);
    records.RecordSetTableOpen(&table, 1, 0);
    records.AddNew();
    records.SetFieldValue(0, Variant::Date(localDate(seconds)));
    records.SetFieldValue(1, Variant::Int16(static_cast<std::int16_t>(millis)));
    records.SetFieldValue(2, Variant::Int16(static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 0x7FFF))));
    records.SetFieldValue(3, Variant::Bytes(text));
    records.Update();
    records.RecordSetClose();
    table.TableClose();
    db.DatabaseClose();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::mutex writerLock;
std::function<bool(const std::string&)> writer = writeThroughServer;  // guarded by writerLock

bool write(const std::string& text) {
  std::function<bool(const std::string&)> w;
  {
    std::lock_guard lock(writerLock);
    w = writer;
  }
  return w(text);
}

// The process's record thread: one record at a time, in the order they were started.
class RecordThread {
 public:
  void add(std::string text, std::function<void(bool)> done) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(text), std::move(done)});
    if (!started_) {
      started_ = true;
      std::thread([this] { run(); }).detach();
    }
    wake_.notify_one();
  }

 private:
  struct Job {
    std::string text;
    std::function<void(bool)> done;
  };
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job.done(write(job.text));
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;  // guarded by mutex_
  bool started_ = false;   // guarded by mutex_
};

RecordThread& recordThread() {
  // Lasts for the process: the detached thread may still run at exit.
  static auto* thread = new RecordThread;
  return *thread;
}

// A record under way holds its server: the server does not end before the record is written.
class RecordHold final : public platform::com::Component {};

// What the record thread knows of a record it writes for a loop: the loop to answer on and the
// answer's fulfiller, both forgotten (on the loop's thread) when the loop ends first.
struct UnderWay {
  std::mutex mutex;
  platform::com::ServerLoop* loop = nullptr;   // guarded by mutex
  kj::Own<kj::PromiseFulfiller<bool>> answer;  // guarded by mutex; the loop's thread only
};

// Starts the record on the record thread; `done(written)` runs on the loop afterwards. The
// record's hold and `done` belong to a task of the loop: when the loop ends before the answer
// came, the task goes with it, freeing the hold, and the record thread answers nothing.
void startOnLoop(std::string text, std::function<void(bool)> done) {
  auto& loop = platform::com::ServerLoop::current();
  auto underWay = std::make_shared<UnderWay>();
  auto paf = kj::newPromiseAndFulfiller<bool>();
  underWay->loop = &loop;
  underWay->answer = kj::mv(paf.fulfiller);
  auto forget = kj::defer([underWay] {
    std::lock_guard lock(underWay->mutex);
    underWay->loop = nullptr;
    underWay->answer = nullptr;
  });
  loop.tasks().add(paf.promise.then(
      [hold = kj::heap<RecordHold>(), done = std::move(done), forget = kj::mv(forget)](bool written) mutable {
        hold = nullptr;
        done(written);
      }));
  recordThread().add(std::move(text), [underWay](bool written) {
    std::lock_guard lock(underWay->mutex);
    if (underWay->loop == nullptr)
      return;
    underWay->loop->post([underWay, written] {
      kj::Own<kj::PromiseFulfiller<bool>> answer;
      {
        std::lock_guard lock(underWay->mutex);
        answer = kj::mv(underWay->answer);
      }
      if (answer.get() != nullptr)
        answer->fulfill(kj::cp(written));
    });
  });
}

}  // namespace

bool WriteErrorRecord(const std::string& text) {
  return write(text);
}

kj::Promise<bool> StartErrorRecord(std::string text) {
  auto paf = kj::newPromiseAndFulfiller<bool>();
  auto fulfiller = std::make_shared<kj::Own<kj::PromiseFulfiller<bool>>>(kj::mv(paf.fulfiller));
  startOnLoop(std::move(text), [fulfiller](bool written) { (*fulfiller)->fulfill(kj::cp(written)); });
  return kj::mv(paf.promise);
}

void ReportFailure(const std::string& text) {
  auto report = [text](bool written) {
    if (!written)
      platform::com::logLine("could not write the error record of: " + text);
  };
  if (platform::com::ServerLoop::exists()) {
    // A failure may be reported from another thread (a set selection's worker, say): the
    // record's start belongs to the loop's own thread, where its task lives.
    auto& loop = platform::com::ServerLoop::current();
    if (loop.onLoopThread())
      startOnLoop(text, report);
    else
      loop.post([text, report] { startOnLoop(text, report); });
    return;
  }
  report(write(text));
}

void SetErrorRecordWriter(std::function<bool(const std::string&)> w) {
  std::lock_guard lock(writerLock);
  writer = std::move(w);
}

}  // namespace suite::common
