#include "Orin/ClassicSet/folder/SetFolderReader.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/Trace.h"
#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/ClassicSet/table/Text.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace orin::classic {

namespace fs = std::filesystem;

namespace {

// One step of a load: a single table, a family, the control-defaults file (whose layout the
// file itself tells), or a checkpoint.
struct Step {
    enum Kind { Single, Family, ControlDefaults, Check } kind;
    int id = 0;
};

constexpr Step single(LegacyTable t) { return {Step::Single, static_cast<int>(t)}; }
constexpr Step family(LegacyTables f) { return {Step::Family, static_cast<int>(f)}; }
constexpr Step kCheck{Step::Check};

using T = LegacyTable;
using F = LegacyTables;

constexpr Step kLoadOrder[] = {
    single(T::KXVgaOption), single(T::DelegationGroup), single(T::Exclusion), kCheck,
    single(T::MachineControl), kCheck, single(T::KPDDevice), kCheck, single(T::NetworkDescription), kCheck,
    single(T::NonSequentialPathFinding), single(T::PartyLineDescription), single(T::PartyLineInput), kCheck,
    single(T::PartyLineLevel), single(T::PartyLineOutput), kCheck,
    single(T::Password), single(T::PathFinding), kCheck, single(T::PathFindingName), single(T::SerialProtocol), kCheck,
    single(T::StatusDisplayHeader), single(T::StatusLevel), single(T::StatusOutput), kCheck,
    single(T::SwitcherDescription), kCheck, single(T::TallyDependency), single(T::TallyRelay), kCheck,
    single(T::DXC1DeviceCode), single(T::TimeStandard), single(T::VGAStatusDisplay), single(T::VideoReference),
    single(T::YLine), kCheck,
    family(F::CategorySets), kCheck, family(F::InputSets), family(F::LevelSets), family(F::OutputSets),
    family(F::OverrideSets), family(F::SequenceSets), family(F::SwitcherInputs), family(F::SwitcherOutputs),
    single(T::ControlPanelDefault), single(T::DigitalAudioSetup), single(T::MasterControlDescription),
    {Step::ControlDefaults}, kCheck,
    single(T::VantorSystem), single(T::VantorSystemDelegation), single(T::VantorTransitionTypeOrder),
    single(T::VantorUMD), kCheck,
    family(F::VantorDVESets), family(F::VantorFillKeySets), family(F::VantorInputSets), family(F::VantorLevelSets),
    family(F::MachineControlSets), family(F::VantorOutputSets), family(F::VantorQuickPickSets),
    family(F::VantorTransitionTypeSets),
};

constexpr std::string_view kDefaultSetType = "cp6100";

}  // namespace

bool SetFolderReader::cancelled()
{
    if (!cancelled_ && checkpoint_) cancelled_ = checkpoint_();
    return cancelled_;
}

Status SetFolderReader::read(const fs::path& folder)
{
    folder_ = paths::normalFolder(folder);
    if (Status st = isValidConfiguration(folder_); !st) return st;
    if (Status st = paths::list(folder_, entries_); !st) return st;

    for (const Step& step : kLoadOrder) {
        Status st;
        switch (step.kind) {
        case Step::Check:
            if (cancelled()) return Status::success();
            break;
        case Step::Single: {
            const auto id = static_cast<LegacyTable>(step.id);
            const auto& spec = singleTableSpec(id);
            const fs::path file = id == T::Password ? commonPasswordFile(folder_) : inFolder(spec.file);
            st = config_.table(id)->load(file);
            break;
        }
        case Step::ControlDefaults: {
            const fs::path file = inFolder(singleTableSpec(T::VantorControlDefaultPost61).file);
            const auto id = isControlDefaultsPre61(file) ? T::VantorControlDefaultPre61 : T::VantorControlDefaultPost61;
            st = config_.table(id)->load(file);
            break;
        }
        case Step::Family: st = readFamily(static_cast<LegacyTables>(step.id)); break;
        }
        if (!st) return st;
        if (cancelled_) return Status::success();
    }
    return Status::success();
}

fs::path SetFolderReader::inFolder(std::string_view name) const
{
    // The listing is in byte order, so the first entry that matches ignoring case is the one a
    // lookup in the folder itself would choose.
    const auto exact = std::lower_bound(entries_.begin(), entries_.end(), name,
                                        [](const paths::Entry& e, std::string_view n) { return e.name < n; });
    if (exact != entries_.end() && exact->name == name) return folder_ / exact->name;
    for (const auto& entry : entries_) {
        if (txt::equalsIgnoringCase(entry.name, name)) return folder_ / entry.name;
    }
    return folder_ / std::string(name);
}

Status SetFolderReader::readFamily(LegacyTables id)
{
    const FamilySpec& spec = familySpec(id);
    TableFamily& family = *config_.tables(id);
    const auto names = paths::withExtension(entries_, spec.extension, spec.storage == Storage::Folder);

    // Two entries that differ only in letter case name one set; neither may be dropped silently.
    std::map<std::string, std::string> seen;
    for (const auto& entry : names) {
        const std::string setName = paths::getSetName(entry);
        if (!paths::isPlainSetName(setName))
            return Status::failure("The set " + entry + " in " + folder_.string() +
                                   " has no valid name: a set name has at most 8 characters and no blanks, "
                                   "path separators or wildcards.");
        if (auto [it, fresh] = seen.emplace(setName, entry); !fresh)
            return Status::failure("The sets " + it->second + " and " + entry + " in " + folder_.string() +
                                   " have the same name " + setName + ".");
    }
    for (const auto& entry : names) {
        if (Status st = readSet(spec, family, entry); !st) return st;
        if (cancelled()) return Status::success();
    }
    return Status::success();
}

Status SetFolderReader::readSet(const FamilySpec& spec, TableFamily& family, const std::string& entry)
{
    const std::string setName = paths::getSetName(entry);
    const fs::path at = folder_ / entry;
    if (spec.storage == Storage::File) {
        Table* table = family.createTable(setName);
        if (!table) return Status::failure("The set " + setName + " cannot be created.");
        return table->load(at);
    }

    std::optional<std::string> setType;
    if (spec.variations) {
        std::string line;
        const bool readable = fileio::readFirstLine(paths::resolve(at, kCatNameFile), line);
        setType = readable ? readColumn(line, 8, 8, true) : std::string(kDefaultSetType);
    }
    Table* table = family.createTable(setName, setType);
    if (!table) return Status::failure("The set " + setName + " cannot be created.");
    if (Status st = table->load(paths::resolve(at, entry)); !st) return st;
    if (spec.catName != CatName::None) readCatName(*table, paths::resolve(at, kCatNameFile), spec.catName);
    if (spec.levelset) readLevelset(*table, paths::resolve(at, kLevelsetFile));
    return Status::success();
}

void SetFolderReader::readCatName(Table& table, const fs::path& file, CatName kind)
{
    std::string line;
    if (!fileio::readFirstLine(file, line)) return;
    table.readTrait(line, kind == CatName::InOutAndSetType ? kTraitInOut : kTraitCategorySet);
    table.readTrait(line, kTraitSetType);
}

void SetFolderReader::readLevelset(Table& table, const fs::path& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        trace::error("LegacyConfiguration", "Sub LoadLevelset", "The file " + file.string() + " does not exist.");
        return;
    }
    std::string line;
    if (fileio::readFirstLine(file, line)) table.readTrait(line, kTraitLevelSet);
}

}  // namespace orin::classic
