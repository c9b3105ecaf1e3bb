#pragma once
// Which methods a connection's lane (Lane.h) carries: those whose parameters and results hold
// no capability, by the schemas of the interfaces this process made proxies or lists for.
// Safe on any thread.

#include <capnp/common.h>
#include <capnp/schema.h>

#include <cstdint>
#include <optional>

namespace platform::com::detail {

// Whether method `methodId` of interface `interfaceId` takes and gives no capability, by the
// schemas of the interfaces a proxy was made for (knowInterface); false for any other.
// `paramsWords`, when given, gets the words of the method's parameters when they hold no
// pointer (their size is then known beforehand).
bool laneMayCarry(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint>* paramsWords = nullptr);
// Makes the interface (and those it extends) known to laneMayCarry.
void knowInterface(capnp::InterfaceSchema schema);
// The parameters of method `methodId` of interface `interfaceId` (knowInterface) when they hold
// a capability; null otherwise.
kj::Maybe<capnp::StructSchema> capabilityParamsOf(std::uint64_t interfaceId, std::uint16_t methodId);
// Makes the interface known, and tells whether every method of it and of those it extends goes
// by the lane.
bool laneCarriesAll(capnp::InterfaceSchema schema);

}  // namespace platform::com::detail
