#pragma once
// Doubly linked list of the suite. Made with needLock it carries a mutex and a
// CvRWLock: adding takes the reader side and the mutex, so adders run alongside
// iterating readers but not alongside each other; removing takes the writer side.
// Made without a lock it does no locking at all and its owner serialises every use.
// Elements are moved in and out, so a list of owning pointers releases what it still
// holds when it is destroyed.

#include "suite/lib/CorvaneSocket/util/CvCheck.h"
#include "suite/lib/CorvaneSocket/util/CvLock.h"
#include "suite/lib/CorvaneSocket/util/CvRWLock.h"

#include <memory>
#include <mutex>
#include <utility>

namespace suite::socket {

enum CvLockType { ReaderLock = 0, WriterLock = 1, NoLock = 2 };

template <typename T>
class CvList {
 public:
  struct Node {
    T element;
    Node* next = nullptr;
    Node* prev = nullptr;
  };

  explicit CvList(bool needLock = false) {
    if (needLock) {
      lock_ = std::make_unique<std::mutex>();
      rwLock_ = std::make_unique<CvRWLock>();
    }
  }
  ~CvList() {
    CvWriteGuard guard(rwLock_.get());
    while (head_) RemoveHead();
  }
  CvList(const CvList&) = delete;
  CvList& operator=(const CvList&) = delete;

  void AddHead(T element) { Link(new Node{std::move(element)}, true); }
  void AddTail(T element) { Link(new Node{std::move(element)}, false); }

  // The first element, removed from the list. Raises the "head" check on an empty list.
  T PopHead() {
    cvCheck(head_ != nullptr, "head");
    CvWriteGuard guard(rwLock_.get());
    T element = std::move(head_->element);
    UnlinkNode(head_);
    return element;
  }
  void RemoveHead() {
    cvCheck(head_ != nullptr, "head");
    CvWriteGuard guard(rwLock_.get());
    UnlinkNode(head_);
  }
  Node* GetHead() const {
    cvCheck(head_ != nullptr, "head");
    return head_;
  }
  bool IsEmpty() const { return head_ == nullptr; }
  int GetCount() const { return count_; }
  bool HasLock() const { return rwLock_ != nullptr; }

  void Unlink(Node* node) {
    cvCheck(node != nullptr, "nptr");
    CvWriteGuard guard(rwLock_.get());
    UnlinkNode(node);
  }

  CvRWLock* rwLock() const { return rwLock_.get(); }

 private:
  void Link(Node* node, bool atHead) {
    if (rwLock_)
      rwLock_->ReadLock();
    {
      CvLock guard(lock_.get());
      if (atHead) {
        node->next = head_;
        if (head_)
          head_->prev = node;
        head_ = node;
        if (!tail_)
          tail_ = node;
      } else {
        node->prev = tail_;
        if (tail_)
          tail_->next = node;
        tail_ = node;
        if (!head_)
          head_ = node;
      }
      ++count_;
    }
    if (rwLock_)
      rwLock_->ReadUnlock();
  }

  void UnlinkNode(Node* node) {
    if (node->next)
      node->next->prev = node->prev;
    else
      tail_ = node->prev;
    if (node->prev)
      node->prev->next = node->next;
    else
      head_ = node->next;
    delete node;
    --count_;
  }

  std::unique_ptr<std::mutex> lock_;
  std::unique_ptr<CvRWLock> rwLock_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

// Walks a CvList holding the lock side it was made with: ReaderLock for several
// walkers at once, WriterLock when it removes, NoLock for a list made without a lock.
template <typename T>
class CvListIterator {
 public:
  using Node = typename CvList<T>::Node;

  CvListIterator(CvList<T>& list, CvLockType lType) : list_(list), lType_(lType) {
    cvCheck(!(list.HasLock() && lType == NoLock), "!(needLock && lType == NoLock)",
            "CvList needs lock and iterator lock type not specified");
    cvCheck(!(!list.HasLock() && lType != NoLock), "!(!needLock && lType != NoLock)",
            "CvList doesn't have lock and iterator lock type specified");
    if (lType_ == ReaderLock)
      list_.rwLock()->ReadLock();
    if (lType_ == WriterLock)
      list_.rwLock()->WriteLock();
    locked_ = lType_ != NoLock;
    nptr_ = list_.IsEmpty() ? nullptr : list_.GetHead();
  }
  ~CvListIterator() { Unlock(); }
  CvListIterator(const CvListIterator&) = delete;
  CvListIterator& operator=(const CvListIterator&) = delete;

  void Unlock() {
    if (!locked_)
      return;
    locked_ = false;
    if (lType_ == ReaderLock)
      list_.rwLock()->ReadUnlock();
    if (lType_ == WriterLock)
      list_.rwLock()->WriteUnlock();
  }
  bool More() const { return nptr_ != nullptr; }
  Node* Next() {
    cvCheck(nptr_ != nullptr, "nptr");
    Node* node = nptr_;
    nptr_ = nptr_->next;
    return node;
  }
  Node* Current() const {
    cvCheck(nptr_ != nullptr, "nptr");
    return nptr_;
  }
  // Unlinks the current node and moves to its former successor.
  void Remove() {
    cvCheck(nptr_ != nullptr, "nptr");
    cvCheck(lType_ != ReaderLock, "lType != ReaderLock");
    Node* next = nptr_->next;
    list_.Unlink(nptr_);
    nptr_ = next;
  }
  // Moves to the first element equal to `key`; false and no move when there is none.
  bool Find(const T& key) {
    for (Node* n = list_.IsEmpty() ? nullptr : list_.GetHead(); n; n = n->next) {
      if (n->element == key) {
        nptr_ = n;
        return true;
      }
    }
    return false;
  }

 private:
  CvList<T>& list_;
  CvLockType lType_;
  bool locked_ = false;
  Node* nptr_ = nullptr;
};

}  // namespace suite::socket
