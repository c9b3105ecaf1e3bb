#pragma once
// One capacity object per registered port type: per-frame counters (built with 0 percent)
// or per-frame limits (a percentage of each type's most). Port classes register themselves
// on first construction and get type ids in that order; a provider builds an entry for a type
// registered after it was built when the entry is first asked for.
//
// Misuse (an index beyond the registered types, a ninth type) aborts the program. Type
// registration is safe from any task; a provider object is guarded by its owner.

#include <array>
#include <atomic>

#include "RouterControl/core/storyboard/portCapacity.h"

namespace rc {

class PortCapacityProvider {
 public:
  static constexpr unsigned MAX_PORTS = 8;
  using Creator = PortCapacity* (*)();

  explicit PortCapacityProvider(unsigned percent);
  ~PortCapacityProvider();
  PortCapacityProvider(const PortCapacityProvider&) = delete;
  PortCapacityProvider& operator=(const PortCapacityProvider&) = delete;

  // Sets every registered type's entry to `percent` of its most; the provider's own
  // percent does not change.
  PortCapacityProvider& operator=(unsigned percent);

  // The entry of type `index`, built at the provider's percent when missing.
  PortCapacity* GetPortCapacity(unsigned index);

  // Registers a port type; returns its type id.
  static unsigned RegisterCreator(Creator routine);
  // Registers `routine` and stores its id in `typeId` unless `typeId` holds one already.
  static void RegisterOnce(std::atomic<int>& typeId, Creator routine);
  // Makes the type of `impact` the focal type for the capacity tests that follow.
  static void FocusPortType(const PortCapacity* impact);
  static unsigned FocalIndex() { return focalIndex; }
  static unsigned PortCount() { return nPorts; }

 private:
  std::array<PortCapacity*, MAX_PORTS> ports{};
  unsigned percent;

  static std::atomic<unsigned> nPorts;
  static std::atomic<unsigned> focalIndex;
  static std::array<Creator, MAX_PORTS> portCreators;
};

}  // namespace rc
