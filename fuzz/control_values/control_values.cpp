// What the suite's controls read from outside: an argument typed for a member (the first byte
// chooses the declared type, the rest is the text), or the control-center server's set list
// (first byte 0xFF: a count, offsets and the name buffer). A refused value is a Type mismatch,
// nothing else; an accepted scalar prints as text that parses back to the same value; every
// name of an accepted set list lies inside its buffer.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "suite/clients/CommandDeckCtl/SetNames.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/Variant.h"

using suite::clientkit::AutomationError;
using suite::clientkit::Variant;
using suite::clientkit::VarType;

namespace {

void setList(const std::uint8_t* data, std::size_t size) {
  if (size < 3)
    return;
  std::uint16_t count = static_cast<std::uint16_t>(data[0] | (data[1] << 8)) % 64;
  std::size_t offsetCount = std::min<std::size_t>(data[2], (size - 3) / 2);
  std::vector<std::uint16_t> offsets;
  for (std::size_t i = 0; i < offsetCount; ++i)
    offsets.push_back(static_cast<std::uint16_t>(data[3 + 2 * i] | (data[4 + 2 * i] << 8)));
  std::span<const std::uint8_t> names(data + 3 + 2 * offsetCount, size - 3 - 2 * offsetCount);
  auto split = suite::commanddeckctl::SplitSetNames(count, offsets, names);
  if (!split)
    return;
  fuzz::Require(split->size() == count, "split->size() == count");
  for (const auto& name : *split) fuzz::Require(name.size() < names.size(), "name.size() < names.size()");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  if (data[0] == 0xFF) {
    setList(data + 1, size - 1);
    return 0;
  }
  static constexpr VarType types[] = {VarType::Empty,        VarType::Integer,     VarType::Long,
                                      VarType::Boolean,      VarType::String,      VarType::Date,
                                      VarType::IntegerArray, VarType::StringArray, VarType::Any};
  const VarType type = types[data[0] % std::size(types)];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    auto value = Variant::parse(text, type);
    fuzz::Require(value.type() == type || type == VarType::Any, "value.type() == type || type == VarType::Any");
    if (type == VarType::Integer || type == VarType::Long || type == VarType::Boolean || type == VarType::String) {
      fuzz::Require(Variant::parse(value.print(), type) == value, "Variant::parse(value.print(), type) == value");
    }
    if (type == VarType::Date) {
      auto again = Variant::parse(value.print(), type);
      fuzz::Require(again.print() == value.print(), "again.print() == value.print()");
    }
    // Conversions between the types refuse only as a Type mismatch.
    for (auto want : types) {
      try {
        value.as(want);
      } catch (const AutomationError& e) {
        fuzz::Require(e.code() == suite::clientkit::kTypeMismatch, "e.code() == suite::clientkit::kTypeMismatch");
      }
    }
  } catch (const AutomationError& e) {
    fuzz::Require(e.code() == suite::clientkit::kTypeMismatch, "e.code() == suite::clientkit::kTypeMismatch");
  }
  return 0;
}
