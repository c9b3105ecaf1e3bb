#pragma once
// What the legacy task's sources share (legacyTask*.cpp): the message a request's answer or a
// send to another board is built in, and the filing of an actor with the storyboard.

#include <cstdint>
#include <cstring>

#include "RouterControl/drivers/legacy/legacyServer.h"

namespace rc {
class Actor;
}  // namespace rc

namespace rc::legacytask {

using Message = LegacyServer::LegacyServerMessage;

// A message to `destination`, its body cleared.
inline Message* NewMessage(std::uint16_t code1, std::uint16_t code2, std::uint16_t destination) {
  auto* m = new Message;
  std::memset(m->body, 0, sizeof m->body);
  m->length = 0;
  m->code1 = code1;
  m->code2 = code2;
  m->destination = destination;
  return m;
}

// A message to `destination` whose body its maker writes whole up to the length it gives it:
// only those bytes leave (the send, the hooks and the switch log read no further), so the rest
// of the kilobyte is not cleared.
inline Message* NewWrittenMessage(std::uint16_t code1, std::uint16_t code2, std::uint16_t destination) {
  auto* m = new Message;
  m->length = 0;
  m->code1 = code1;
  m->code2 = code2;
  m->destination = destination;
  return m;
}

// Files `actor` with the storyboard, or with the scheduler a test set (LegacyTask::SetScheduler).
std::uint32_t FileActor(Actor* actor);

}  // namespace rc::legacytask
