#include "suite/servers/SetupServer/tables/MasterControlTables.h"

#include "suite/servers/SetupServer/tables/Describe.h"

namespace suite::setup {

namespace {

constexpr const char* kInputSet = "vantorinputset";
constexpr const char* kSystems = "vantorsystemtable";
constexpr const char* kLevelSet = "vantorlevelset";
constexpr const char* kDefaults = "vantorcpdtable";
constexpr const char* kMasterControlTablesChannels = "vantorcontroldescription";
constexpr const char* kDelegation = "vantorsysdelgtable";

using Inputs = crvtabs::VantorInputSet;
using Categories = crvtabs::VantorCategoryTable;
using Entries = crvtabs::VantorInputTable;
using Systems = crvtabs::VantorSystemTable;
using Levels = crvtabs::VantorLevelSet;
using Defaults = crvtabs::VantorControlPanelDefaultTable;
using Channels = crvtabs::VantorMasterControlDescription;
using Delegation = crvtabs::VantorSystemDelegationTable;

// A name of a master-control system, stripped of its blanks.
template <typename Context>
Accessor<Systems, Context> SystemName(const char* (Systems::*member)(int) const) {
  using R = ResultsOf<Context>;
  return IndexName<Context, Systems>(kSystems, "namelen", "name", "*name", &R::setNameLen, &R::setName, member,
                                     Blanks::kStripped);
}

// One 16-bit field of a channel's record.
template <typename Context, typename Set>
Accessor<Channels, Context> ChannelField(const char* out, Set set, std::uint16_t (Channels::*member)(int) const) {
  return IndexValue<Context, Channels>(kMasterControlTablesChannels, out, set, member);
}

}  // namespace

kj::Promise<void> VantorInputSetComponent::openSet(OpenSetContext context) {
  static const Opening opening{kInputSet, nullptr, [](crvtabs::CompositeFile& file, std::string_view name) {
                                 return std::make_unique<Inputs>(file, name);
                               }};
  return Open(context, opening);
}

kj::Promise<void> VantorInputSetComponent::getNumCategories(GetNumCategoriesContext context) {
  static const auto accessor = Describe<GetNumCategoriesContext>().Table(kInputSet).Given("numcats").Number(
      &ResultsOf<GetNumCategoriesContext>::setNumCats,
      [](const Inputs& t, const auto&) { return t.Categories::GetNumCategories(); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getNumEntries(GetNumEntriesContext context) {
  static const auto accessor =
      Describe<GetNumEntriesContext>()
          .Table(kInputSet)
          .Given("numentries")
          .Number(&ResultsOf<GetNumEntriesContext>::setNumEntries,
                  [](const Inputs& t, const auto& p) { return t.Categories::GetNumEntries(p.getCategory()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getTotalEntries(GetTotalEntriesContext context) {
  static const auto accessor =
      Describe<GetTotalEntriesContext>()
          .Table(kInputSet)
          .Given("totentries")
          .Number(&ResultsOf<GetTotalEntriesContext>::setTotEntries,
                  [](const Inputs& t, const auto&) { return t.Categories::GetTotalEntries(); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getCategoryName(GetCategoryNameContext context) {
  using R = ResultsOf<GetCategoryNameContext>;
  static const auto accessor =
      Describe<GetCategoryNameContext>().Table(kInputSet).Given("namelen").Given("catname").SizedText(
          &R::setNameLen, &R::setCatName, [](const Inputs& t, const auto&) { return t.GetNameLen() + 1; }, "*namelen",
          "*catname",
          [](const Inputs& t, const auto& p) { return StrippedName(t.Categories::GetName(p.getCategory())); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getCategoryIndex(GetCategoryIndexContext context) {
  static const auto accessor = Describe<GetCategoryIndexContext>().Table(kInputSet).Given("index").Number(
      &ResultsOf<GetCategoryIndexContext>::setIndex,
      [](const Inputs& t, const auto& p) { return t.Categories::GetIndex(p.getCategory()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getIndex(GetIndexContext context) {
  static const auto accessor =
      Describe<GetIndexContext>()
          .Table(kInputSet)
          .Given("absindex")
          .Number(&ResultsOf<GetIndexContext>::setAbsIndex,
                  [](const Inputs& t, const auto& p) { return t.Categories::GetIndex(p.getCategory(), p.getEntry()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getAlias(GetAliasContext context) {
  using R = ResultsOf<GetAliasContext>;
  static const auto accessor =
      Describe<GetAliasContext>()
          .Table(kInputSet)
          .Given("aliaslen")
          .Given("alias")
          .SizedText(
              &R::setAliasLen, &R::setAlias, [](const Inputs&, const auto&) { return 9; }, "*aliaslen", "*alias",
              [](const Inputs& t, const auto& p) { return StrippedName(t.Entries::GetAlias(p.getEntry())); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::isInternal(IsInternalContext context) {
  static const auto accessor =
      Describe<IsInternalContext>()
          .Table(kInputSet)
          .Given("isinternal")
          .Flag(&ResultsOf<IsInternalContext>::setIsInternal,
                [](const Inputs& t, const auto& p) { return t.Entries::IsInternal(p.getEntry(), p.getLevel()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getInputNumber(GetInputNumberContext context) {
  static const auto accessor = Describe<GetInputNumberContext>().Table(kInputSet).Given("loginp").Number(
      &ResultsOf<GetInputNumberContext>::setLogInp,
      [](const Inputs& t, const auto& p) { return t.Entries::GetInputNumber(p.getEntry(), p.getLevel()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorInputSetComponent::getSelection(GetSelectionContext context) {
  static const auto accessor =
      Describe<GetSelectionContext>()
          .Table(kInputSet)
          .Given("selection")
          .Number(&ResultsOf<GetSelectionContext>::setSelection,
                  [](const Inputs& t, const auto& p) { return t.Entries::GetSelection(p.getEntry()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getSystemNumber(GetSystemNumberContext context) {
  static const auto accessor = IndexValue<GetSystemNumberContext, Systems>(
      kSystems, "extloglev", &ResultsOf<GetSystemNumberContext>::setExtLogLev, &Systems::GetSystemNumber);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getVideoInputTable(GetVideoInputTableContext context) {
  static const auto accessor = SystemName<GetVideoInputTableContext>(&Systems::GetVideoInputTable);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getAudioInputTable(GetAudioInputTableContext context) {
  static const auto accessor = SystemName<GetAudioInputTableContext>(&Systems::GetAudioInputTable);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getMcsMachineControlTable(GetMcsMachineControlTableContext context) {
  static const auto accessor = SystemName<GetMcsMachineControlTableContext>(&Systems::GetMcsMachineControlTable);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getInputSetName(GetInputSetNameContext context) {
  static const auto accessor = SystemName<GetInputSetNameContext>(&Systems::GetInputSetName);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getOutputSetName(GetOutputSetNameContext context) {
  static const auto accessor = SystemName<GetOutputSetNameContext>(&Systems::GetOutputSetName);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getLevelSetName(GetLevelSetNameContext context) {
  static const auto accessor = SystemName<GetLevelSetNameContext>(&Systems::GetLevelSetName);
  return Serve(context, accessor);
}

kj::Promise<void> VantorSystemTableComponent::getNumSystems(GetNumSystemsContext context) {
  static const auto accessor = Count<GetNumSystemsContext, Systems>(
      kSystems, "numsys", &ResultsOf<GetNumSystemsContext>::setNumSys, &Systems::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> VantorLevelSetComponent::openSet(OpenSetContext context) {
  // A set the file does not hold is an empty level set.
  static const Opening opening{kLevelSet, nullptr, [](crvtabs::CompositeFile& file, std::string_view name) {
                                 return std::make_unique<Levels>(file, name);
                               }};
  return Open(context, opening);
}

kj::Promise<void> VantorLevelSetComponent::getExternalLogicalLevel(GetExternalLogicalLevelContext context) {
  static const auto accessor =
      Describe<GetExternalLogicalLevelContext>()
          .Table(kLevelSet)
          .Given("extloglev")
          .Number(&ResultsOf<GetExternalLogicalLevelContext>::setExtLogLev,
                  [](const Levels& t, const auto& p) { return t.GetExternalLogicalLevel(p.getEntry(), p.getLevel()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorLevelSetComponent::getInternalLogicalLevel(GetInternalLogicalLevelContext context) {
  static const auto accessor =
      Describe<GetInternalLogicalLevelContext>()
          .Table(kLevelSet)
          .Given("intloglev")
          .Number(&ResultsOf<GetInternalLogicalLevelContext>::setIntLogLev,
                  [](const Levels& t, const auto& p) { return t.GetInternalLogicalLevel(p.getEntry(), p.getLevel()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorLevelSetComponent::getNumLevels(GetNumLevelsContext context) {
  static const auto accessor = Describe<GetNumLevelsContext>().Table(kLevelSet).Given("numlev").Number(
      &ResultsOf<GetNumLevelsContext>::setNumLev, [](const Levels& t, const auto&) { return t.GetNumElements(); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorPanelDefaultComponent::getLogicalBoardNumber(GetLogicalBoardNumberContext context) {
  static const auto accessor = IndexValue<GetLogicalBoardNumberContext, Defaults>(
      kDefaults, "boardnum", &ResultsOf<GetLogicalBoardNumberContext>::setBoardNum, &Defaults::GetLogicalBoardNumber);
  return Serve(context, accessor);
}

kj::Promise<void> VantorPanelDefaultComponent::getSystemNumber(GetSystemNumberContext context) {
  static const auto accessor = IndexValue<GetSystemNumberContext, Defaults>(
      kDefaults, "sysnum", &ResultsOf<GetSystemNumberContext>::setSysNum, &Defaults::GetSystemNumber);
  return Serve(context, accessor);
}

kj::Promise<void> VantorPanelDefaultComponent::getButtonFunction(GetButtonFunctionContext context) {
  static const auto accessor =
      Describe<GetButtonFunctionContext>()
          .Table(kDefaults)
          .Given("buttonfunc")
          .Number(&ResultsOf<GetButtonFunctionContext>::setButtonFunc,
                  [](const Defaults& t, const auto& p) { return t.GetButtonFunction(p.getIndex(), p.getButton()); });
  return Serve(context, accessor);
}

kj::Promise<void> VantorPanelDefaultComponent::getNumDefaults(GetNumDefaultsContext context) {
  static const auto accessor = Count<GetNumDefaultsContext, Defaults>(
      kDefaults, "numdflt", &ResultsOf<GetNumDefaultsContext>::setNumDflt, &Defaults::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::numChannels(NumChannelsContext context) {
  static const auto accessor = Count<NumChannelsContext, Channels>(
      kMasterControlTablesChannels, "numchannels", &ResultsOf<NumChannelsContext>::setNumChannels, &Channels::NumChannels);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getName(GetNameContext context) {
  using R = ResultsOf<GetNameContext>;
  static const auto accessor = IndexName<GetNameContext, Channels>(
      kMasterControlTablesChannels, "namelen", "name", "*name", &R::setNameLen, &R::setName, &Channels::GetName, Blanks::kStripped);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getVideo(GetVideoContext context) {
  static const auto accessor =
      ChannelField<GetVideoContext>("video", &ResultsOf<GetVideoContext>::setVideo, &Channels::GetVideo);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getAudio12(GetAudio12Context context) {
  static const auto accessor =
      ChannelField<GetAudio12Context>("audio12", &ResultsOf<GetAudio12Context>::setAudio12, &Channels::GetAudio12);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getAudio34(GetAudio34Context context) {
  static const auto accessor =
      ChannelField<GetAudio34Context>("audio34", &ResultsOf<GetAudio34Context>::setAudio34, &Channels::GetAudio34);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getAudio56(GetAudio56Context context) {
  static const auto accessor =
      ChannelField<GetAudio56Context>("audio56", &ResultsOf<GetAudio56Context>::setAudio56, &Channels::GetAudio56);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getflipOrAutoCancel(GetflipOrAutoCancelContext context) {
  static const auto accessor = ChannelField<GetflipOrAutoCancelContext>(
      "foac", &ResultsOf<GetflipOrAutoCancelContext>::setFoac, &Channels::GetflipOrAutoCancel);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getdurCut(GetdurCutContext context) {
  static const auto accessor =
      ChannelField<GetdurCutContext>("durcut", &ResultsOf<GetdurCutContext>::setDurCut, &Channels::GetdurCut);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getdurFast(GetdurFastContext context) {
  static const auto accessor =
      ChannelField<GetdurFastContext>("durfast", &ResultsOf<GetdurFastContext>::setDurFast, &Channels::GetdurFast);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getdurMed(GetdurMedContext context) {
  static const auto accessor =
      ChannelField<GetdurMedContext>("durmed", &ResultsOf<GetdurMedContext>::setDurMed, &Channels::GetdurMed);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getdurSlow(GetdurSlowContext context) {
  static const auto accessor =
      ChannelField<GetdurSlowContext>("durslow", &ResultsOf<GetdurSlowContext>::setDurSlow, &Channels::GetdurSlow);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getdurSilent(GetdurSilentContext context) {
  static const auto accessor = ChannelField<GetdurSilentContext>(
      "dursilent", &ResultsOf<GetdurSilentContext>::setDurSilent, &Channels::GetdurSilent);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getshadowModes(GetshadowModesContext context) {
  static const auto accessor = ChannelField<GetshadowModesContext>(
      "shadowmodes", &ResultsOf<GetshadowModesContext>::setShadowModes, &Channels::GetshadowModes);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getAsFlag(GetAsFlagContext context) {
  static const auto accessor =
      ChannelField<GetAsFlagContext>("asflag", &ResultsOf<GetAsFlagContext>::setAsFlag, &Channels::GetAS_Flag);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getiso1MulAdd(Getiso1MulAddContext context) {
  static const auto accessor = ChannelField<Getiso1MulAddContext>("iso1ma", &ResultsOf<Getiso1MulAddContext>::setIso1ma,
                                                                  &Channels::Getiso1MulAdd);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getiso2MulAdd(Getiso2MulAddContext context) {
  static const auto accessor = ChannelField<Getiso2MulAddContext>("iso2ma", &ResultsOf<Getiso2MulAddContext>::setIso2ma,
                                                                  &Channels::Getiso2MulAdd);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getiso3MulAdd(Getiso3MulAddContext context) {
  static const auto accessor = ChannelField<Getiso3MulAddContext>("iso3ma", &ResultsOf<Getiso3MulAddContext>::setIso3ma,
                                                                  &Channels::Getiso3MulAdd);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getiso4MulAdd(Getiso4MulAddContext context) {
  static const auto accessor = ChannelField<Getiso4MulAddContext>("iso4ma", &ResultsOf<Getiso4MulAddContext>::setIso4ma,
                                                                  &Channels::Getiso4MulAdd);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getreadyOnPst(GetreadyOnPstContext context) {
  static const auto accessor = ChannelField<GetreadyOnPstContext>(
      "readyonpst", &ResultsOf<GetreadyOnPstContext>::setReadyOnPst, &Channels::GetreadyOnPst);
  return Serve(context, accessor);
}

kj::Promise<void> VantorControlDescriptionComponent::getsameBkgdTbl(GetsameBkgdTblContext context) {
  static const auto accessor = ChannelField<GetsameBkgdTblContext>(
      "samebkgdtbl", &ResultsOf<GetsameBkgdTblContext>::setSameBkgdTbl, &Channels::GetsameBkgdTbl);
  return Serve(context, accessor);
}

kj::Promise<void> VantorDelegationComponent::getNumEntries(GetNumEntriesContext context) {
  static const auto accessor = Count<GetNumEntriesContext, Delegation>(
      kDelegation, "numentries", &ResultsOf<GetNumEntriesContext>::setNumEntries, &Delegation::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> VantorDelegationComponent::getcpLBN(GetcpLBNContext context) {
  static const auto accessor = IndexValue<GetcpLBNContext, Delegation>(
      kDelegation, "cpLBN", &ResultsOf<GetcpLBNContext>::setCpLbn, &Delegation::GetcpLBN);
  return Serve(context, accessor);
}

kj::Promise<void> VantorDelegationComponent::getmcsIndex(GetmcsIndexContext context) {
  static const auto accessor =
      Describe<GetmcsIndexContext>()
          .Table(kDelegation)
          .Given("mscIndex")
          .Number(&ResultsOf<GetmcsIndexContext>::setMscIndex,
                  [](const Delegation& t, const auto& p) { return t.GetmcsIndex(p.getIndex(), p.getChannel()); });
  return Serve(context, accessor);
}

}  // namespace suite::setup
