// Layouts of the master-control set families.
#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace orin::classic {

namespace {

constexpr Column kInputTraits[] = {text("Category set", 0, 8), text("Set type", 8, 8), text("Level set", 0, 8)};
constexpr Column kLevelSetTrait[] = {text("Level set", 0, 8)};
constexpr Column kCategoryTraits[] = {text("Category set", 0, 8), text("Set type", 8, 8)};

constexpr Column kTransitionTypes[] = {
    text("Vantor board", 0, 9), text("Predecessor", 10, 9), number("Percent", 20, 3), text("Delay", 24, 4),
    text("Type", 29, 10),       text("Rate", 40, 4),        text("Black duration", 45, 4),
};

constexpr Column kInputs[] = {
    number("Category", 0, 8), number("Entry", 9, 3), textKeepingLead("Mnemonic", 12, 8),
    text("Video", 21, 10),    text("Audio 1", 32, 10), text("Audio 2", 43, 10), text("Audio 3", 54, 10),
    text("Audio 4", 65, 10),  text("Audio 5", 76, 10), text("Audio 6", 87, 10),
};

constexpr Column kOutputs[] = {
    text("Mnemonic", 0, 9), text("Video", 9, 9),    text("Audio 1", 18, 9), text("Audio 2", 27, 9),
    text("Audio 3", 36, 9), text("Audio 4", 45, 9), text("Audio 5", 54, 9), text("Audio 6", 63, 9),
};

constexpr Column kLevels[] = {
    text("Mnemonic", 0, 9), text("External switcher", 9, 9), text("External level", 18, 9),
    text("Internal switcher", 27, 9), text("Internal level", 36, 9),
};

constexpr Column kQuickPicks[] = {number("Category", 0, 8), number("Entry", 9, 4)};

constexpr Column kMachines[] = {text("Machine name", 0, 8), text("Abort stop preroll", 9, 8), text("Roll on hot take", 18, 8)};

constexpr Column kFillKeys[] = {
    number("Fill category", 0, 8), number("Fill entry", 9, 4), textKeepingLead("Fill", 14, 10),
    number("Key Category", 25, 8), number("Key Entry", 34, 4), text("Key", 39, 10),
};

constexpr Column kDves[] = {number("Category", 0, 8), number("Entry", 9, 4), text("Input", 14, 10), number("Effect", 25, 2)};

constexpr LayoutVariant kTransitionTypeSets[] = {{"", {.fields = kTransitionTypes}}};
constexpr LayoutVariant kInputSets[] = {{"", {.fields = kInputs, .traits = kInputTraits}}};
constexpr LayoutVariant kOutputSets[] = {{"", {.fields = kOutputs, .traits = kLevelSetTrait}}};
constexpr LayoutVariant kLevelSets[] = {{"", {.fields = kLevels}}};
constexpr LayoutVariant kQuickPickSets[] = {{"", {.fields = kQuickPicks, .traits = kCategoryTraits, .ignoreBlankLines = false}}};
constexpr LayoutVariant kMachineSets[] = {{"", {.fields = kMachines}}};
constexpr LayoutVariant kFillKeySets[] = {{"", {.fields = kFillKeys}}};
constexpr LayoutVariant kDveSets[] = {{"", {.fields = kDves}}};

constexpr FamilySpec kFamilies[] = {
    {LegacyTables::VantorTransitionTypeSets, "stt", Storage::Folder, CatName::None, false, false, kTransitionTypeSets},
    {LegacyTables::VantorInputSets, "cpi", Storage::Folder, CatName::CategorySetAndSetType, true, false, kInputSets},
    {LegacyTables::VantorOutputSets, "cpo", Storage::Folder, CatName::None, true, false, kOutputSets},
    {LegacyTables::VantorLevelSets, "cpl", Storage::Folder, CatName::None, false, false, kLevelSets},
    {LegacyTables::VantorQuickPickSets, "qpk", Storage::Folder, CatName::CategorySetAndSetType, false, false, kQuickPickSets},
    {LegacyTables::MachineControlSets, "mch", Storage::Folder, CatName::None, false, false, kMachineSets},
    {LegacyTables::VantorFillKeySets, "fil", Storage::File, CatName::None, false, false, kFillKeySets},
    {LegacyTables::VantorDVESets, "dve", Storage::File, CatName::None, false, false, kDveSets},
};

}  // namespace

std::span<const FamilySpec> masterControlFamilies() { return kFamilies; }

}  // namespace orin::classic
