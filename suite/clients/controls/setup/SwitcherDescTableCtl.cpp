#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/SwitcherDescriptionRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SwitcherDescTableCtl::SwitcherDescTableCtl()
    : table_("Corvane.Switcher.Description.Table", "Switcher Description Table") {}

std::int16_t SwitcherDescTableCtl::NumLevels() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of levels.",
      [](auto& c) { return requests::SwitcherDescriptionRequests::TotalLevels(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getLevelCnt()); });
}

std::string SwitcherDescTableCtl::LevelName(std::int16_t level) {
  return Ask<std::string>(
      table_, "Could not get the name of the level.",
      [&](auto& c) { return requests::SwitcherDescriptionRequests::LevelName(c, level); },
      [&](auto& r) { return TextOf(r.getLevelName()); });
}

std::string SwitcherDescTableCtl::SwitcherName(std::int16_t level) {
  return Ask<std::string>(
      table_, "Could not get the switcher name of the level.",
      [&](auto& c) { return requests::SwitcherDescriptionRequests::SwitcherName(c, level); },
      [&](auto& r) { return TextOf(r.getSwitcherName()); });
}

std::int16_t SwitcherDescTableCtl::NumInputs(std::int16_t level) {
  return Ask<std::int16_t>(
      table_, "Could not get the number of inputs of the level.",
      [&](auto& c) {
        auto q = c.getNumInputsRequest();
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumIn()); });
}

std::int16_t SwitcherDescTableCtl::NumOutputs(std::int16_t level) {
  return Ask<std::int16_t>(
      table_, "Could not get the number of outputs of the level.",
      [&](auto& c) {
        auto q = c.getNumOutputsRequest();
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumOut()); });
}

std::string SwitcherDescTableCtl::AudioMode(std::int16_t level) {
  auto modes = table_.other<schema::ISwitcherDescription2>("Could not get the audio mode of the level.");
  std::uint8_t mode = 0;
  table_.call(
      modes, "Could not get the audio mode of the level.",
      [&](auto& c) {
        auto q = c.getAudioModeRequest();
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { mode = r.getAudioMode(); });
  // The table keeps a blank (or nothing) for a level without a designation.
  return mode > ' ' ? std::string(1, static_cast<char>(mode)) : std::string();
}

void SwitcherDescTableCtl::Connect() {
  table_.get();
}

clientkit::Dispatch SwitcherDescTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumLevels",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumLevels()); }},
          {5,
           "LevelName",
           MemberKind::Method,
           {{"level", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(LevelName(a[0].toInteger())); }},
          {6,
           "SwitcherName",
           MemberKind::Method,
           {{"level", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(SwitcherName(a[0].toInteger())); }},
          {7,
           "NumInputs",
           MemberKind::Method,
           {{"level", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(NumInputs(a[0].toInteger())); }},
          {8,
           "NumOutputs",
           MemberKind::Method,
           {{"level", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(NumOutputs(a[0].toInteger())); }},
          {20,
           "AudioMode",
           MemberKind::Method,
           {{"level", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(AudioMode(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
