#include "platform/com/lane/LaneMethods.h"

#include <capnp/stream.capnp.h>

#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace platform::com::detail {

namespace {

bool typeIsPlain(capnp::Type type, std::set<std::uint64_t>& seen);

bool structIsPlain(capnp::StructSchema schema, std::set<std::uint64_t>& seen) {
  if (!seen.insert(schema.getProto().getId()).second)
    return true;  // met already on this walk: judged where it was first met
  for (auto field : schema.getFields())
    if (!typeIsPlain(field.getType(), seen))
      return false;
  return true;
}

bool typeIsPlain(capnp::Type type, std::set<std::uint64_t>& seen) {
  switch (type.which()) {
    case capnp::schema::Type::INTERFACE:
    case capnp::schema::Type::ANY_POINTER:
      return false;
    case capnp::schema::Type::STRUCT:
      return structIsPlain(type.asStruct(), seen);
    case capnp::schema::Type::LIST:
      return typeIsPlain(type.asList().getElementType(), seen);
    default:
      return true;
  }
}

// What the lane knows of a method.
struct Method {
  bool plain;  // its call may go by the lane
  // The words of its parameters when they hold no pointer (so no more than their struct).
  std::optional<capnp::uint> paramsWords;
};

struct Known {
  std::mutex mutex;
  std::set<std::uint64_t> interfaces;  // guarded by mutex
  // Per interface, per method. Guarded by mutex.
  std::unordered_map<std::uint64_t, std::vector<Method>> methods;
  std::unordered_map<std::uint64_t, capnp::InterfaceSchema> schemas;  // guarded by mutex
};

Known& known() {
  static Known* k = new Known;
  return *k;
}

void add(Known& k, capnp::InterfaceSchema schema) {
  const auto id = schema.getProto().getId();
  if (!k.interfaces.insert(id).second)
    return;
  std::vector<Method> plain;
  for (auto method : schema.getMethods()) {
    std::set<std::uint64_t> seen;
    // A streaming method holds back the calls after it until it is done: not for the lane,
    // which serves its calls as they come.
    const bool streaming = method.getResultType().getProto().getId() == capnp::typeId<capnp::StreamResult>();
    auto params = method.getParamType().getProto().getStruct();
    plain.push_back(
        {!streaming && structIsPlain(method.getParamType(), seen) && structIsPlain(method.getResultType(), seen),
         params.getPointerCount() == 0 ? std::optional<capnp::uint>(params.getDataWordCount()) : std::nullopt});
  }
  k.methods.emplace(id, std::move(plain));
  k.schemas.emplace(id, schema);
  for (auto super : schema.getSuperclasses()) add(k, super);
}

}  // namespace

bool laneMayCarry(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint>* paramsWords) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  auto it = k.methods.find(interfaceId);
  if (it == k.methods.end() || methodId >= it->second.size() || !it->second[methodId].plain)
    return false;
  if (paramsWords)
    *paramsWords = it->second[methodId].paramsWords;
  return true;
}

void knowInterface(capnp::InterfaceSchema schema) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  add(k, schema);
}

kj::Maybe<capnp::StructSchema> capabilityParamsOf(std::uint64_t interfaceId, std::uint16_t methodId) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  auto it = k.schemas.find(interfaceId);
  if (it == k.schemas.end())
    return nullptr;
  auto methods = it->second.getMethods();
  if (methodId >= methods.size())
    return nullptr;
  auto params = methods[methodId].getParamType();
  std::set<std::uint64_t> seen;
  if (structIsPlain(params, seen))
    return nullptr;
  return params;
}

namespace {

// Whether every method of the interface and of those it extends goes by the lane.
bool lanesAll(Known& k, capnp::InterfaceSchema schema) {
  auto it = k.methods.find(schema.getProto().getId());
  if (it == k.methods.end())
    return false;
  for (const auto& method : it->second)
    if (!method.plain)
      return false;
  for (auto super : schema.getSuperclasses())
    if (!lanesAll(k, super))
      return false;
  return true;
}

}  // namespace

bool laneCarriesAll(capnp::InterfaceSchema schema) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  add(k, schema);
  return lanesAll(k, schema);
}

}  // namespace platform::com::detail
