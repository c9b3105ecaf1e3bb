#pragma once
// A subject that keeps its observers in attachment order. The same observer may be
// attached several times and is then called once per attachment.
//
// No lock: attach, detach, notify and change of one subject must not run in two tasks at
// once, and an observer must not attach or detach on the subject from its Update or Action.

#include <list>

#include "RouterControl/core/util/subject.h"

namespace rc {

class ListSubject : public Subject {
 public:
  ListSubject() = default;
  ListSubject(const ListSubject&) = delete;
  ListSubject& operator=(const ListSubject&) = delete;

  // Appends `observer`; 0, or -1 when no room is left for it.
  int Attach(Observer* observer) override;
  // Removes the first attachment of `observer`; 0, or -1 when it is not attached.
  int Detach(Observer* observer) override;
  // Calls every observer's Update with this subject, in attachment order.
  void Notify() override;
  // Calls every observer's Action with this subject, in attachment order.
  void Change();

 private:
  std::list<Observer*> observers_;
};

}  // namespace rc
