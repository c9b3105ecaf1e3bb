#pragma once
// "Corvane Input Set", "Corvane Output Set" and "Corvane Level Set": one panel set of the
// compiled set per instance, opened by name. Input and output sets are looked for first
// in "CPIO.CFG" unless the instance was told to ignore it before the opening.

#include "Orin/crvtabs32/sets/TInputSet.h"
#include "Orin/crvtabs32/sets/TLevelSet.h"
#include "Orin/crvtabs32/sets/TOutputSet.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/tables/SetComponent.h"

namespace suite::setup {

// What the panel input and output sets have in common. `kSet` is the text of the check
// that a set is open; `kInvalid` refuses a set that is not valid.
template <typename I, typename Set>
class PanelIOSet : public SetComponent<I, Set> {
  using Base = SetComponent<I, Set>;

 public:
  using Base::Base;
  using typename Base::CatEntry2IndexContext;
  using typename Base::GetCategoryContext;
  using typename Base::GetCategoryLengthContext;
  using typename Base::GetEntryNumContext;
  using typename Base::GetIONameContext;
  using typename Base::GetIONumByIndexContext;
  using typename Base::GetIONumContext;
  using typename Base::GetMnemonicByIndexContext;
  using typename Base::GetMnemonicContext;
  using typename Base::GetMnemonicLengthContext;
  using typename Base::GetNumCategoriesContext;
  using typename Base::GetNumEntriesContext;
  using typename Base::GetTotalEntriesContext;
  using typename Base::LogicalLookupContext;
  using typename Base::OpenSetContext;
  using typename Base::SetIgnoreCpioContext;

  kj::Promise<void> openSet(OpenSetContext context) override;
  kj::Promise<void> setIgnoreCpio(SetIgnoreCpioContext context) override;
  kj::Promise<void> getNumEntries(GetNumEntriesContext context) override;
  kj::Promise<void> getMnemonicLength(GetMnemonicLengthContext context) override;
  kj::Promise<void> getCategoryLength(GetCategoryLengthContext context) override;
  kj::Promise<void> getMnemonic(GetMnemonicContext context) override;
  kj::Promise<void> getCategory(GetCategoryContext context) override;
  kj::Promise<void> getEntryNum(GetEntryNumContext context) override;
  kj::Promise<void> getIONum(GetIONumContext context) override;
  kj::Promise<void> getNumCategories(GetNumCategoriesContext context) override;
  kj::Promise<void> getIOName(GetIONameContext context) override;
  kj::Promise<void> catEntry2Index(CatEntry2IndexContext context) override;
  kj::Promise<void> getTotalEntries(GetTotalEntriesContext context) override;
  kj::Promise<void> getMnemonicByIndex(GetMnemonicByIndexContext context) override;
  kj::Promise<void> getIONumByIndex(GetIONumByIndexContext context) override;
  kj::Promise<void> logicalLookup(LogicalLookupContext context) override;

 protected:
  static const char* const kSet;
  static const char* const kInvalid;

 private:
  bool ignoreCpio_ = false;
};

class InputSetComponent final : public PanelIOSet<schema::InputSetClass, crvtabs::TInputSet> {
 public:
  using PanelIOSet::PanelIOSet;
};

class OutputSetComponent final : public PanelIOSet<schema::OutputSetClass, crvtabs::TOutputSet> {
 public:
  using PanelIOSet::PanelIOSet;
  kj::Promise<void> getLevelSetName(GetLevelSetNameContext context) override;
  kj::Promise<void> getButtonNumber(GetButtonNumberContext context) override;
};

class LevelSetComponent final : public SetComponent<schema::ITLevelSet, crvtabs::TLevelSet> {
 public:
  using SetComponent::SetComponent;
  kj::Promise<void> openSet(OpenSetContext context) override;
  kj::Promise<void> getNumLevels(GetNumLevelsContext context) override;
  kj::Promise<void> getMnemonicLength(GetMnemonicLengthContext context) override;
  kj::Promise<void> getLevel(GetLevelContext context) override;
  kj::Promise<void> getLogLevel(GetLogLevelContext context) override;
  kj::Promise<void> canSwitch(CanSwitchContext context) override;
  kj::Promise<void> canBreak(CanBreakContext context) override;
};

}  // namespace suite::setup
