#pragma once

#include "Orin/ClassicSet/layouts/TableLayout.h"

#include <span>
#include <string_view>

namespace orin::classic {

// The single tables of a configuration set.
enum class LegacyTable : int {
    DelegationGroup = 0,
    Exclusion,
    MachineControl,
    KXVgaOption,
    KPDDevice,
    NetworkDescription,
    NonSequentialPathFinding,
    PartyLineDescription,
    PartyLineInput,
    PartyLineLevel,
    PartyLineOutput,
    Password,
    PathFinding,
    PathFindingName,
    SerialProtocol,
    StatusDisplayHeader,
    StatusLevel,
    StatusOutput,
    SwitcherDescription,
    TallyDependency,
    TallyRelay,
    DXC1DeviceCode,
    TimeStandard,
    VGAStatusDisplay,
    VideoReference,
    YLine,
    DigitalAudioSetup,
    ControlPanelDefault,
    MasterControlDescription,
    VantorControlDefaultPre61,
    VantorControlDefaultPost61,
    VantorSystem,
    VantorUMD,
    VantorSystemDelegation,
    VantorTransitionTypeOrder,
};
constexpr int kSingleTableCount = 35;

// The table families (named sets) of a configuration set.
enum class LegacyTables : int {
    CategorySets = 0,
    InputSets,
    LevelSets,
    OutputSets,
    OverrideSets,
    SequenceSets,
    SwitcherInputs,
    SwitcherOutputs,
    VantorTransitionTypeSets,
    VantorInputSets,
    VantorOutputSets,
    VantorLevelSets,
    VantorQuickPickSets,
    MachineControlSets,
    VantorFillKeySets,
    VantorDVESets,
};
constexpr int kFamilyCount = 16;

struct SingleTableSpec {
    LegacyTable id;
    std::string_view name;  // the table's Name
    std::string_view file;  // file name in the set folder
    TableLayout layout;
};

// How a member of a family is stored in the set folder.
enum class Storage { Folder, File };
// Which traits the one-line side file "cat_name" of a folder member carries.
enum class CatName { None, InOutAndSetType, CategorySetAndSetType };

struct LayoutVariant {
    std::string_view setType;  // empty: the default layout
    TableLayout layout;
};

struct FamilySpec {
    LegacyTables id;
    std::string_view extension;
    Storage storage;
    CatName catName;
    bool levelset;  // has the side file "levelset" with the trait "Level set"
    bool variations;
    std::span<const LayoutVariant> layouts;
};

// The schema, split by area; each list is in order of its constants.
std::span<const SingleTableSpec> routerSystemTables();
std::span<const SingleTableSpec> deviceTables();
std::span<const SingleTableSpec> masterControlTables();
std::span<const FamilySpec> setFamilies();
std::span<const FamilySpec> masterControlFamilies();

const SingleTableSpec& singleTableSpec(LegacyTable id);
const FamilySpec& familySpec(LegacyTables id);

// Trait and side-file names shared by the layouts and the set folder.
inline constexpr std::string_view kCatNameFile = "cat_name";
inline constexpr std::string_view kLevelsetFile = "levelset";
inline constexpr std::string_view kTraitInOut = "InOut";
inline constexpr std::string_view kTraitCategorySet = "Category set";
inline constexpr std::string_view kTraitSetType = "Set type";
inline constexpr std::string_view kTraitLevelSet = "Level set";

}  // namespace orin::classic
