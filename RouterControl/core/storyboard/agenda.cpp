#include "RouterControl/core/storyboard/agenda.h"

namespace rc {

void Agenda::Reset(VideoFrameTime t) {
  while (actors.Dequeue() != nullptr) {
  }
  executionCost = 0;
  ports = 0u;
  time = t;
}

void Agenda::Place(Actor* actor) {
  executionCost += actor->ExecutionCost();
  *ports.GetPortCapacity(PortCapacityProvider::FocalIndex()) += actor->PortImpact();
  actors.Enqueue(actor);
}

Actor* Agenda::TakeFirst() {
  Actor* actor = actors.Dequeue();
  if (actor != nullptr)
    Uncount(actor);
  return actor;
}

int Agenda::Take(Actor* actor) {
  if (actors.Remove(actor) != 0)
    return -1;
  Uncount(actor);
  return 0;
}

void Agenda::Count(const Actor* actor) {
  executionCost += actor->ExecutionCost();
  *ports.GetPortCapacity(static_cast<unsigned>(actor->PortImpact()->TypeId())) += actor->PortImpact();
}

void Agenda::Uncount(const Actor* actor) {
  executionCost -= actor->ExecutionCost();
  *ports.GetPortCapacity(static_cast<unsigned>(actor->PortImpact()->TypeId())) -= actor->PortImpact();
}

}  // namespace rc
