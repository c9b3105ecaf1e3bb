// The router device's queries on the two-router set.
#include <gtest/gtest.h>

#include "RouterControl/protocols/device/test/deviceFixture.h"

namespace rc {
namespace {}  // namespace
}  // namespace rc
