#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"

#include <string>

#include "suite/clients/controls/matrixcontrol/RequestChecks.h"
#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"
#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"
#include "suite/lib/requests/SwitcherDescriptionRequests.h"
#include "suite/lib/requests/SwitcherInputRequests.h"
#include "suite/lib/requests/SwitcherOutputRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

namespace {

constexpr std::size_t kMaxSecurityEntries = 20;

template <typename Builder>
void put(Builder list, std::span<const std::int16_t> values, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) list.set(static_cast<unsigned>(i), static_cast<std::uint16_t>(values[i]));
}

auto none = [](auto&) {};

}  // namespace

MatrixControlCtl::MatrixControlCtl()
    : server_(kServerProgId, "MatrixControlServer"),
      levels_("Corvane.Switcher.Description.Table", "Switcher Description Table"),
      inputs_("Corvane.Switcher.Input.Table", "Switcher Input Table"),
      outputs_("Corvane.Switcher.Output.Table", "Switcher Output Table") {}

const MatrixControlCtl::Ranges& MatrixControlCtl::ranges() {
  if (!ranges_) {
    Ranges r;
    levels_.call(
        "Could not get the number of levels.",
        [](auto& c) { return requests::SwitcherDescriptionRequests::TotalLevels(c); },
        [&](auto& a) { r.levels = a.getLevelCnt(); });
    inputs_.call(
        "Could not get the number of inputs.", [](auto& c) { return requests::SwitcherInputRequests::NumInputs(c); },
        [&](auto& a) { r.inputs = a.getNumIn(); });
    outputs_.call(
        "Could not get the number of outputs.", [](auto& c) { return requests::SwitcherOutputRequests::NumOutputs(c); },
        [&](auto& a) { r.outputs = a.getNumOut(); });
    ranges_ = r;
  }
  return *ranges_;
}

MatrixControlCtl::~MatrixControlCtl() = default;

void MatrixControlCtl::checkNumbers(std::size_t n, std::span<const std::int16_t> levels,
                                    std::span<const std::int16_t> inputs, std::span<const std::int16_t> outputs) {
  const Ranges& r = ranges();
  for (std::size_t i = 0; i < n; ++i) {
    CheckNumber("Level", levels[i], r.levels);
    if (!inputs.empty())
      CheckNumber("Input", inputs[i], r.inputs);
    CheckNumber("Output", outputs[i], r.outputs);
  }
}

std::int16_t MatrixControlCtl::GetRestoreGuard() {
  std::int16_t value = 0;
  server_.call(
      "Could not read the router control's value.", [](auto& c) { return c.getPropertyRequest(); },
      [&](auto& r) { value = r.getValue(); });
  return value;
}

void MatrixControlCtl::SetRestoreGuard(std::int16_t value) {
  server_.call(
      "Could not set the router control's value.",
      [&](auto& c) {
        auto r = c.putPropertyRequest();
        r.setValue(value);
        return r;
      },
      none);
}

void MatrixControlCtl::Take(std::int16_t count, std::span<const std::int16_t> levels,
                            std::span<const std::int16_t> inputs, std::span<const std::int16_t> outputs) {
  TakeWithModes(count, levels, inputs, outputs, {}, {});
}

void MatrixControlCtl::TakeWithModes(std::int16_t count, std::span<const std::int16_t> levels,
                                     std::span<const std::int16_t> inputs, std::span<const std::int16_t> outputs,
                                     std::span<const std::int16_t> modes, std::span<const std::int16_t> unused) {
  const bool withModes = !modes.empty() || !unused.empty();
  const std::size_t n =
      CheckCount(count, suite::socket::LogicalSwitch::kMaxEntries, "Too many switches in LogicalSwitch::LogicalSwitch");
  CheckArrays(n, withModes
                     ? std::initializer_list<std::span<const std::int16_t>>{levels, inputs, outputs, modes, unused}
                     : std::initializer_list<std::span<const std::int16_t>>{levels, inputs, outputs});
  checkNumbers(n, levels, inputs, outputs);
  server_.call(
      "Failed to send a switch request.",
      [&](auto& c) {
        auto r = c.switchListRequest();
        put(r.initLevels(static_cast<unsigned>(n)), levels, n);
        put(r.initInputs(static_cast<unsigned>(n)), inputs, n);
        put(r.initOutputs(static_cast<unsigned>(n)), outputs, n);
        if (withModes)
          put(r.initModes(static_cast<unsigned>(n)), modes, n);
        r.setPanel(panel_);
        return r;
      },
      none);
}

void MatrixControlCtl::PhysicalTake(std::int16_t count, std::int16_t level, std::int16_t input, std::int16_t output) {
  CheckCount(count, 1, "A physical take has one entry.");
  CheckNumber("Level", level, ranges().levels);
  std::int32_t physicalInputs = 0, physicalOutputs = 0;
  levels_.call(
      "Could not get the number of the level's inputs.",
      [&](auto& c) {
        auto r = c.getNumInputsRequest();
        r.setLevel(level);
        return r;
      },
      [&](auto& a) { physicalInputs = a.getNumIn(); });
  levels_.call(
      "Could not get the number of the level's outputs.",
      [&](auto& c) {
        auto r = c.getNumOutputsRequest();
        r.setLevel(level);
        return r;
      },
      [&](auto& a) { physicalOutputs = a.getNumOut(); });
  CheckNumber("Physical input", input, physicalInputs);
  CheckNumber("Physical output", output, physicalOutputs);
  server_.call(
      "Failed to send a physical switch request.",
      [&](auto& c) {
        auto r = c.physicalSwitchRequest();
        r.initLevels(1).set(0, static_cast<std::uint16_t>(level));
        r.initInputs(1).set(0, static_cast<std::uint16_t>(input));
        r.initOutputs(1).set(0, static_cast<std::uint16_t>(output));
        return r;
      },
      none);
}

