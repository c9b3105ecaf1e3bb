#include "RouterControl/app/boardMain.h"

#include <gtest/gtest.h>

TEST(RouterControlProgram, Placeholder) { SUCCEED(); }
