#include "suite/servers/SetupServer/tables/PanelSets.h"

namespace suite::setup {

namespace {

// Category and entry numbers of a call, as the unsigned numbers the set checks.
template <typename Params>
int Category(const Params& p) {
  return Record(p.getCategory());
}
template <typename Params>
int Entry(const Params& p) {
  return Record(p.getEntry());
}
template <typename Params>
int Index(const Params& p) {
  return Record(p.getIndex());
}

}  // namespace

template <>
const char* const PanelIOSet<schema::InputSetClass, crvtabs::TInputSet>::kSet = "tinputset";
template <>
const char* const PanelIOSet<schema::InputSetClass, crvtabs::TInputSet>::kInvalid = "Invalid input set";
template <>
const char* const PanelIOSet<schema::OutputSetClass, crvtabs::TOutputSet>::kSet = "toutputset";
template <>
const char* const PanelIOSet<schema::OutputSetClass, crvtabs::TOutputSet>::kInvalid = "Invalid output set";

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::openSet(OpenSetContext context) {
  const bool ignoreCpio = ignoreCpio_;
  const typename Base::Opening opening{kSet, kInvalid,
                                       [ignoreCpio](crvtabs::CompositeFile& file, std::string_view name) {
                                         return std::make_unique<Set>(file, name, ignoreCpio);
                                       }};
  return this->Open(context, opening);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::setIgnoreCpio(SetIgnoreCpioContext context) {
  // Read by the next opening; the set open now stays as it is.
  ignoreCpio_ = context.getParams().getIgnore() != 0;
  common::Answer(context.getResults(), [] {});
  return kj::READY_NOW;
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getNumEntries(GetNumEntriesContext context) {
  static const auto accessor = Base::template Describe<GetNumEntriesContext>()
                                   .Table(kSet)
                                   .Given("num_entries")
                                   .Number(&ResultsOf<GetNumEntriesContext>::setNumEntries,
                                           [](const Set& t, const auto& p) { return t.GetNumEntries(Category(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getMnemonicLength(GetMnemonicLengthContext context) {
  static const auto accessor = Base::template Describe<GetMnemonicLengthContext>()
                                   .Table(kSet)
                                   .Given("mnemonic_length")
                                   .Number(&ResultsOf<GetMnemonicLengthContext>::setMnemonicLength,
                                           [](const Set& t, const auto&) { return t.GetMnemonicLength(); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getCategoryLength(GetCategoryLengthContext context) {
  static const auto accessor = Base::template Describe<GetCategoryLengthContext>()
                                   .Table(kSet)
                                   .Given("category_length")
                                   .Number(&ResultsOf<GetCategoryLengthContext>::setCategoryLength,
                                           [](const Set& t, const auto&) { return t.GetCategoryLength(); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getMnemonic(GetMnemonicContext context) {
  using R = ResultsOf<GetMnemonicContext>;
  static const auto accessor =
      Base::template Describe<GetMnemonicContext>()
          .Table(kSet)
          .Given("mnemonic_size")
          .Given("mnemonic")
          .SizedText(
              &R::setMnemonicSize, &R::setMnemonic, [](const Set& t, const auto&) { return t.GetMnemonicLength() + 1; },
              "*mnemonic_size", "*mnemonic",
              [](const Set& t, const auto& p) { return t.GetMnemonic(Category(p), Entry(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getCategory(GetCategoryContext context) {
  using R = ResultsOf<GetCategoryContext>;
  static const auto accessor =
      Base::template Describe<GetCategoryContext>()
          .Table(kSet)
          .Given("category_size")
          .Given("category")
          .SizedText(
              &R::setCategorySize, &R::setCategory, [](const Set& t, const auto&) { return t.GetCategoryLength() + 1; },
              "*category_size", "*category", [](const Set& t, const auto& p) { return t.GetCategory(Category(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getEntryNum(GetEntryNumContext context) {
  static const auto accessor =
      Base::template Describe<GetEntryNumContext>()
          .Table(kSet)
          .Given("entrynum")
          .Number(&ResultsOf<GetEntryNumContext>::setEntryNum,
                  [](const Set& t, const auto& p) { return t.GetEntryNum(Category(p), Entry(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getIONum(GetIONumContext context) {
  static const auto accessor = Base::template Describe<GetIONumContext>().Table(kSet).Given("ionum").Number(
      &ResultsOf<GetIONumContext>::setIoNum,
      [](const Set& t, const auto& p) { return t.GetIONum(Category(p), Entry(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getNumCategories(GetNumCategoriesContext context) {
  static const auto accessor = Base::template Describe<GetNumCategoriesContext>()
                                   .Table(kSet)
                                   .Given("num_cats")
                                   .Number(&ResultsOf<GetNumCategoriesContext>::setNumCats,
                                           [](const Set& t, const auto&) { return t.GetNumCategories(); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getIOName(GetIONameContext context) {
  // The 8 stored characters, blanks kept.
  using R = ResultsOf<GetIONameContext>;
  static const auto accessor =
      Base::template Describe<GetIONameContext>()
          .Table(kSet)
          .Given("ioname_size")
          .Given("ioname")
          .Text(&R::setIoNameSize, &R::setIoName, 9, "*ioname",
                [](const Set& t, const auto& p) { return t.GetIOName(Category(p), Entry(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::catEntry2Index(CatEntry2IndexContext context) {
  static const auto accessor = Base::template Describe<CatEntry2IndexContext>().Table(kSet).Given("index").Number(
      &ResultsOf<CatEntry2IndexContext>::setIndex,
      [](const Set& t, const auto& p) { return t.CatEntry2Index(Category(p), Entry(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getTotalEntries(GetTotalEntriesContext context) {
  static const auto accessor = Base::template Describe<GetTotalEntriesContext>()
                                   .Table(kSet)
                                   .Given("total_entries")
                                   .Number(&ResultsOf<GetTotalEntriesContext>::setTotalEntries,
                                           [](const Set& t, const auto&) { return t.GetTotalEntries(); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getMnemonicByIndex(GetMnemonicByIndexContext context) {
  using R = ResultsOf<GetMnemonicByIndexContext>;
  static const auto accessor =
      Base::template Describe<GetMnemonicByIndexContext>()
          .Table(kSet)
          .Given("mnemonic_size")
          .Given("mnemonic")
          .SizedText(
              &R::setMnemonicSize, &R::setMnemonic, [](const Set& t, const auto&) { return t.GetMnemonicLength() + 1; },
              "*mnemonic_size", "*mnemonic", [](const Set& t, const auto& p) { return t.GetMnemonic(Index(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::getIONumByIndex(GetIONumByIndexContext context) {
  static const auto accessor = Base::template Describe<GetIONumByIndexContext>().Table(kSet).Given("ionum").Number(
      &ResultsOf<GetIONumByIndexContext>::setIoNum, [](const Set& t, const auto& p) { return t.GetIONum(Index(p)); });
  return this->Serve(context, accessor);
}

template <typename I, typename Set>
kj::Promise<void> PanelIOSet<I, Set>::logicalLookup(LogicalLookupContext context) {
  // 0xFFFF, that is -1, when no entry has the logical number.
  static const auto accessor = Base::template Describe<LogicalLookupContext>().Table(kSet).Given("index").Number(
      &ResultsOf<LogicalLookupContext>::setIndex,
      [](const Set& t, const auto& p) { return t.LogicalLookup(Record(p.getLogical())); });
  return this->Serve(context, accessor);
}

template class PanelIOSet<schema::InputSetClass, crvtabs::TInputSet>;
template class PanelIOSet<schema::OutputSetClass, crvtabs::TOutputSet>;

kj::Promise<void> OutputSetComponent::getLevelSetName(GetLevelSetNameContext context) {
  // Empty when the set has no ".lst" list.
  using R = ResultsOf<GetLevelSetNameContext>;
  static const auto accessor = Describe<GetLevelSetNameContext>().Table(kSet).Given("setsize").Given("setname").Text(
      &R::setSetSize, &R::setSetName, 13, "*setname",
      [](const crvtabs::TOutputSet& t, const auto& p) { return t.GetLevelSetName(Category(p), Entry(p)); });
  return Serve(context, accessor);
}

kj::Promise<void> OutputSetComponent::getButtonNumber(GetButtonNumberContext context) {
  // 0xFFFF when the set has no ".lst" list.
  static const auto accessor =
      Describe<GetButtonNumberContext>()
          .Table(kSet)
          .Given("button_number")
          .Number(&ResultsOf<GetButtonNumberContext>::setButtonNumber,
                  [](const crvtabs::TOutputSet& t, const auto& p) { return t.GetButtonNumber(Category(p), Entry(p)); });
  return Serve(context, accessor);
}

namespace {

constexpr const char* kPanelSetsLevelSet = "tlevelset";
using PanelLevels = crvtabs::TLevelSet;

}  // namespace

kj::Promise<void> LevelSetComponent::openSet(OpenSetContext context) {
  static const Opening opening{kPanelSetsLevelSet, "Invalid level set", [](crvtabs::CompositeFile& file, std::string_view name) {
                                 return std::make_unique<PanelLevels>(file, name);
                               }};
  return Open(context, opening);
}

kj::Promise<void> LevelSetComponent::getNumLevels(GetNumLevelsContext context) {
  static const auto accessor = Describe<GetNumLevelsContext>()
                                   .Table(kPanelSetsLevelSet)
                                   .Given("levelcnt")
                                   .Number(&ResultsOf<GetNumLevelsContext>::setLevelCnt,
                                           [](const PanelLevels& t, const auto&) { return t.GetNumLevels(); });
  return Serve(context, accessor);
}

kj::Promise<void> LevelSetComponent::getMnemonicLength(GetMnemonicLengthContext context) {
  static const auto accessor = Describe<GetMnemonicLengthContext>()
                                   .Table(kPanelSetsLevelSet)
                                   .Given("mnem_length")
                                   .Number(&ResultsOf<GetMnemonicLengthContext>::setMnemLength,
                                           [](const PanelLevels& t, const auto&) { return t.GetMnemonicLength(); });
  return Serve(context, accessor);
}

kj::Promise<void> LevelSetComponent::getLevel(GetLevelContext context) {
  using R = ResultsOf<GetLevelContext>;
  static const auto accessor =
      Describe<GetLevelContext>()
          .Table(kPanelSetsLevelSet)
          .Given("level_size")
          .Given("level_name")
          .SizedText(
              &R::setLevelSize, &R::setLevelName,
              [](const PanelLevels& t, const auto&) { return t.GetMnemonicLength() + 1; }, "*level_size", "*level_name",
              [](const PanelLevels& t, const auto& p) { return t.GetLevel(Index(p)); });
  return Serve(context, accessor);
}

kj::Promise<void> LevelSetComponent::getLogLevel(GetLogLevelContext context) {
  static const auto accessor = Describe<GetLogLevelContext>().Table(kPanelSetsLevelSet).Given("loglev").Number(
      &ResultsOf<GetLogLevelContext>::setLogLev,
      [](const PanelLevels& t, const auto& p) { return t.GetLogLevel(Index(p)); });
  return Serve(context, accessor);
}

kj::Promise<void> LevelSetComponent::canSwitch(CanSwitchContext context) {
  static const auto accessor = Describe<CanSwitchContext>()
                                   .Table(kPanelSetsLevelSet)
                                   .Given("canswitch")
                                   .Flag(&ResultsOf<CanSwitchContext>::setCanSwitch,
                                         [](const PanelLevels& t, const auto& p) { return t.CanSwitch(Index(p)); });
  return Serve(context, accessor);
}

kj::Promise<void> LevelSetComponent::canBreak(CanBreakContext context) {
  static const auto accessor = Describe<CanBreakContext>()
                                   .Table(kPanelSetsLevelSet)
                                   .Given("canbreak")
                                   .Flag(&ResultsOf<CanBreakContext>::setCanBreak,
                                         [](const PanelLevels& t, const auto& p) { return t.CanBreak(Index(p)); });
  return Serve(context, accessor);
}

}  // namespace suite::setup
