// Lock, unlock, forced unlock, protect and unprotect on the status table.

#include <algorithm>

#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"
#include "RouterControl/routing/switching/routerDriver.h"
#include "RouterControl/routing/switching/switchProcessor.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

namespace {

using Message = LegacyTaskInt::TakeListMessage;

// The forwarding buffer: every security operation runs under the rendezvous, one at a time.
Message takeListMessage;

constexpr std::uint8_t kPrivileged = 90;

struct Rule {
  std::uint16_t kind;
  RouterDriver::DriverSwitchModes mode;
  bool callDrivers;
};

}  // namespace

void Status::Lock(RouterSwitchList& list) {
  Secure(list, Security::LOCK);
}
void Status::UnLock(RouterSwitchList& list) {
  Secure(list, Security::UNLOCK);
}
void Status::LockBreaker(RouterSwitchList& list) {
  Secure(list, Security::LOCK_BREAKER);
}
void Status::Protect(RouterSwitchList& list) {
  Secure(list, Security::PROTECT);
}
void Status::UnProtect(RouterSwitchList& list) {
  Secure(list, Security::UNPROTECT);
}

void Status::Secure(RouterSwitchList& switches, Security operation) {
  auto& list = static_cast<RCDataList&>(switches);
  static const Rule rules[] = {
      {LegacyTaskInt::LOCK, RouterDriver::LOCK, true},           {LegacyTaskInt::UNLOCK, RouterDriver::UNLOCK, true},
      {LegacyTaskInt::FORCED_UNLOCK, RouterDriver::LOCK, false}, {LegacyTaskInt::PROTECT, RouterDriver::PROTECT, true},
      {LegacyTaskInt::UNPROTECT, RouterDriver::UNPROTECT, true},
  };
  const Rule& rule = rules[static_cast<int>(operation)];
  Message& message = takeListMessage;
  message.count = 0;
  // The legacy link reads the second word as the requesting panel.
  message.cpid = list.cpid;
  if (operation == Security::LOCK)
    SwitchProcessor::Instance()->ResolveLock(list);
  if (operation == Security::UNLOCK)
    SwitchProcessor::Instance()->ResolveUnLock(list);
  if (routerImage != nullptr)
    SwitchTranslator(*routerImage).TranslateLogicalSecurityList(list);

  const bool privileged = list.password >= kPrivileged;
  const bool panelHere = cpSpecImage != nullptr && cpSpecImage->CpOnBoard(list.cpid, ConfigData::CURRENT_IMAGE);
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    RCData& record = list.rcData[i];
    const std::uint16_t response = record.GetResponse();
    if (response != E_OK) {
      const bool forwarded =
          (operation == Security::LOCK || operation == Security::UNLOCK) ? response == E_NOT_FOR_ME : true;
      if (forwarded && panelHere && message.count < Message::kMaxEntries) {
        message.entries[message.count++] = {record.GetLevel(), record.GetInput(), record.GetOutput(),
                                            list.cpid,         rule.kind,         record.GetPassword()};
      }
      continue;
    }
    PhysicalStatusStruct* entry = GetStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
    if (entry == nullptr)
      continue;
    record.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
    if (routerImage != nullptr && SwitchTranslator(*routerImage).TranslatePhysicalStatus(record) != 0 &&
        (statusObjDebug & STATUS_TRACE_TRANSLATE) != 0) {
      static const char* const kNames[] = {"Lock", "UnLock", "LockBreaker", "Protect", "UnProtect"};
      rtos::logMsg("\nDid not translate physical status for %s list index:%d, PLVL:%d POut:%d Pin:%d ",
                   kNames[static_cast<int>(operation)], i, record.GetPhysicalLevel(), record.GetPhysicalOutput(),
                   record.GetPhysicalInput());
    }
    record.SetInput(entry->logicalInput);

    const bool other = entry->cpid != list.cpid;
    const bool locked = (entry->status & LOCK) != 0;
    const bool protectedOutput = (entry->status & PROT) != 0;
    std::uint16_t refusal = E_OK;
    switch (operation) {
      case Security::LOCK:
        if (locked && other) {
          refusal = E_LOCKED;
        } else if (protectedOutput && other) {
          refusal = E_PROTECTED;
        }
        break;
      case Security::UNLOCK:
        if (!privileged && (locked || protectedOutput) && other)
          refusal = E_LOCKED;
        break;
      case Security::LOCK_BREAKER:
        if (!privileged && locked && other) {
          refusal = E_LOCKED;
        } else if (!privileged && protectedOutput && !locked && other) {
          refusal = E_PROTECTED;
        }
        break;
      case Security::PROTECT:
        if (locked) {
          refusal = E_LOCKED;
        } else if (protectedOutput && other) {
          refusal = E_PROTECTED;
        }
        break;
      case Security::UNPROTECT:
        if (locked) {
          refusal = E_LOCKED;
        } else if (!privileged && list.password <= entry->password && other && protectedOutput) {
          refusal = E_PROTECTED;
        }
        break;
    }
    if ((statusObjDebug & STATUS_TRACE_LOCK) != 0 && (operation == Security::LOCK || operation == Security::UNLOCK))
      rtos::logMsg("Status::%s plvl %d pout %d cpid %d: %s\n", operation == Security::LOCK ? "Lock" : "UnLock",
                   record.GetPhysicalLevel(), record.GetPhysicalOutput(), list.cpid,
                   refusal == E_OK ? "granted" : "refused");
    if (refusal != E_OK) {
      entry->response = refusal;
      record.SetResponseCpid(entry->cpid);
      record.SetResponse(refusal);
      list.ErrorResponse();
    } else {
      std::uint16_t s = entry->status;
      switch (operation) {
        case Security::LOCK:
          s = static_cast<std::uint16_t>((s | LOCK | SECURITY | VIRTUAL) & ~PROT);
          entry->password = 0;
          break;
        case Security::UNLOCK:
          s = static_cast<std::uint16_t>((s & ~LOCK) | SECURITY | VIRTUAL);
          entry->password = 0;
          break;
        case Security::LOCK_BREAKER:
          s = static_cast<std::uint16_t>((s & ~(LOCK | PROT)) | SECURITY | VIRTUAL);
          entry->password = 0;
          break;
        case Security::PROTECT:
          s = static_cast<std::uint16_t>(((s | PROT) & ~VIRTUAL) | SECURITY);
          entry->password = list.password;
          break;
        case Security::UNPROTECT:
          s = static_cast<std::uint16_t>((s & ~(PROT | VIRTUAL)) | SECURITY);
          entry->password = 0;
          break;
      }
      entry->status = s;
      entry->response = 0;
      entry->cpid = list.cpid;
      record.SetResponseCpid(list.cpid);
      record.SetResponse(E_OK);
    }
    record.SetStatus(entry->status);
  }
  // Every change made here is kept before anything is answered or sent on, as a take is: on the
  // disk with the table's stamp, and on the partner, whether or not the output carries a take.
  // A change whose record failed (the board gave the frame up) sends nothing on.
  KeptChange change(list.activeGeneration);
  for (int i = 0; i < count; ++i) {
    if (list.rcData[i].GetResponse() == E_OK)
      (void)change.Add(*this, list.rcData[i]);
  }
  if (!change.Keep(true))
    return;
  if (message.count > 0) {
    if (LegacyTaskInt* legacy = LegacyTaskInt::Instance())
      legacy->SendLegacyLocks(message);
  }
  if (rule.callDrivers) {
    for (RouterDriver* driver : {DriverFactory::GetSerialDriver(), DriverFactory::GetLanDriver()}) {
      if (driver != nullptr)
        driver->DoSecurity(list, rule.mode);
    }
  }
}

}  // namespace rc
