#include "suite/lib/CorvaneSocket/util/CvList.h"

#include "suite/lib/CorvaneSocket/util/CvArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace suite::socket {
namespace {

std::string failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CvCheckFailure& e) {
    return e.what();
  }
  return "";
}

TEST(CvList, KeepsOrderAndRemovesThroughItsIterator) {
  CvList<int> list;
  list.AddTail(2);
  list.AddTail(3);
  list.AddHead(1);
  {
    CvListIterator<int> it(list, NoLock);
    EXPECT_FALSE(it.Find(7));
    EXPECT_EQ(it.Current()->element, 1);  // a failed Find leaves the iterator where it stood
    ASSERT_TRUE(it.Find(2));
    it.Remove();
    EXPECT_EQ(it.Current()->element, 3);
  }
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.PopHead(), 1);
  EXPECT_EQ(list.PopHead(), 3);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CvList, ChecksReportTheirCondition) {
  CvList<int> bare;
  CvList<int> locked(true);
  EXPECT_NE(failureOf([&] { bare.PopHead(); }).find("Condition (head) failed in file CvList.h("), std::string::npos);
  EXPECT_NE(failureOf([&] { bare.GetHead(); }).find("Condition (head)"), std::string::npos);
  EXPECT_EQ(
      failureOf([&] {
        CvListIterator<int> it(locked, NoLock);
      }).rfind("CvList needs lock and iterator lock type not specified: Condition (!(needLock && lType == NoLock))", 0),
      0u);
  EXPECT_EQ(failureOf([&] {
              CvListIterator<int> it(bare, WriterLock);
            }).rfind("CvList doesn't have lock and iterator lock type specified", 0),
            0u);
  locked.AddTail(1);
  EXPECT_NE(failureOf([&] {
              CvListIterator<int> it(locked, ReaderLock);
              it.Remove();
            }).find("lType != ReaderLock"),
            std::string::npos);
}

// A writer that walks and removes may add to its own list without deadlocking.
TEST(CvList, WriterMayAddWhileItHoldsTheList) {
  CvList<int> list(true);
  list.AddTail(1);
  CvListIterator<int> it(list, WriterLock);
  list.AddTail(2);
  it.Remove();
  it.Unlock();
  EXPECT_EQ(list.PopHead(), 2);
}

TEST(CvArray, GrowsInStepsWhenAnIndexIsTaken) {
  CvArray<int> array(0, 10);
  array.ElementAt(0) = 5;
  EXPECT_EQ(array.GetCapacity(), 10);
  EXPECT_EQ(array.GetSize(), 1);
  array.ElementAt(25) = 7;
  EXPECT_EQ(array.GetCapacity(), 30);
  EXPECT_EQ(array.GetSize(), 26);
  EXPECT_EQ(array.ElementAt(0), 5);
  for (int i = 1; i < 25; ++i) EXPECT_EQ(array.ElementAt(i), 0) << i;
  array.RemoveAll();
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_NE(failureOf([] { CvArray<int> bad(0, 0); }).find("Condition (gb)"), std::string::npos);
}

TEST(CvRWLock, WriterReentersAndExcludesOthersUntilFullyReleased) {
  CvRWLock lock;
  lock.WriteLock();
  lock.WriteLock();
  std::atomic<bool> readerIn{false};
  std::thread reader([&] {
    lock.ReadLock();
    readerIn = true;
    lock.ReadUnlock();
  });
  lock.WriteUnlock();
  // Still held once: the reader cannot be in. (A reader that got in here would have
  // set the flag before the lock's state let it, which the final check would show.)
  EXPECT_FALSE(readerIn.load());
  lock.WriteUnlock();
  reader.join();
  EXPECT_TRUE(readerIn.load());
}

}  // namespace
}  // namespace suite::socket
