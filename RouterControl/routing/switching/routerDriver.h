#pragma once
// A router driver: the last stage of a take. It receives a resolved switch list, picks the
// entries it serves, carries them to its router and later reports their status. The routing
// engine knows the drivers only through this base; the drivers layer implements them and the
// start-up registers them with the driver factory. The base also carries a throughput meter
// (switches of the last 60 samples) and the confirm-all switch.

#include <cstdint>

#include "RouterControl/core/records/rcDataList.h"

namespace rc {

class RouterDriver {
 public:
  // The security modes DoSecurity acts on (4 to 7); the others are refused.
  enum DriverSwitchModes : std::uint32_t {
    MODE_0 = 0,
    MODE_1 = 1,
    MODE_2 = 2,
    MODE_3 = 3,
    PROTECT = 4,
    UNPROTECT = 5,
    LOCK = 6,
    UNLOCK = 7,
  };
  static constexpr int kSamples = 60;

  virtual ~RouterDriver() = default;

  // True at most once after a switch: the flag is read and cleared.
  virtual bool IsTooBusyToRefresh();
  // Switches the entries of the list this driver serves.
  virtual void DoSwitch(RCDataList& list) = 0;
  // Re-sends the crosspoint settings a refresh list names.
  virtual void DoRefreshSwitch(RCDataList& list) = 0;
  // How many refresh takes DoRefreshSwitch would load now (a list of more is sent later).
  virtual int RefreshRoom() { return RCDataList::kMaxEntries; }
  // Has the driver's routers refresh themselves (the refresher calls it every period for
  // the serial and LAN drivers); nothing by default.
  virtual void DoRefresh() {}
  // Collects the status of earlier switches and completes the lists that wait for it.
  virtual void GetStatus() = 0;
  virtual void SetConfirmAll() { confirmAll = true; }
  virtual void ResetConfirmAll() { confirmAll = false; }
  // Applies a lock, unlock, protect or unprotect list (modes 4 to 7).
  virtual void DoSecurity(RouterSwitchList& list, DriverSwitchModes mode) = 0;

  bool ConfirmAll() const { return confirmAll; }
  // The threshold of the throughput sum: `count` switches a frame over 60 samples.
  void SetThroughputThreshold(std::int32_t count) { throughputThreshold = count * kSamples; }
  std::int32_t ThroughputThreshold() const { return throughputThreshold; }
  bool ThroughputIsOverThreshold() const { return throughputSum > throughputThreshold; }
  std::int32_t ThroughputSum() const { return throughputSum; }
  // Records one sample: the count of switches of one frame. Every frame: inline, the ring
  // stepped by a compare.
  void CalculateThroughput(std::int32_t count) {
    sampleIndex = sampleIndex + 1 < kSamples ? sampleIndex + 1 : 0;
    throughputSum += count - samples[sampleIndex];
    samples[sampleIndex] = count;
  }

 protected:
  bool confirmAll = false;
  bool recentlySwitched = false;

 private:
  std::int32_t samples[kSamples] = {};
  std::int32_t sampleIndex = 0;
  std::int32_t throughputSum = 0;
  std::int32_t throughputThreshold = 0;
};

// The five driver singletons. The start-up registers how each is made; each is made on its
// first request. A driver that is not registered is null.
class DriverFactory {
 public:
  using Maker = RouterDriver* (*)();
  enum Kind { ORVEL, PEER, LEGACY, SERIAL, LAN, KINDS };

  static void Register(Kind kind, Maker maker);
  static RouterDriver* GetOrvelDriver() { return Get(ORVEL); }
  static RouterDriver* GetPeerDriver() { return Get(PEER); }
  static RouterDriver* GetLegacyDriver() { return Get(LEGACY); }
  static RouterDriver* GetSerialDriver() { return Get(SERIAL); }
  static RouterDriver* GetLanDriver() { return Get(LAN); }
  // Deletes the drivers made so far (a board restarted within one process); the makers stay.
  static void Forget();

 private:
  static RouterDriver* Get(Kind kind);
};

}  // namespace rc
