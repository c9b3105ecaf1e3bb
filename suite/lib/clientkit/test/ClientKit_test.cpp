// The client kit: values as late binding converts them, and a member table's checks
// before any member runs.
#include <gtest/gtest.h>

#include "platform/ui/services/HeadlessUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/lib/clientkit/Dispatch.h"

namespace suite::clientkit {
namespace {

std::int32_t codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.code();
  }
  return 0;
}

TEST(Variant, TextArgumentsAsTheirDeclaredTypes) {
  struct Case {
    const char* text;
    VarType type;
    std::optional<std::string> printed;  // nothing: Type mismatch
  };
  const Case cases[] = {
      {"-32768", VarType::Integer, "-32768"},
      {"32767", VarType::Integer, "32767"},
      {"32768", VarType::Integer, std::nullopt},
      {"&HFFFF", VarType::Integer, "-1"},
      {"0x10000", VarType::Integer, std::nullopt},
      {"12x", VarType::Integer, std::nullopt},
      {"", VarType::Integer, std::nullopt},
      {" 7 ", VarType::Long, "7"},
      {"-2147483648", VarType::Long, "-2147483648"},
      {"2147483648", VarType::Long, std::nullopt},
      {"true", VarType::Boolean, "True"},
      {"False", VarType::Boolean, "False"},
      {"5", VarType::Boolean, "True"},
      {"yes", VarType::Boolean, std::nullopt},
      {"1899-12-30", VarType::Date, "1899-12-30 00:00:00"},
      {"2026-12-18 10:30:15", VarType::Date, "2026-12-18 10:30:15"},
      {"2026-02-30", VarType::Date, std::nullopt},
      {"2026-1-5", VarType::Date, std::nullopt},
      {"2.5", VarType::Date, "1900-01-01 12:00:00"},
      {"1,2,-3", VarType::IntegerArray, "1\n2\n-3"},
      {"1,,2", VarType::IntegerArray, std::nullopt},
      {"any text", VarType::String, "any text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.printed) {
      auto v = Variant::parse(c.text, c.type);
      EXPECT_EQ(v.type(), c.type);
      EXPECT_EQ(v.print(), *c.printed);
    } else {
      EXPECT_EQ(codeOf([&] { Variant::parse(c.text, c.type); }), kTypeMismatch);
    }
  }
  // Booleans are -1 and 0 as numbers; an integer widens and narrows within range.
  EXPECT_EQ(Variant::boolean(true).as(VarType::Integer).toInteger(), -1);
  EXPECT_EQ(Variant::boolean(false).as(VarType::Long).toLong(), 0);
  EXPECT_EQ(Variant::long_(-5).as(VarType::Integer).toInteger(), -5);
  EXPECT_EQ(codeOf([] { Variant::long_(40000).as(VarType::Integer); }), kTypeMismatch);
  EXPECT_EQ(codeOf([] { Variant::integers({1}).as(VarType::Long); }), kTypeMismatch);
}

// A control with one property, one method and one event, counting what ran.
class Counter : public Dispatchable {
 public:
  Dispatch dispatch() override {
    return Dispatch({{1, "Value", MemberKind::Get, {}, VarType::Long, [this](auto) { return Variant::long_(value); }},
                     {2,
                      "Add",
                      MemberKind::Method,
                      {{"amount", VarType::Integer}, {"boards", VarType::IntegerArray}},
                      VarType::Empty,
                      [this](std::span<const Variant> a) {
                        value += a[0].toInteger() * static_cast<int>(a[1].toIntegers().size());
                        ++runs;
                        raised(1, {Variant::long_(value)});
                        return Variant();
                      }}},
                    {{1, "Changed", {{"value", VarType::Long}}}});
  }
  std::int32_t value = 0;
  int runs = 0;
};

TEST(Dispatch, RefusesBeforeAnyMemberRuns) {
  Counter counter;
  auto table = counter.dispatch();
  std::vector<std::pair<std::int32_t, std::vector<Variant>>> events;
  counter.raised.connect([&](std::int32_t id, const std::vector<Variant>& args) { events.emplace_back(id, args); });

  struct Case {
    const char* member;
    MemberKind kind;
    std::vector<Variant> args;
    std::int32_t code;
  };
  const Case cases[] = {
      {"Value", MemberKind::Put, {Variant::long_(3)}, kReadOnlyProperty},
      {"1", MemberKind::Put, {Variant::long_(3)}, kReadOnlyProperty},
      {"Nothing", MemberKind::Method, {}, kNoSuchMember},
      {"Add", MemberKind::Method, {Variant::integer(1)}, kTypeMismatch},
      {"Add", MemberKind::Method, {Variant::text("x"), Variant::integers({1})}, kTypeMismatch},
      {"Add", MemberKind::Method, {Variant::integer(1), Variant::text("1")}, kTypeMismatch},
      {"Value", MemberKind::Method, {}, kNoSuchMember},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(codeOf([&] { table.invoke(c.member, c.kind, c.args); }), c.code);
  }
  EXPECT_EQ(counter.runs, 0);
  EXPECT_TRUE(events.empty());

  // By name in any case or by DISPID; a text argument that holds a number converts.
  std::vector<Variant> args{Variant::text("4"), Variant::integers({1, 2})};
  table.invoke("add", MemberKind::Method, args);
  table.invoke("2", MemberKind::Method, args);
  EXPECT_EQ(table.invoke("VALUE", MemberKind::Get, {}).toLong(), 16);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, 1);
  EXPECT_EQ(events[1].second[0].toLong(), 16);
  EXPECT_EQ(table.event(1)->name, "Changed");
}

TEST(ControlHost, DeliversOnTheLoopAndDestroysItsControlsLastFirst) {
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  platform::ui::Form form("Hidden");
  std::vector<std::string> order;
  struct Tracked : Dispatchable {
    Tracked(std::vector<std::string>& order, std::string name) : order_(order), name_(std::move(name)) {}
    ~Tracked() override { order_.push_back(name_); }
    Dispatch dispatch() override { return Dispatch({}, {}); }
    std::vector<std::string>& order_;
    std::string name_;
  };
  {
    ControlHost host(form);
    host.place<Tracked>("First", order, "first");
    host.place<Tracked>("Second", order, "second");
    EXPECT_NE(host.find("second"), nullptr);
    EXPECT_EQ(host.find("third"), nullptr);

    // A notify delivered through the component layer and deferred work wait for the loop.
    platform::com::deliver([&] { order.push_back("delivered"); });
    ControlHost::defer([&] { order.push_back("deferred"); });
    EXPECT_TRUE(order.empty());
    ui.loop().processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"delivered", "deferred"}));
    order.clear();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(platform::com::installedDelivery(), nullptr);
}

}  // namespace
}  // namespace suite::clientkit
