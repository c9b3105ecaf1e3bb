#include "RouterControl/routing/resolvers/virtualInputManager.h"

#include <algorithm>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {
rtos::Mutex managerMutex;
VirtualInputManager* theManager = nullptr;
}  // namespace

VirtualInputManager* VirtualInputManager::Instance() {
  std::lock_guard lock(managerMutex);
  if (theManager == nullptr)
    theManager = new VirtualInputManager;
  return theManager;
}

void VirtualInputManager::Forget() {
  std::lock_guard lock(managerMutex);
  delete theManager;
  theManager = nullptr;
}

VirtualInputManager::VirtualInputManager() : slaveArray(kSlots, std::vector<SlaveRecord>(kMaxMasters)) {}

VirtualInputManager::SlaveRecord* VirtualInputManager::Find(std::uint16_t level, std::uint16_t output) {
  if (level >= RouterControlBase::kLevelNumbers || output >= kMaxMasters)
    return nullptr;
  const std::uint16_t slot = RouterControlBase::LevelTranslate(level);
  return slot < kSlots ? &slaveArray[slot][output] : nullptr;
}

const VirtualInputManager::SlaveRecord* VirtualInputManager::Find(std::uint16_t level, std::uint16_t output) const {
  return const_cast<VirtualInputManager*>(this)->Find(level, output);
}

int VirtualInputManager::SlaveOutput(std::uint16_t level, std::uint16_t master, std::uint16_t slave) {
  SlaveRecord* m = Find(level, master);
  SlaveRecord* s = Find(level, slave);
  if (m == nullptr || s == nullptr || m->count >= kMaxSlaves || slave == master)
    return -1;
  // The master's chain must not lead back to the slave: the chain would never end.
  std::uint16_t up = master;
  for (int step = 0; step < kMaxMasters; ++step) {
    const SlaveRecord* r = Find(level, up);
    if (r == nullptr || r->master == kNone)
      break;
    up = r->master;
    if (up == slave)
      return -1;
  }
  if (s->master != kNone)
    (void)UnslaveOutput(level, slave);  // it has a master, so this cannot fail
  m->slave[m->count++] = slave;
  s->master = master;
  return 0;
}

int VirtualInputManager::UnslaveOutput(std::uint16_t level, std::uint16_t slave) {
  SlaveRecord* s = Find(level, slave);
  if (s == nullptr || s->master == kNone)
    return -1;
  SlaveRecord* m = Find(level, s->master);
  s->master = kNone;
  if (m == nullptr || m->count == 0)
    return 0;
  auto end = m->slave.begin() + m->count;
  auto found = std::find(m->slave.begin(), end, slave);
  if (found != end) {
    std::move(found + 1, end, found);
    --m->count;
  }
  return 0;
}

std::uint16_t VirtualInputManager::GetMaster(std::uint16_t level, std::uint16_t output) const {
  const SlaveRecord* r = Find(level, output);
  return r == nullptr || r->master == kNone ? output : r->master;
}

std::uint16_t VirtualInputManager::GetTopMaster(std::uint16_t level, std::uint16_t output) const {
  for (int step = 0; step < kMaxMasters; ++step) {
    const SlaveRecord* r = Find(level, output);
    if (r == nullptr || r->master == kNone)
      return output;
    output = r->master;
  }
  return output;  // a closed chain: ended by its length
}

bool VirtualInputManager::OutputIsMaster(std::uint16_t level, std::uint16_t output) const {
  const SlaveRecord* r = Find(level, output);
  return r != nullptr && r->count != 0;
}

bool VirtualInputManager::OutputIsSlaved(std::uint16_t level, std::uint16_t output) const {
  const SlaveRecord* r = Find(level, output);
  return r != nullptr && r->master != kNone;
}

const VirtualInputManager::SlaveRecord* VirtualInputManager::GetSlaveArray(std::uint16_t level,
                                                                           std::uint16_t output) const {
  return Find(level, output);
}

