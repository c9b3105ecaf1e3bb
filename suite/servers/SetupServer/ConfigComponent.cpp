#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

OuterLink::OuterLink(common::CUnknown* outer) : outer_(outer) {
  if (auto* o = dynamic_cast<OuterObject*>(outer))
    ref_ = std::make_unique<capnp::Capability::Client>(o->KeepAlive());
}

OuterLink::~OuterLink() = default;

}  // namespace suite::setup
