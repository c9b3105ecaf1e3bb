#include "RouterControl/core/util/listSubject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes its letter (upper case for Update, lower case for Action) into a shared trace.
class Recorder : public rc::Observer {
 public:
  Recorder(char letter, std::string& trace) : letter_(letter), trace_(trace) {}
  void Update(void* subject) override {
    trace_ += letter_;
    last_ = subject;
  }
  void Action(void* /*subject*/) override { trace_ += static_cast<char>(letter_ - 'A' + 'a'); }
  void* last_ = nullptr;

 private:
  char letter_;
  std::string& trace_;
};

class UpdateOnly : public rc::Observer {
 public:
  void Update(void* /*subject*/) override { ++updates; }
  int updates = 0;
};

class ListSubjectTest : public ::testing::Test {
 protected:
  std::string trace_;
  Recorder a_{'A', trace_}, b_{'B', trace_};
  rc::ListSubject subject_;
};

TEST_F(ListSubjectTest, NotifyThenChangeCallObserversInAttachmentOrder) {
  ASSERT_EQ(subject_.Attach(&b_), 0);
  ASSERT_EQ(subject_.Attach(&a_), 0);
  subject_.Notify();
  subject_.Change();
  EXPECT_EQ(trace_, "BAba");
  EXPECT_EQ(a_.last_, &subject_);
}

TEST_F(ListSubjectTest, TwiceAttachedIsCalledTwiceAndDetachedOnceAtATime) {
  subject_.Attach(&a_);
  subject_.Attach(&b_);
  subject_.Attach(&a_);
  subject_.Notify();
  EXPECT_EQ(trace_, "ABA");
  trace_.clear();
  EXPECT_EQ(subject_.Detach(&a_), 0);  // the first attachment goes
  subject_.Notify();
  EXPECT_EQ(trace_, "BA");
}

TEST_F(ListSubjectTest, DetachOfAbsentObserverLeavesTheList) {
  subject_.Notify();
  subject_.Change();
  EXPECT_EQ(trace_, "");
  subject_.Attach(&a_);
  EXPECT_EQ(subject_.Detach(&b_), -1);
  subject_.Notify();
  EXPECT_EQ(trace_, "A");
}

TEST_F(ListSubjectTest, ActionDoesNothingUnlessOverridden) {
  UpdateOnly observer;
  subject_.Attach(&observer);
  subject_.Change();
  EXPECT_EQ(observer.updates, 0);
  subject_.Notify();
  EXPECT_EQ(observer.updates, 1);
}

}  // namespace