bool VirtualInputManager::CheckIntegrity(bool verbose) {
  int printed = 0, errors = 0;
  bool corrupt = false;
  const auto say = [&](bool error, const char* format, auto... values) {
    if (error) {
      corrupt = true;
      ++errors;
    }
    if (verbose && printed < 10) {
      ++printed;
      rtos::shellPrintf(format, values...);
    }
  };
  Status* status = StatusFactory::GetStatus();
  for (int slot = 0; slot < kSlots; ++slot) {
    for (int output = 0; output < kMaxMasters; ++output) {
      const SlaveRecord& r = slaveArray[slot][output];
      if (r.master != kNone) {
        if (r.master > kMaxMasters) {
          say(true, "slaveArray[%d][%d].master = %d > %d (the max)\n", slot, output, r.master, kMaxMasters);
        } else {
          const SlaveRecord& m = slaveArray[slot][r.master];
          const int n = std::min<int>(m.count, kMaxSlaves);
          if (std::find(m.slave.begin(), m.slave.begin() + n, output) == m.slave.begin() + n)
            say(false, "slaveArray[%d][%d].master = %d, not found in master's list\n", slot, output, r.master);
          const Status::PhysicalStatusStruct* entry =
              status == nullptr ? nullptr
                                : status->GetStatus(RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot)),
                                                    static_cast<std::uint16_t>(output));
          if (entry != nullptr && entry->virtualInput != r.master)
            say(true, "status[%d][%d].virtualInput = %d, doesn't match slaveArray[%d][%d].master (%d)\n", slot, output,
                entry->virtualInput, slot, output, r.master);
        }
      }
      if (r.count > kMaxSlaves)
        say(true, "slaveArray[%d][%d].count = %d > %d (the max)\n", slot, output, r.count, kMaxSlaves);
      for (int i = 0; i < std::min<int>(r.count, kMaxSlaves); ++i) {
        if (r.slave[i] > kMaxMasters) {
          say(true, "slaveArray[%d][%d].slave[%d] = %d > %d (the max)\n", slot, output, i, r.slave[i], kMaxMasters);
        } else if (r.slave[i] >= kMaxMasters || slaveArray[slot][r.slave[i]].master != output) {
          say(true, "slaveArray[%d][%d].slave[%d] = %d, slave doesn't recognize its master\n", slot, output, i,
              r.slave[i]);
        }
      }
    }
  }
  if (verbose)
    rtos::shellPrintf("Virtual input tables are %s, %d errors found\n", corrupt ? "Corrupted" : "OK", errors);
  return corrupt;
}

int VirtualInputManager::Show(int mode) {
  rtos::shellPrintf("-- VirtualInputManager -------------------\n");
  rtos::shellPrintf("%ld bytes used for virtual input tables\n",
                    static_cast<long>(kMaxSlaves) * kMaxMasters * 2 + 24L * 8192 * 8 + 96);
  rtos::shellPrintf("%d Masters max, %d Slaves max\n", kMaxMasters, kMaxSlaves);
  const bool corrupt = CheckIntegrity(true);
  if (mode == 1)
    rtos::shellPrintf(" level output master\n====== ====== ======\n");
  else if (mode != 0)
    rtos::shellPrintf(" level output master slaves\n====== ====== ====== ======\n");
  for (int slot = 0; mode != 0 && slot < std::min<int>(RouterControlBase::NumberOfLevels(), kSlots); ++slot) {
    const int level = RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot));
    for (int output = 0; output < kMaxMasters; ++output) {
      const SlaveRecord& r = slaveArray[slot][output];
      if (mode == 1) {
        if (r.master != kNone)
          rtos::shellPrintf("%6d %6d %6d\n", level, output, r.master);
      } else if (r.count != 0) {
        if (r.master == kNone)
          rtos::shellPrintf("%6d %6d        %d", level, output, r.slave[0]);
        else
          rtos::shellPrintf("%6d %6d %6d %d", level, output, r.master, r.slave[0]);
        for (int i = 1; i < std::min<int>(r.count, kMaxSlaves); ++i) rtos::shellPrintf(", %d", r.slave[i]);
        rtos::shellPrintf("\n");
      }
    }
  }
  return corrupt ? -1 : 0;
}

int virtualInputShowSlave() {
  return VirtualInputManager::Instance()->Show(1);
}

int virtualInputShowMaster() {
  return VirtualInputManager::Instance()->Show(2);
}

void virtualInputCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("virtualInputShowSlave", "the slaved outputs of virtual inputs", &virtualInputShowSlave);
  shell.addFunction("virtualInputShowMaster", "the masters of virtual inputs and their slaves", &virtualInputShowMaster);
}

}  // namespace rc
