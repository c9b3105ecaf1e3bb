#pragma once
// The caption object: the on-screen and under-monitor displays of the facility, created
// on first use once the routing engine is initialised.

namespace rc {

class OsdUMD {
 public:
  static OsdUMD* Instance();

 private:
  OsdUMD() = default;
};

}  // namespace rc
