#pragma once
// The switch processor: turns take, lock and protect requests into switch lists.

namespace rc {

class SwitchProcessor {
 public:
  // Prepares the processor for the engaged system; 0 on success.
  static int Initialize();
};

}  // namespace rc
