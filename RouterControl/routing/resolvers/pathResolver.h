#pragma once
// The base of the resolvers the switch processor runs over every switch list, and the owner
// of two shared steps: translating a logical list into physical terms through the set's
// routing image, and reserving switches against locked and protected outputs.

#include <cstdint>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"

namespace rc {

class RouterControlImage;
class Status;

class PathResolver {
 public:
  PathResolver();
  virtual ~PathResolver() = default;

  // Adds, refuses or completes switches of a logical list; non-zero fails the whole list.
  [[nodiscard]] virtual int GetMoreSwitches(RouterSwitchList& list) = 0;
  // The same for a list already in physical terms.
  [[nodiscard]] virtual int ResolvePhysicalSwitches(RouterSwitchList& list) = 0;
  // Let the resolver add the records that follow from a lock or unlock request.
  virtual void ResolveLock(RouterSwitchList&) {}
  virtual void ResolveUnLock(RouterSwitchList&) {}
  virtual void Reset() {}
  virtual void Show() {}

  // Every entry gets its physical level, input and output, or a response code.
  static void TranslateLogicalSwitchList(RouterSwitchList& list);
  // Locked outputs answer E_LOCKED (whoever asks), protected ones E_PROTECTED (unless the
  // protecting panel asks), both with the holder's panel; entries from `first` on.
  static void ReserveSwitches(RouterSwitchList& list, std::int32_t first);
  // The one rule of locks and protects, for an output whose status word and holding panel
  // are given and a take of panel `asker`: E_LOCKED when the output is locked, E_PROTECTED
  // when it is protected by another panel, E_OK otherwise. The reservation applies it at the
  // frame; a router device applies it to the status it reads when the request comes.
  [[nodiscard]] static RCResponse SecurityRefusal(std::uint16_t status, std::uint16_t holder, std::uint16_t asker);

 protected:
  // The reservation; with `report` a refusal also raises event 12 (locked) or 13 (protected).
  static void Reserve(RouterSwitchList& list, std::int32_t first, bool report);

 private:
  // What Reserve does.
  static void ReserveEntries(RouterSwitchList& list, std::int32_t first, bool report);

 protected:
  static Status* status;
  static RouterControlImage* routerImage;
};

}  // namespace rc
