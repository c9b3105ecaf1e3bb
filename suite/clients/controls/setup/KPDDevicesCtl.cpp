#include "suite/clients/controls/setup/KPDDevicesCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/KpdDevicesRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

KPDDevicesCtl::KPDDevicesCtl() : table_("Corvane.KPD.Devices.Table", "KPD Devices Table") {}

std::int16_t KPDDevicesCtl::NumInputSets() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of input sets.",
      [&](auto& c) {
        auto q = c.getInputSetCountRequest();
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getSetCnt()); });
}

std::int16_t KPDDevicesCtl::NumOutputSets() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of output sets.",
      [&](auto& c) {
        auto q = c.getOutputSetCountRequest();
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getSetCnt()); });
}

std::int16_t KPDDevicesCtl::NumLevelSets() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of level sets.",
      [&](auto& c) {
        auto q = c.getLevelSetCountRequest();
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getSetCnt()); });
}

std::int16_t KPDDevicesCtl::NumPanels() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of panels.", [](auto& c) { return requests::KpdDevicesRequests::NumPanels(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumPanels()); });
}

std::string KPDDevicesCtl::InputSetName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the name of the input set.",
      [&](auto& c) {
        auto q = c.getInputSetNameRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return TextOf(r.getSetName()); });
}

std::string KPDDevicesCtl::OutputSetName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the name of the output set.",
      [&](auto& c) {
        auto q = c.getOutputSetNameRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return TextOf(r.getSetName()); });
}

std::string KPDDevicesCtl::LevelSetName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the name of the level set.",
      [&](auto& c) {
        auto q = c.getLevelSetNameRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return TextOf(r.getSetName()); });
}

bool KPDDevicesCtl::InputSetSupported(std::int16_t index) {
  return Ask<bool>(
      table_, "Could not tell whether the input set is supported.",
      [&](auto& c) {
        auto q = c.isInputSetSupportedRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return FlagOf(r.getIsSupported()); });
}

bool KPDDevicesCtl::OutputSetSupported(std::int16_t index) {
  return Ask<bool>(
      table_, "Could not tell whether the output set is supported.",
      [&](auto& c) {
        auto q = c.isOutputSetSupportedRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return FlagOf(r.getIsSupported()); });
}

bool KPDDevicesCtl::LevelSetSupported(std::int16_t index) {
  return Ask<bool>(
      table_, "Could not tell whether the level set is supported.",
      [&](auto& c) {
        auto q = c.isLevelSetSupportedRequest();
        q.setIndex(index);
        return q;
      },
      [&](auto& r) { return FlagOf(r.getIsSupported()); });
}

std::string KPDDevicesCtl::PanelName(std::int16_t panel) {
  return Ask<std::string>(
      table_, "Could not get the name of the panel.",
      [&](auto& c) { return requests::KpdDevicesRequests::PanelName(c, static_cast<std::uint16_t>(panel)); },
      [&](auto& r) { return TextOf(r.getPanelName()); });
}

void KPDDevicesCtl::Connect() {
  table_.get();
}

namespace {

// One question about a panel; `request` makes the member's request, `read` reads its answer.
template <typename T, typename Request, typename Read>
T AskPanel(clientkit::ServerLink<schema::IKPDDevices>& table, std::int16_t panel, const std::string& ownText,
           Request request, Read read) {
  return Ask<T>(
      table, ownText,
      [&](auto& c) {
        auto q = request(c);
        q.setPanel(panel);
        return q;
      },
      read);
}

std::string SetNameOf(auto& r) {
  return TextOf(r.getSetName());
}

}  // namespace

std::int32_t KPDDevicesCtl::PanelId(std::int16_t panel) {
  return AskPanel<std::int32_t>(
      table_, panel, "Could not get the ID of the panel.", [](auto& c) { return c.getPanelIDRequest(); },
      [](auto& r) { return r.getPanelId(); });
}

std::int16_t KPDDevicesCtl::MnemonicLength(std::int16_t panel) {
  return AskPanel<std::int16_t>(
      table_, panel, "Could not get the mnemonic length of the panel.",
      [](auto& c) { return c.getMnemonicLengthRequest(); }, [](auto& r) { return r.getMnemLen(); });
}

std::string KPDDevicesCtl::PanelInputSetName(std::int16_t panel) {
  return AskPanel<std::string>(
      table_, panel, "Could not get the name of the panel's input set.",
      [](auto& c) { return c.getPanelInputSetNameRequest(); }, [](auto& r) { return SetNameOf(r); });
}

std::string KPDDevicesCtl::PanelOutputSetName(std::int16_t panel) {
  return AskPanel<std::string>(
      table_, panel, "Could not get the name of the panel's output set.",
      [](auto& c) { return c.getPanelOutputSetNameRequest(); }, [](auto& r) { return SetNameOf(r); });
}

std::string KPDDevicesCtl::PanelLevelSetName(std::int16_t panel) {
  return AskPanel<std::string>(
      table_, panel, "Could not get the name of the panel's level set.",
      [](auto& c) { return c.getPanelLevelSetNameRequest(); }, [](auto& r) { return SetNameOf(r); });
}

clientkit::Dispatch KPDDevicesCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumInputSets",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumInputSets()); }},
          {2,
           "NumOutputSets",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumOutputSets()); }},
          {3,
           "NumLevelSets",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumLevelSets()); }},
          {4,
           "NumPanels",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumPanels()); }},
          {6,
           "InputSetName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(InputSetName(a[0].toInteger())); }},
          {7,
           "OutputSetName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(OutputSetName(a[0].toInteger())); }},
          {8,
           "LevelSetName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(LevelSetName(a[0].toInteger())); }},
          {9,
           "InputSetSupported",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(InputSetSupported(a[0].toInteger())); }},
          {10,
           "OutputSetSupported",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(OutputSetSupported(a[0].toInteger())); }},
          {11,
           "LevelSetSupported",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(LevelSetSupported(a[0].toInteger())); }},
          {13,
           "PanelName",
           MemberKind::Method,
           {{"panel", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(PanelName(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
