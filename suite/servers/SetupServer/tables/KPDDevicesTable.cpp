#include "suite/servers/SetupServer/tables/KPDDevicesTable.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "suite/servers/SetupServer/tables/MasterControlTables.h"

namespace suite::setup {

namespace {

using T = PanelDevices;
using crvtabs::CPSetType;
constexpr const char* kTable = "kpddevices";

// Panel numbers of the control network beyond the panel list.
constexpr std::uint16_t kPanelOffset = 12800;
constexpr std::uint16_t kPartyLines = 0xF000;
constexpr std::uint16_t kLastPartyLine = 0xF3FF;
constexpr std::uint16_t kChannels = 0xFA00;
constexpr std::uint16_t kSerialPanels = 0xFA24;
constexpr std::uint16_t kLastSerialPanel = 0xFFFE;
constexpr std::uint16_t kSerialModel = 0xEEEE;
constexpr int kMostCategories = 20;

// The master-control channel names, as this server's control-description class hands them
// out over the same file; none when they cannot be read.
std::vector<std::string> ChannelNames(crvtabs::CompositeFile& file) {
  auto& objects = VantorControlDescriptionComponent::Objects();
  std::vector<std::string> names;
  try {
    auto channels = objects.Get(file);
    for (int i = 0; i < channels->NumChannels(); ++i) names.push_back(StrippedName(channels->GetName(i)));
  } catch (const crvtabs::Error&) {
    names.clear();
  }
  objects.Release(file);
  return names;
}

std::string Printed(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

template <typename Params>
CPSetType TypeOf(const Params& p) {
  return static_cast<CPSetType>(static_cast<int>(p.getSetType()));
}

template <typename Params>
bool PanelInRange(const T& t, const Params& p) {
  return Record(p.getPanel()) < t.devices.GetNumPanels();
}

// An accessor whose checks are `checks` in order: the table's, and out-parameters'.
template <typename Context>
Accessor<T, Context> Checks(std::initializer_list<const char*> checks) {
  Accessor<T, Context> accessor;
  for (const char* check : checks) {
    auto next = std::string_view(check) == kTable ? std::move(accessor).Table(check) : std::move(accessor).Given(check);
    Accessor<T, Context> made = std::move(next);
    accessor = std::move(made);
  }
  return accessor;
}

// A text out: its length counting the NUL, the allocation, the text.
template <typename Results, typename SetLength, typename SetText>
void TextOut(Results& r, SetLength setLength, SetText setText, const std::string& text, const char* allocation) {
  (r.*setLength)(static_cast<std::uint16_t>(text.size() + 1));
  common::Check(true, allocation);
  (r.*setText)(capnp::Text::Reader(text.c_str(), text.size()));
}

// A value of a panel; a panel out of range writes `fallback` and fails without a text.
template <typename Context, typename Set, typename Member>
Accessor<T, Context> PanelValue(const char* out, Set set, int fallback, Member member) {
  return Checks<Context>({kTable, out})
      .InRange([](const T& t, const auto& p) { return PanelInRange(t, p); },
               [set, fallback](auto& r) { (r.*set)(fallback); })
      .Number(set, [member](const T& t, const auto& p) { return member(t.devices, Record(p.getPanel())); });
}

// A text of a panel (a set name, a model's names); a panel out of range writes length 0
// and no text and fails without a text; a text the panel does not have fails `missing`.
template <typename Context, typename SetLength, typename SetText, typename Member>
Accessor<T, Context> PanelText(std::initializer_list<const char*> checks, SetLength setLength, SetText setText,
                               const char* missing, const char* allocation, Member member) {
  return Checks<Context>(checks)
      .InRange([](const T& t, const auto& p) { return PanelInRange(t, p); },
               [setLength](auto& r) { (r.*setLength)(0); })
      .Out([=](const T& t, const auto& p, auto& r) {
        const std::optional<std::string> text = member(t.devices, Record(p.getPanel()));
        common::Check(text.has_value(), missing);
        TextOut(r, setLength, setText, *text, allocation);
      });
}

// A distinct set name of a type; length 0 and no text are written first.
template <typename Context, typename Type>
Accessor<T, Context> SetName(Type type) {
  using R = ResultsOf<Context>;
  return Checks<Context>({"setname", "namelen", kTable})
      .Before(&R::setNameLen, 0)
      .Out([type](const T& t, const auto& p, auto& r) {
        const auto name = t.devices.GetSetName(type(p), Record(p.getIndex()));
        common::Check(name.has_value(), "setptr");
        TextOut(r, &R::setNameLen, &R::setSetName, *name, "*setname");
      });
}

template <typename Context, typename Type>
Accessor<T, Context> SetCount(Type type) {
  return Checks<Context>({kTable, "setcnt"}).Number(&ResultsOf<Context>::setSetCnt, [type](const T& t, const auto& p) {
    return t.devices.GetSetCount(type(p));
  });
}

// Whether the index-th distinct set of a type can be opened; 1 is written first.
template <typename Context>
Accessor<T, Context> Supported(CPSetType type) {
  using R = ResultsOf<Context>;
  return Checks<Context>({"is_supported", kTable})
      .Before(&R::setIsSupported, 1)
      .Flag(&R::setIsSupported, [type](const T& t, const auto& p) {
        const int index = Record(p.getIndex());
        if (type != crvtabs::CP_LEVEL_SET)
          return t.IOSetSupported(type, index);
        const int length = t.devices.GetSetMnemonicLength(type, index);
        return length == 4 || length == 8;
      });
}

template <CPSetType kType>
auto Fixed() {
  return [](const auto&) { return kType; };
}
auto Given() {
  return [](const auto& p) { return TypeOf(p); };
}

}  // namespace

PanelDevices::PanelDevices(crvtabs::CompositeFile& file) : devices(file), channels(ChannelNames(file)) {}

std::string PanelDevices::PanelName(std::uint16_t n) const {
  const int panels = devices.GetNumPanels();
  if (n < kPanelOffset && n < panels)
    return devices.GetPanelName(n);
  if (n >= kSerialPanels && n <= kLastSerialPanel)
    return Printed("SCP %d", n);
  if (n >= kPanelOffset && n < kPartyLines && n - kPanelOffset < panels)
    return devices.GetPanelName(n - kPanelOffset);
  if (n >= kPartyLines && n <= kLastPartyLine && n - kPartyLines < panels)
    return Printed("PL%d-%d", (n - kPartyLines) / 128 + 1, n % 128);
  if (n >= kChannels && static_cast<std::size_t>(n - kChannels) < channels.size())
    return channels[n - kChannels];
  return Printed("(0x%04X)", n);
}

bool PanelDevices::IOSetSupported(CPSetType type, int index) const {
  // The set's values as the panel list records them, and the model of the first panel
  // that uses the set, as opening the set decides by it.
  const int categories = devices.GetSetNumCategories(type, index);
  const int categoryLength = devices.GetSetCategoryLength(type, index);
  const int mnemonicLength = devices.GetSetMnemonicLength(type, index);
  const auto name = devices.GetSetName(type, index).value_or("");
  int model = -1;
  for (int panel = 0; panel < devices.GetNumPanels() && model < 0; ++panel)
    if (devices.PanelUsesSet(panel, name, type) != 0)
      model = devices.GetPanelModel(static_cast<std::uint16_t>(panel));
  if (categories == 1 && model == kSerialModel)
    return false;
  if (categories == 0 || categories > kMostCategories)
    return false;
  return (categoryLength == 4 || categoryLength == 8) && (mnemonicLength == 4 || mnemonicLength == 8);
}

kj::Promise<void> KPDDevicesTable::panelUsesSet(PanelUsesSetContext context) {
  static const auto accessor =
      Checks<PanelUsesSetContext>({kTable, "uses_set", "setname"})
          .Flag(&ResultsOf<PanelUsesSetContext>::setUsesSet, [](const T& t, const auto& p) {
            return t.devices.PanelUsesSet(Record(p.getPanel()), NameIn(p.getNameLength(), p.getSetName()), TypeOf(p));
          });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::countPanelsUsingSet(CountPanelsUsingSetContext context) {
  static const auto accessor =
      Checks<CountPanelsUsingSetContext>({kTable, "panelcnt", "setname"})
          .Number(&ResultsOf<CountPanelsUsingSetContext>::setPanelCnt, [](const T& t, const auto& p) {
            return t.devices.CountPanelsUsingSet(NameIn(p.getNameLength(), p.getSetName()), TypeOf(p));
          });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelsUsingSet(GetPanelsUsingSetContext context) {
  // The panels in ascending order; no array when none uses the set.
  static const auto accessor = Checks<GetPanelsUsingSetContext>({kTable, "setname", "parray", "parray_size"})
                                   .Out([](const T& t, const auto& p, auto& r) {
                                     const auto name = NameIn(p.getNameLength(), p.getSetName());
                                     const int count = t.devices.CountPanelsUsingSet(name, TypeOf(p));
                                     r.setPArraySize(static_cast<std::int16_t>(count));
                                     if (count == 0)
                                       return;
                                     common::Check(true, "*parray");
                                     std::vector<std::uint16_t> panels(static_cast<std::size_t>(count));
                                     t.devices.GetPanelsUsingSet(name, panels.data(), count, TypeOf(p));
                                     auto out = r.initPArray(static_cast<unsigned>(count));
                                     for (int i = 0; i < count; ++i)
                                       out.set(static_cast<unsigned>(i), panels[static_cast<std::size_t>(i)]);
                                   });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getCategoryLength(GetCategoryLengthContext context) {
  static const auto accessor = PanelValue<GetCategoryLengthContext>(
      "catlen", &ResultsOf<GetCategoryLengthContext>::setCatLen, -1,
      [](const crvtabs::KPDDevices& d, int panel) { return d.GetCategoryLength(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getMnemonicLength(GetMnemonicLengthContext context) {
  static const auto accessor = PanelValue<GetMnemonicLengthContext>(
      "mnemlen", &ResultsOf<GetMnemonicLengthContext>::setMnemLen, -1,
      [](const crvtabs::KPDDevices& d, int panel) { return d.GetMnemonicLength(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getNumCategories(GetNumCategoriesContext context) {
  static const auto accessor = PanelValue<GetNumCategoriesContext>(
      "numcat", &ResultsOf<GetNumCategoriesContext>::setNumCat, -1,
      [](const crvtabs::KPDDevices& d, int panel) { return d.GetNumCategories(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getLevelLength(GetLevelLengthContext context) {
  static const auto accessor = PanelValue<GetLevelLengthContext>(
      "levellen", &ResultsOf<GetLevelLengthContext>::setLevelLen, -1,
      [](const crvtabs::KPDDevices& d, int panel) { return d.GetLevelLength(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getSetCount(GetSetCountContext context) {
  static const auto accessor = SetCount<GetSetCountContext>(Given());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getSetName(GetSetNameContext context) {
  static const auto accessor = SetName<GetSetNameContext>(Given());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getInputSetCount(GetInputSetCountContext context) {
  static const auto accessor = SetCount<GetInputSetCountContext>(Fixed<crvtabs::CP_INPUT_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getInputSetName(GetInputSetNameContext context) {
  static const auto accessor = SetName<GetInputSetNameContext>(Fixed<crvtabs::CP_INPUT_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getOutputSetCount(GetOutputSetCountContext context) {
  static const auto accessor = SetCount<GetOutputSetCountContext>(Fixed<crvtabs::CP_OUTPUT_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getOutputSetName(GetOutputSetNameContext context) {
  static const auto accessor = SetName<GetOutputSetNameContext>(Fixed<crvtabs::CP_OUTPUT_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getLevelSetCount(GetLevelSetCountContext context) {
  static const auto accessor = SetCount<GetLevelSetCountContext>(Fixed<crvtabs::CP_LEVEL_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getLevelSetName(GetLevelSetNameContext context) {
  static const auto accessor = SetName<GetLevelSetNameContext>(Fixed<crvtabs::CP_LEVEL_SET>());
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelName(GetPanelNameContext context) {
  using R = ResultsOf<GetPanelNameContext>;
  static const auto accessor =
      Checks<GetPanelNameContext>({"namelen", "panelname", kTable, "panelptr"})
          .Out([](const T& t, const auto& p, R& r) {
            TextOut(r, &R::setNameLen, &R::setPanelName, t.PanelName(p.getPanel()), "*panelname");
          });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelInputSetName(GetPanelInputSetNameContext context) {
  using R = ResultsOf<GetPanelInputSetNameContext>;
  static const auto accessor = PanelText<GetPanelInputSetNameContext>(
      {kTable, "namelen", "setname"}, &R::setNameLen, &R::setSetName, "setptr", "*setname",
      [](const crvtabs::KPDDevices& d, int panel) { return std::optional(d.GetPanelInputSetName(panel)); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelOutputSetName(GetPanelOutputSetNameContext context) {
  using R = ResultsOf<GetPanelOutputSetNameContext>;
  static const auto accessor = PanelText<GetPanelOutputSetNameContext>(
      {"namelen", "setname", kTable}, &R::setNameLen, &R::setSetName, "setptr", "*setname",
      [](const crvtabs::KPDDevices& d, int panel) { return std::optional(d.GetPanelOutputSetName(panel)); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelLevelSetName(GetPanelLevelSetNameContext context) {
  using R = ResultsOf<GetPanelLevelSetNameContext>;
  static const auto accessor = PanelText<GetPanelLevelSetNameContext>(
      {"setname", "namelen", kTable}, &R::setNameLen, &R::setSetName, "setptr", "*setname",
      [](const crvtabs::KPDDevices& d, int panel) { return std::optional(d.GetPanelLevelSetName(panel)); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::isInputSetSupported(IsInputSetSupportedContext context) {
  static const auto accessor = Supported<IsInputSetSupportedContext>(crvtabs::CP_INPUT_SET);
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::isOutputSetSupported(IsOutputSetSupportedContext context) {
  static const auto accessor = Supported<IsOutputSetSupportedContext>(crvtabs::CP_OUTPUT_SET);
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::isLevelSetSupported(IsLevelSetSupportedContext context) {
  static const auto accessor = Supported<IsLevelSetSupportedContext>(crvtabs::CP_LEVEL_SET);
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getNumPanels(GetNumPanelsContext context) {
  static const auto accessor = Checks<GetNumPanelsContext>({kTable, "numpanels"})
                                   .Number(&ResultsOf<GetNumPanelsContext>::setNumPanels,
                                           [](const T& t, const auto&) { return t.devices.GetNumPanels(); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelID(GetPanelIDContext context) {
  static const auto accessor = PanelValue<GetPanelIDContext>(
      "panel_id", &ResultsOf<GetPanelIDContext>::setPanelId, -1,
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPanelID(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelModel(GetPanelModelContext context) {
  static const auto accessor = PanelValue<GetPanelModelContext>(
      "panel_model_num", &ResultsOf<GetPanelModelContext>::setPanelModelNum, -1,
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPanelModel(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelModelName(GetPanelModelNameContext context) {
  using R = ResultsOf<GetPanelModelNameContext>;
  static const auto accessor = PanelText<GetPanelModelNameContext>(
      {kTable, "namelen", "panel_model_name"}, &R::setNameLen, &R::setPanelModelName, "mname", "*panel_model_name",
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPanelModelName(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelInCatName(GetPanelInCatNameContext context) {
  using R = ResultsOf<GetPanelInCatNameContext>;
  static const auto accessor = PanelText<GetPanelInCatNameContext>(
      {kTable, "namelen", "panel_incat_name"}, &R::setNameLen, &R::setPanelIncatName, "mname", "*panel_incat_name",
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPanelInCatName(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelOutCatName(GetPanelOutCatNameContext context) {
  using R = ResultsOf<GetPanelOutCatNameContext>;
  static const auto accessor = PanelText<GetPanelOutCatNameContext>(
      {kTable, "namelen", "panel_outcat_name"}, &R::setNameLen, &R::setPanelOutcatName, "mname", "*panel_outcat_name",
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPanelOutCatName(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getBoardNum(GetBoardNumContext context) {
  static const auto accessor = PanelValue<GetBoardNumContext>(
      "boardnum", &ResultsOf<GetBoardNumContext>::setBoardNum, -1,
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetBoardNum(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPasswordLevel(GetPasswordLevelContext context) {
  static const auto accessor = PanelValue<GetPasswordLevelContext>(
      "password_level", &ResultsOf<GetPasswordLevelContext>::setPasswordLevel, 0,
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPasswordLevel(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPort(GetPortContext context) {
  static const auto accessor =
      PanelValue<GetPortContext>("port", &ResultsOf<GetPortContext>::setPort, -1,
                                 [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetPort(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getAddress(GetAddressContext context) {
  static const auto accessor = PanelValue<GetAddressContext>(
      "address", &ResultsOf<GetAddressContext>::setAddress, -1,
      [](const crvtabs::KPDDevices& d, std::uint16_t panel) { return d.GetAddress(panel); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelOverrideSetName(GetPanelOverrideSetNameContext context) {
  using R = ResultsOf<GetPanelOverrideSetNameContext>;
  static const auto accessor = PanelText<GetPanelOverrideSetNameContext>(
      {"namelen", "setname", kTable}, &R::setNameLen, &R::setSetName, "setptr", "*setname",
      [](const crvtabs::KPDDevices& d, int panel) { return std::optional(d.GetPanelOverrideSetName(panel)); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getPanelSequenceSetName(GetPanelSequenceSetNameContext context) {
  using R = ResultsOf<GetPanelSequenceSetNameContext>;
  static const auto accessor = PanelText<GetPanelSequenceSetNameContext>(
      {"namelen", "setname", kTable}, &R::setNameLen, &R::setSetName, "setptr", "*setname",
      [](const crvtabs::KPDDevices& d, int panel) { return std::optional(d.GetPanelSequenceSetName(panel)); });
  return Serve(context, accessor);
}

kj::Promise<void> KPDDevicesTable::getExpansionModel(GetExpansionModelContext context) {
  static const auto accessor = PanelValue<GetExpansionModelContext>(
      "exp_model_num", &ResultsOf<GetExpansionModelContext>::setExpModelNum, -1,
      [](const crvtabs::KPDDevices& d, int panel) { return d.GetExpansionModel(panel); });
  return Serve(context, accessor);
}

}  // namespace suite::setup
