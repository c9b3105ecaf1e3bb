#include "suite/servers/SetupServer/tables/SwitcherIoTables.h"

#include <vector>

namespace suite::setup {

namespace {

using In = crvtabs::SwitcherInput;
using Out = crvtabs::SwitcherOutput;
constexpr const char* kInputs = "switcherinput";
constexpr const char* kOutputs = "switcheroutput";
// Every logical input and output has an entry on the levels 0 to 95 only.
constexpr const char* kLevelCheck = "level < 96";

// The logical number a call names: an input or an output.
template <typename Params>
std::uint16_t Number(const Params& p) {
  if constexpr (requires { p.getInput(); })
    return Record(p.getInput());
  else
    return Record(p.getOutput());
}

// The name a call gives: an input's or an output's.
template <typename Params>
std::string_view NameOf(const Params& p) {
  if constexpr (requires { p.getInputName(); })
    return NameIn(p.getNameLength(), p.getInputName());
  else
    return NameIn(p.getNameLength(), p.getOutputName());
}

template <typename Params>
bool LevelInRange(const Params& p) {
  return Record(p.getLevel()) < crvtabs::kMaxLevels;
}

// A logical number by name: -1 when no record has that name.
template <typename Context, typename T, typename Set>
Accessor<T, Context> ByName(const char* table, const char* out, const char* name, Set set) {
  return Accessor<T, Context>().Table(table).Given(out).Given(name).Number(
      set, [](const T& t, const auto& p) { return t.GetLogical(NameOf(p)); });
}

// A name of a logical input or output: length 9, blanks stripped.
template <typename Context, typename T, typename SetLength, typename SetText>
Accessor<T, Context> Name(const char* table, const char* name, const char* allocation, SetLength setLength,
                          SetText setText) {
  return Accessor<T, Context>()
      .Table(table)
      .Given("namesize")
      .Given(name)
      .Text(setLength, setText, 9, allocation,
            [](const T& t, const auto& p) { return StrippedName(t.GetName(Number(p))); });
}

// The physical number or the entry kind of a logical number on one level (0 to 95).
template <typename Context, typename T, typename Set, typename Member>
Accessor<T, Context> OnLevel(const char* table, const char* out, Set set, Member member, bool flag) {
  auto accessor = Accessor<T, Context>().Table(table).Given(out).Range(
      kLevelCheck, [](const T&, const auto& p) { return LevelInRange(p); });
  auto value = [member](const T& t, const auto& p) { return (t.*member)(Number(p), Record(p.getLevel())); };
  return flag ? std::move(accessor).Flag(set, value) : std::move(accessor).Number(set, value);
}

// The members of a tie-line group: their count, then per member number below the count
// its first physical number and that level; positions that no member fills hold 0xFFFF.
template <typename Context, typename T, typename SetPhysical>
Accessor<T, Context> TieLines(const char* table, const char* physical, const char* physicalAllocation,
                              SetPhysical setPhysical) {
  return Accessor<T, Context>()
      .Table(table)
      .Given("numtielines")
      .Given(physical)
      .Given("logical_levels")
      .Out([=](const T& t, const auto& p, auto& r) {
        const auto group = Record(p.getGroup());
        const std::uint16_t count = t.GetNumTieLines(group);
        r.setNumTieLines(static_cast<std::int16_t>(count));
        common::Check(true, physicalAllocation);
        common::Check(true, "*logical_levels");
        std::vector<std::uint16_t> numbers(count, crvtabs::kNoPhysical), levels(count, crvtabs::kNoPhysical);
        t.GetTieLines(group, numbers.data(), levels.data(), count);
        auto outNumbers = (r.*setPhysical)(count);
        auto outLevels = r.initLogicalLevels(count);
        for (std::uint16_t i = 0; i < count; ++i) {
          outNumbers.set(i, numbers[i]);
          outLevels.set(i, levels[i]);
        }
      });
}

}  // namespace

kj::Promise<void> SwitcherInputTable::getLogicalInput(GetLogicalInputContext context) {
  static const auto accessor =
      ByName<GetLogicalInputContext, In>(kInputs, "login", "inputname", &ResultsOf<GetLogicalInputContext>::setLogIn);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::getInputName(GetInputNameContext context) {
  using R = ResultsOf<GetInputNameContext>;
  static const auto accessor =
      Name<GetInputNameContext, In>(kInputs, "inname", "*inname", &R::setNameSize, &R::setInName);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::getPhysicalNumber(GetPhysicalNumberContext context) {
  static const auto accessor = OnLevel<GetPhysicalNumberContext, In>(
      kInputs, "physnum", &ResultsOf<GetPhysicalNumberContext>::setPhysNum, &In::GetPhysicalNumber, false);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::getNumInputs(GetNumInputsContext context) {
  static const auto accessor = Describe<GetNumInputsContext>().Table(kInputs).Given("numin").Number(
      &ResultsOf<GetNumInputsContext>::setNumIn, [](const In& t, const auto&) { return t.GetNumElements(); });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::isPrimary(IsPrimaryContext context) {
  static const auto accessor = OnLevel<IsPrimaryContext, In>(
      kInputs, "isprimary", &ResultsOf<IsPrimaryContext>::setIsPrimary, &In::IsPrimary, true);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::isIndirect(IsIndirectContext context) {
  static const auto accessor = OnLevel<IsIndirectContext, In>(
      kInputs, "isindirect", &ResultsOf<IsIndirectContext>::setIsIndirect, &In::IsIndirect, true);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::isGroup(IsGroupContext context) {
  static const auto accessor =
      OnLevel<IsGroupContext, In>(kInputs, "isgroup", &ResultsOf<IsGroupContext>::setIsGroup, &In::IsGroup, true);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherInputTable::getTieLines(GetTieLinesContext context) {
  static const auto accessor = TieLines<GetTieLinesContext, In>(kInputs, "physical_inputs", "*physical_inputs",
                                                                &ResultsOf<GetTieLinesContext>::initPhysicalInputs);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getLogicalOutput(GetLogicalOutputContext context) {
  static const auto accessor = ByName<GetLogicalOutputContext, Out>(kOutputs, "logout", "outputname",
                                                                    &ResultsOf<GetLogicalOutputContext>::setLogOut);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getPasswordLevelByName(GetPasswordLevelByNameContext context) {
  static const auto accessor =
      Describe<GetPasswordLevelByNameContext>()
          .Table(kOutputs)
          .Given("passlev")
          .Given("outputname")
          .Number(&ResultsOf<GetPasswordLevelByNameContext>::setPassLev, [](const Out& t, const auto& p) {
            const auto name = NameOf(p);
            const int output = t.GetLogicalOutput(name);
            if (output < 0)
              throw common::FailureText("No logical output is named " + std::string(name));
            return t.PasswordLevel(output);
          });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getPasswordLevel(GetPasswordLevelContext context) {
  static const auto accessor = Describe<GetPasswordLevelContext>().Table(kOutputs).Given("passlev").Number(
      &ResultsOf<GetPasswordLevelContext>::setPassLev,
      [](const Out& t, const auto& p) { return t.PasswordLevel(static_cast<int>(Record(p.getOutput()))); });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getOutputName(GetOutputNameContext context) {
  using R = ResultsOf<GetOutputNameContext>;
  static const auto accessor =
      Name<GetOutputNameContext, Out>(kOutputs, "outname", "*outname", &R::setNameSize, &R::setOutName);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getPhysicalNumber(GetPhysicalNumberContext context) {
  static const auto accessor = OnLevel<GetPhysicalNumberContext, Out>(
      kOutputs, "physnum", &ResultsOf<GetPhysicalNumberContext>::setPhysNum, &Out::GetPhysicalNumber, false);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getNumOutputs(GetNumOutputsContext context) {
  static const auto accessor = Describe<GetNumOutputsContext>().Table(kOutputs).Given("numout").Number(
      &ResultsOf<GetNumOutputsContext>::setNumOut, [](const Out& t, const auto&) { return t.GetNumElements(); });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getTieLines(GetTieLinesContext context) {
  static const auto accessor = TieLines<GetTieLinesContext, Out>(kOutputs, "physical_outputs", "*physical_outputs",
                                                                 &ResultsOf<GetTieLinesContext>::initPhysicalOutputs);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getSecurityBoard(GetSecurityBoardContext context) {
  static const auto accessor =
      Describe<GetSecurityBoardContext>()
          .Table(kOutputs)
          .Given("boardnum")
          .Number(&ResultsOf<GetSecurityBoardContext>::setBoardNum,
                  [](const Out& t, const auto& p) { return t.GetSecurityBoard(Record(p.getOutput())); });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherOutputTable::getSecurityBoardType(GetSecurityBoardTypeContext context) {
  static const auto accessor =
      Describe<GetSecurityBoardTypeContext>()
          .Table(kOutputs)
          .Given("board_type")
          .Number(&ResultsOf<GetSecurityBoardTypeContext>::setBoardType,
                  [](const Out& t, const auto& p) { return t.GetSecurityBoardType(Record(p.getOutput())); });
  return Serve(context, accessor);
}

}  // namespace suite::setup
