#pragma once
// A switch list: up to 200 switch records built in place with the list, the number in
// use and the requesting control panel with its password level. A list built outside
// the pool has index -1.

#include <cstdint>

#include "RouterControl/core/records/rcData.h"

namespace rc {

class RCDataList {
 public:
  static constexpr int kMaxEntries = 200;

  explicit RCDataList(std::int32_t listIndex = -1) : index(listIndex) {}
  RCDataList(const RCDataList&) = delete;
  RCDataList& operator=(const RCDataList&) = delete;
  virtual ~RCDataList() = default;

  std::int32_t GetIndex() const { return index; }

  RouterSwitch* routerSwitch = &rcData[0];
  std::int32_t listCount = 0;
  std::uint16_t cpid = 0;
  std::uint8_t password = 0;
  std::int32_t index;
  RouterStatus* routerStatus = &rcData[0];
  RCData rcData[kMaxEntries];
};

}  // namespace rc
