#include "RouterControl/drivers/serial/serialRouterControl.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/serialRouterDriverInt.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::array<SerialRouterControl*, SerialRouterControl::kPorts> SerialRouterControl::serialRouterControl{};

namespace {

bool BoardIsActive() {
  return bsp::kx7000IsActiveBoard();
}

void PutBigEndian(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

std::uint16_t BigEndian(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

}  // namespace

SerialRouterControl::SerialRouterControl(BoundaryInt& boundary, unsigned short port) : boundary(boundary), port(port) {
  if (port < kPorts)
    serialRouterControl[port] = this;
}

SerialRouterControl::~SerialRouterControl() {
  // A port whose control is gone has none until the next controls are built: the driver must
  // never reach a deleted control.
  if (port < kPorts && serialRouterControl[port] == this)
    serialRouterControl[port] = nullptr;
}

SerialRouterControl* SerialRouterControl::ForPort(int port) {
  return port >= 0 && port < kPorts ? serialRouterControl[static_cast<std::size_t>(port)] : nullptr;
}

void SerialRouterControl::ForgetAll() {
  serialRouterControl.fill(nullptr);
}

int SerialRouterControl::AddTake(const RCData& take, SWITCH_MODE mode) {
  if (!BoardIsActive() && mode != STARTUP)
    return 0;
  std::lock_guard lock(mutex);
  if (queue.Count() >= kQueueSize) {
    ++queueFull;
    return -1;
  }
  TakeList& record = store[nextRecord];
  record.physicalLevel = take.GetPhysicalLevel();
  record.physicalInput = take.GetPhysicalInput();
  record.physicalOutput = take.GetPhysicalOutput();
  record.mode = mode;
  nextRecord = static_cast<std::uint16_t>((nextRecord + 1) % kQueueSize);
  queue.Enqueue(&record);
  ++entered;
  if (debug) {
    rtos::logMsg("\nSerialRouterControl::AddTake() l %d i %d o %d m %d", record.physicalLevel, record.physicalInput,
                 record.physicalOutput, record.mode);
  }
  return 0;
}

void SerialRouterControl::BuildMessage(std::uint8_t (&out)[kMessageBytes], std::uint16_t port, const TakeList& record,
                                       bool active) {
  std::memset(out, 0, sizeof out);
  out[0] = kTakeMessage;
  out[1] = static_cast<std::uint8_t>(port);
  out[2] = 0;  // the card reads no word here: always 0
  out[3] = 8;
  out[4] = 12;  // body length, low byte first
  out[5] = 0;
  PutBigEndian(&out[6], record.physicalInput);
  PutBigEndian(&out[8], record.physicalOutput);
  PutBigEndian(&out[10], record.physicalLevel);
  out[12] = static_cast<std::uint8_t>(record.mode);
  out[13] = 0;
  const std::uint32_t mark = active ? 0 : kStandbyMark;
  for (int i = 0; i < 4; ++i) out[14 + i] = static_cast<std::uint8_t>(mark >> (8 * i));
}

void SerialRouterControl::SendRemoteSwitches(SWITCH_MODE mode) {
  std::unique_lock lock(mutex);
  if (queue.Count() == 0)
    return;
  if (queue.Count() > highWater)
    highWater = queue.Count();
  sendsAsked += mode == STARTUP ? queue.Count() : 1;
  // A write may wait for room on the card: it is made without the lock, so that a reply is
  // read meanwhile. One thread sends at a time, in queue order; a caller that finds another
  // one sending leaves its send to it.
  if (sending)
    return;
  sending = true;
  const bool active = BoardIsActive();
  while (sendsAsked > 0) {
    TakeList* record = queue.Dequeue();
    if (record == nullptr)
      break;
    --sendsAsked;
    ++extracted;
    BuildMessage(message, port, *record, active);
    if (debug) {
      rtos::logMsg("\nSerialRouterControl::SendRemoteSwitches() sw l %d i %d o %d, m 0x%x,sm 0x%x",
                   record->physicalLevel, record->physicalInput, record->physicalOutput, record->mode, mode);
    }
    lock.unlock();
    boundary.SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(message));
    lock.lock();
    ++sent;
  }
  sendsAsked = 0;
  sending = false;
}

void SerialRouterControl::ParseMessage(BoundaryInt& /*boundary*/, const BoundaryInt::BoundaryMessage& reply) {
  SerialRouterDriverInt::TakeList status;
  {
    std::lock_guard lock(mutex);
    if (reply.length < kReplyBodyBytes) {
      // A reply without all of its fields is not read: counted, and it lets nothing leave.
      ++shortReplies;
      if (debug)
        rtos::logMsg("\nSerialRouterControl::ParseMessage() short reply, %d bytes", reply.length);
      return;
    }
    const std::uint8_t* body = reply.body;
    status.physicalInput = BigEndian(&body[0]);
    status.physicalOutput = BigEndian(&body[2]);
    status.physicalLevel = BigEndian(&body[4]);
    status.status = BigEndian(&body[6]);
    if (debug) {
      rtos::logMsg("\nSerialRouterControl::ParseMessage()l %d i %d o %d con 0x%x", status.physicalLevel,
                   status.physicalInput, status.physicalOutput, status.status);
    }
  }
  // Outside the queue's lock: the driver may queue takes on this port while it handles the status.
  SerialRouterDriverInt::Instance()->UpdateStatus(status);
  SendRemoteSwitches(TAKE);
}

int SerialRouterControl::Show() {
  rtos::shellPrintf(
      "\nSerialRouterControl ------------------------------\nPort No = %d\nNumber in queue = %d\nNumber of messages "
      "entered %d\nNumber of message extracted %d\nNumber sent %d\nNumber of times queue full %d\nHigh Water mark %d\n",
      port, queue.Count(), entered, extracted, sent, queueFull, highWater);
  rtos::shellPrintf("Number of short replies dropped %d\n", shortReplies);
  return 0;
}

namespace {

int serialControlShow(int port) {
  SerialRouterControl* control = SerialRouterControl::ForPort(port);
  return control != nullptr ? control->Show() : -1;
}

int serialControlDebugOn(int port) {
  SerialRouterControl* control = SerialRouterControl::ForPort(port);
  if (control == nullptr)
    return -1;
  control->DebugOn();
  return 0;
}

int serialControlDebugOff(int port) {
  SerialRouterControl* control = SerialRouterControl::ForPort(port);
  if (control == nullptr)
    return -1;
  control->DebugOff();
  return 0;
}

}  // namespace

void SerialRouterControl::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("serialControlShow", "serialControlShow port: the serial router control of port 0-15",
                    &serialControlShow);
  shell.addFunction("serialControlDebugOn", "serialControlDebugOn port: trace the control of port 0-15",
                    &serialControlDebugOn);
  shell.addFunction("serialControlDebugOff", "serialControlDebugOff port: stop tracing the control of port 0-15",
                    &serialControlDebugOff);
}

}  // namespace rc