void MatrixControlCtl::Security(std::int16_t count, std::span<const std::int16_t> codes,
                                std::span<const std::int16_t> levels, std::span<const std::int16_t> outputs) {
  const std::size_t n = CheckCount(count, kMaxSecurityEntries, "A security request has at most 20 entries.");
  CheckArrays(n, {codes, levels, outputs});
  for (std::size_t i = 0; i < n; ++i)
    CheckCode(codes[i], {suite::socket::LockProtectRequest::kLock, suite::socket::LockProtectRequest::kUnlock,
                         suite::socket::LockProtectRequest::kProtect, suite::socket::LockProtectRequest::kUnprotect,
                         suite::socket::LockProtectRequest::kLockBreaker});
  checkNumbers(n, levels, {}, outputs);
  server_.call(
      "Failed to send a security request.",
      [&](auto& c) {
        auto r = c.securityRequestsRequest();
        put(r.initCodes(static_cast<unsigned>(n)), codes, n);
        put(r.initLevels(static_cast<unsigned>(n)), levels, n);
        put(r.initOutputs(static_cast<unsigned>(n)), outputs, n);
        return r;
      },
      none);
}

void MatrixControlCtl::Restore(std::int16_t count, std::span<const std::int16_t> levels,
                               std::span<const std::int16_t> inputs, std::span<const std::int16_t> outputs,
                               std::span<const std::int16_t> codes, std::span<const std::int16_t> panels,
                               std::int16_t /*constant*/) {
  const std::size_t n = CheckCount(count, suite::socket::LogicalSwitch::kMaxEntries,
                                   "Too many switches in LogicalSwitch2::LogicalSwitch2");
  CheckArrays(n, {levels, inputs, outputs, codes, panels});
  for (std::size_t i = 0; i < n; ++i) CheckCode(codes[i], {0, 1, 3});
  checkNumbers(n, levels, inputs, outputs);
  server_.call(
      "Failed to send a restore request.",
      [&](auto& c) {
        auto r = c.restoreListRequest();
        put(r.initLevels(static_cast<unsigned>(n)), levels, n);
        put(r.initInputs(static_cast<unsigned>(n)), inputs, n);
        put(r.initOutputs(static_cast<unsigned>(n)), outputs, n);
        put(r.initCodes(static_cast<unsigned>(n)), codes, n);
        put(r.initPanels(static_cast<unsigned>(n)), panels, n);
        return r;
      },
      none);
}

clientkit::Dispatch MatrixControlCtl::dispatch() {
  using clientkit::MemberKind;
  using clientkit::noResult;
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  const auto array = VarType::IntegerArray;
  return clientkit::Dispatch(
      {
          {1,
           "RestoreGuard",
           MemberKind::Get,
           {},
           integer,
           [this](Args) { return Variant::integer(GetRestoreGuard()); }},
          {1, "RestoreGuard", MemberKind::Put, {{"newValue", integer}}, VarType::Empty, noResult([this](Args a) {
             SetRestoreGuard(a[0].toInteger());
           })},
          {2,
           "Take",
           MemberKind::Method,
           {{"count", integer}, {"levels", array}, {"inputs", array}, {"outputs", array}},
           VarType::Empty,
           noResult(
               [this](Args a) { Take(a[0].toInteger(), a[1].toIntegers(), a[2].toIntegers(), a[3].toIntegers()); })},
          {3,
           "PhysicalTake",
           MemberKind::Method,
           {{"count", integer}, {"level", integer}, {"input", integer}, {"output", integer}},
           VarType::Empty,
           noResult([this](Args a) {
             PhysicalTake(a[0].toInteger(), a[1].toInteger(), a[2].toInteger(), a[3].toInteger());
           })},
          {4,
           "Security",
           MemberKind::Method,
           {{"count", integer}, {"codes", array}, {"levels", array}, {"outputs", array}},
           VarType::Empty,
           noResult([this](Args a) {
             Security(a[0].toInteger(), a[1].toIntegers(), a[2].toIntegers(), a[3].toIntegers());
           })},
          {6,
           "TakeWithModes",
           MemberKind::Method,
           {{"count", integer},
            {"levels", array},
            {"inputs", array},
            {"outputs", array},
            {"modes", array},
            {"unused", array}},
           VarType::Empty,
           noResult([this](Args a) {
             TakeWithModes(a[0].toInteger(), a[1].toIntegers(), a[2].toIntegers(), a[3].toIntegers(), a[4].toIntegers(),
                           a[5].toIntegers());
           })},
          {7,
           "Restore",
           MemberKind::Method,
           {{"count", integer},
            {"levels", array},
            {"inputs", array},
            {"outputs", array},
            {"codes", array},
            {"panels", array},
            {"constant", integer}},
           VarType::Empty,
           noResult([this](Args a) {
             Restore(a[0].toInteger(), a[1].toIntegers(), a[2].toIntegers(), a[3].toIntegers(), a[4].toIntegers(),
                     a[5].toIntegers(), a[6].toInteger());
           })},
      },
      {});
}

}  // namespace suite::controls
