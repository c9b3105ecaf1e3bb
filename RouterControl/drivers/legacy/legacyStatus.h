#pragma once
// The legacy status: the last reported status of the outputs other boards own. Its table
// comes with the legacy link's own issue; until then no output is known.

#include "RouterControl/core/records/routerStatus.h"

namespace rc {

class LegacyStatus {
 public:
  // Fills the entry (level and output set) with the other board's last status; 0, or -1
  // when level or output lies outside the table (for now every one does).
  static int GetStatus(RouterSwitch& /*entry*/, bool /*follow*/) { return -1; }
  // Stores a status entry of another board's output.
  static void SaveStatus(RouterStatus& /*entry*/, bool /*flag*/) {}
};

}  // namespace rc
