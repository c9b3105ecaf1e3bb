#pragma once
// An object told of a subject's changes in two phases: `Update` when the subject has new
// contents, `Action` when every observer has seen them and may act on them.

namespace rc {

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Update(void* subject) = 0;
  virtual void Action(void* /*subject*/) {}
};

}  // namespace rc
