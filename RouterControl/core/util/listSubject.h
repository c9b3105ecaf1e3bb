#pragma once
// A subject that keeps its observers in attachment order. The same observer may be
// attached several times and is then called once per attachment.
//
// The tasks that start together attach to the same configuration images at once: attach
// and detach are locked against each other. A notification walks the observers unlocked (an
// observer may attach or detach from its Update or Action), so it must not run while another
// task attaches or detaches on the same subject.

#include <list>
#include <mutex>

#include "RouterControl/core/util/subject.h"
#include "RouterControl/host/kernel/mutex.h"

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
  rtos::Mutex mutex_;
  std::list<Observer*> observers_;
};

}  // namespace rc
