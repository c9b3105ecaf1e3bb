// Layouts of the control-panel set families and the switcher input and output lists.
#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace orin::classic {

namespace {

constexpr Column kSetTraits[] = {text("Category set", 0, 8), text("Set type", 8, 8)};
constexpr Column kFamilyCategoryTraits[] = {text("InOut", 1, 1), text("Set type", 8, 8)};

constexpr Column kCategory[] = {textKeepingLead("Mnemonic", 0, 8)};

constexpr Column kInputDefault[] = {
    number("Category", 0, 8), number("Entry", 12, 5), textKeepingLead("Mnemonic", 17, 8), text("Input", 27, 8)};
constexpr Column kInputCp6350[] = {text("Input", 0, 8), text("Group", 10, 8), textKeepingLead("Alias", 20, 8)};
constexpr Column kInputMc6120L[] = {text("Machine Control", 0, 8)};

constexpr Column kLevel[] = {
    textKeepingLead("Mnemonic", 0, 8),    text("Switcher", 10, 8), text("Name", 20, 8),
    flag("Break", 32, 1, "Y", "N", false), flag("Switch", 38, 1, "Y", "N", false),
};

constexpr Column kOutputDefault[] = {
    number("Category", 0, 8), number("Entry", 12, 5), textKeepingLead("Mnemonic", 17, 8),
    text("Output", 27, 8),    text("Level set", 38, 8), number("Button", 50, 3),
};
constexpr Column kOutputCp6350[] = {text("Output", 0, 8), text("Group", 10, 8), textKeepingLead("Alias", 20, 8)};
constexpr Column kOutputMc6120L[] = {text("Control Panel", 0, 8)};
constexpr Column kOutputMc6120D[] = {text("MachineControl", 0, 8)};

constexpr Column kOverride[] = {
    text("Mnemonic", 0, 8), text("Input", 9, 8), flag("Edit", 19, 1, "Y", "N", false), text("Levels", 23, -1)};

constexpr Column kSequence[] = {text("Mnemonic", 0, 8), text("Input", 9, 8), text("Output", 18, 8), text("Levels", 27, -1)};

constexpr Column kSwitcherInputs[] = {text("Name", 0, 8)};
constexpr Column kSwitcherOutputs[] = {
    text("Name", 0, 8), text("Security board", 9, 8), text("Board type", 19, 2), number("Password level", 22, 2)};

constexpr LayoutVariant kCategorySets[] = {{"", {.fields = kCategory, .traits = kFamilyCategoryTraits, .ignoreBlankLines = false}}};
constexpr LayoutVariant kFamilyInputSets[] = {
    {"", {.fields = kInputDefault, .traits = kSetTraits}},
    {"cp6350", {.fields = kInputCp6350, .traits = kSetTraits}},
    {"mc6120L", {.fields = kInputMc6120L, .traits = kSetTraits}},
};
constexpr LayoutVariant kFamilyLevelSets[] = {{"", {.fields = kLevel, .traits = kSetTraits}}};
constexpr LayoutVariant kFamilyOutputSets[] = {
    {"", {.fields = kOutputDefault, .traits = kSetTraits}},
    {"cp6350", {.fields = kOutputCp6350, .traits = kSetTraits}},
    {"mc6120L", {.fields = kOutputMc6120L, .traits = kSetTraits}},
    {"mc6120D", {.fields = kOutputMc6120D, .traits = kSetTraits}},
};
constexpr LayoutVariant kOverrideSets[] = {{"", {.fields = kOverride, .traits = kSetTraits}}};
constexpr LayoutVariant kSequenceSets[] = {{"", {.fields = kSequence, .traits = kSetTraits}}};
constexpr LayoutVariant kSwitcherInputSets[] = {{"",
                                                 {.fields = kSwitcherInputs,
                                                  .header = "In Name  ",
                                                  .hasHeader = true,
                                                  .writeEmptyFile = false,
                                                  .hasExtraFields = true,
                                                  .extra = {9, 9, 9}}}};
constexpr LayoutVariant kSwitcherOutputSets[] = {{"",
                                                  {.fields = kSwitcherOutputs,
                                                   .header = "Out Name Sec Boar  S- PW ",
                                                   .hasHeader = true,
                                                   .writeEmptyFile = false,
                                                   .hasExtraFields = true,
                                                   .extra = {25, 9, 9}}}};

constexpr FamilySpec kSetFamilies[] = {
    {LegacyTables::CategorySets, "cat", Storage::Folder, CatName::InOutAndSetType, false, false, kCategorySets},
    {LegacyTables::InputSets, "ist", Storage::Folder, CatName::CategorySetAndSetType, false, true, kFamilyInputSets},
    {LegacyTables::LevelSets, "lst", Storage::Folder, CatName::CategorySetAndSetType, false, false, kFamilyLevelSets},
    {LegacyTables::OutputSets, "ost", Storage::Folder, CatName::CategorySetAndSetType, false, true, kFamilyOutputSets},
    {LegacyTables::OverrideSets, "ove", Storage::Folder, CatName::CategorySetAndSetType, false, false, kOverrideSets},
    {LegacyTables::SequenceSets, "seq", Storage::Folder, CatName::CategorySetAndSetType, false, false, kSequenceSets},
    {LegacyTables::SwitcherInputs, "inp", Storage::File, CatName::None, false, false, kSwitcherInputSets},
    {LegacyTables::SwitcherOutputs, "out", Storage::File, CatName::None, false, false, kSwitcherOutputSets},
};

}  // namespace

std::span<const FamilySpec> setFamilies() { return kSetFamilies; }

}  // namespace orin::classic
