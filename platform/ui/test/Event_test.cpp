#include "platform/ui/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::ui {
namespace {

TEST(EventTest, ListenersMayConnectDisconnectAndReenterDuringARaise) {
  Event<int&> event;
  std::string log;
  int second = 0;
  event.connect([&](int& depth) {
    log += "a" + std::to_string(depth);
    event.disconnect(second);  // the next listener is not called any more
    event.connect([&](int&) { log += "late"; });
    if (depth == 0) {
      int inner = 1;
      event(inner);  // re-entered
    }
  });
  second = event.connect([&](int&) { log += "b"; });
  int depth = 0;
  event(depth);
  EXPECT_EQ(log, "a0a1late");
  log.clear();
  depth = 5;
  event(depth);
  EXPECT_EQ(log, "a5latelate");
}

}  // namespace
}  // namespace platform::ui
