#include "suite/lib/links/AsyncLink.h"

namespace suite::links {

kj::Promise<platform::com::LoopInstance> CreateForInterface(std::string clsid, std::uint64_t iid) {
  return platform::com::createOnLoop(kj::mv(clsid), iid);
}

}  // namespace suite::links
