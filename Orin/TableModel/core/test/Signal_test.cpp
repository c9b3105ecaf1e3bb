#include "Orin/TableModel/core/document/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orin::model {
namespace {

using Log = std::vector<std::string>;

TEST(SignalTest, SlotThatDestroysItsSignalLetsTheDispatchFinish) {
  auto signal = std::make_unique<Signal<int>>();
  Log seen;
  auto first = signal->Connect([&](int n) {
    seen.push_back("first " + std::to_string(n));
    signal.reset();
  });
  auto second = signal->Connect([&](int n) { seen.push_back("second " + std::to_string(n)); });
  signal->Emit(7);
  EXPECT_EQ(seen, (Log{"first 7", "second 7"}));
  EXPECT_FALSE(second.Connected());
}

TEST(SignalTest, DisconnectAllInsideADispatchStopsItAndKeepsLaterConnections) {
  Signal<> signal;
  Log seen;
  ScopedConnection late;
  auto first = signal.Connect([&] {
    seen.push_back("first");
    signal.DisconnectAll();
    late = signal.Connect([&] { seen.push_back("late"); });
  });
  auto second = signal.Connect([&] { seen.push_back("second"); });
  signal.Emit();
  EXPECT_EQ(seen, (Log{"first"}));
  EXPECT_EQ(signal.ConnectedCount(), 1u);
  signal.Emit();
  EXPECT_EQ(seen, (Log{"first", "late"}));
}

TEST(SignalTest, EntriesOfOneOwnerShareOneAllocationAcrossSignals) {
  struct Both {
    struct Named final : Signal<>::Entry {
      void Call() override { seen->push_back(name); }
      std::string name;
      Log* seen = nullptr;
    };
    Named a, b;
  };
  Signal<> one, two;
  Log seen;
  auto both = std::make_shared<Both>();
  both->a.name = "a";
  both->b.name = "b";
  both->a.seen = both->b.seen = &seen;
  one.Attach(std::shared_ptr<Signal<>::Entry>(both, &both->a));
  two.Attach(std::shared_ptr<Signal<>::Entry>(both, &both->b));
  std::weak_ptr<Both> held = both;
  both.reset();  // the signals keep it
  one.Emit();
  two.Emit();
  EXPECT_EQ(seen, (Log{"a", "b"}));
  held.lock()->a.alive = false;
  one.Emit();
  EXPECT_EQ(seen, (Log{"a", "b"}));
  EXPECT_EQ(one.ConnectedCount(), 0u);
}

}  // namespace
}  // namespace orin::model
