// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/SetupServer/CompositeFileComponent.h"

namespace suite::setup {

using common::Check;

kj::Promise<std::string> CompositeFileComponent::InitializeOnLoop() {
  return GetCompositeFile(Outer()).then([this](GotFile got) {
    file_ = std::move(got.use);
    return got.failure;
  });
}

kj::Promise<void> CompositeFileComponent::findList(FindListContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    auto p = context.getParams();
    Check(p.hasListName(), "list_name");
    results.setListLength(-1);
    Check(static_cast<bool>(file_), "compositefile");
    results.setListLength(static_cast<std::int32_t>(file_.get()->FindList(p.getListName().cStr())));
  });
  return kj::READY_NOW;
}

kj::Promise<void> CompositeFileComponent::isCompleteCfg(IsCompleteCfgContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    results.setIsCompleteCfg(0);
    Check(static_cast<bool>(file_), "compositefile");
    results.setIsCompleteCfg(file_.get()->IsCompleteCfg() ? 1 : 0);
  });
  return kj::READY_NOW;
}

kj::Promise<void> CompositeFileComponent::completeCfgCrc(CompleteCfgCrcContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    results.setCompleteCfgCrc(0xFFFF);
    Check(static_cast<bool>(file_), "compositefile");
    results.setCompleteCfgCrc(file_.get()->CompleteCfgCrc());
  });
  return kj::READY_NOW;
}

}  // namespace suite::setup
