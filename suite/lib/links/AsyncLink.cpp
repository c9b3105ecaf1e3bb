#include "suite/lib/links/AsyncLink.h"

namespace suite::links {

std::string FailureTextOf(const ServerCheck& check) {
  return common::ConditionText(check.condition, check.message, check.where);
}

void FailWith(const ServerCheck& check) {
  common::Fail(FailureTextOf(check));
}

kj::Promise<platform::com::LoopInstance> CreateForInterface(std::string clsid, std::uint64_t iid) {
  return platform::com::createOnLoop(kj::mv(clsid), iid);
}

}  // namespace suite::links
