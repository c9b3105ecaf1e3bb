#pragma once

#include <string>

#include "platform/db/DbError.h"
#include "platform/registry/RegistryError.h"

namespace platform::registry::detail {

// Runs fn and turns storage failures into RegistryError, so callers catch one type.
template <typename Fn>
auto translateStorageErrors(Fn&& fn) {
  try {
    return fn();
  } catch (const platform::db::DbError& e) {
    throw RegistryError(e.readOnly() ? RegistryError::Code::AccessDenied : RegistryError::Code::Storage,
                        std::string("settings store: ") + e.what());
  }
}

}  // namespace platform::registry::detail
