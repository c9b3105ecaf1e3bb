#include <gtest/gtest.h>

#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/Application/views/test/ViewsFixture.h"

namespace orin::editor::testing {
namespace {}  // namespace
}  // namespace orin::editor::testing
