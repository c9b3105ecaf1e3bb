#include "Orin/crvtabs32/sets/TIOSetBase.h"

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "Orin/crvtabs32/sets/CategoryTable.h"
#include "Orin/crvtabs32/sets/MnemonicTable.h"

namespace suite::crvtabs {
namespace {

constexpr int kMaxCategories = 20;
constexpr std::uint16_t kSerialPanelModel = 0xEEEE;

std::shared_ptr<CategoryBase> makeCategories(CompositeFile& file, const std::string& list, int length, int count) {
  switch (length) {
    case 4:
      return std::make_shared<CategoryTable<CategoryLayout<4>>>(file, list, count);
    case 8:
      return std::make_shared<CategoryTable<CategoryLayout<8>>>(file, list, count);
    default:
      ShowMessage("Error", "Invalid Category Length in TIOSetBase::TIOSetBase.");
  }
}

std::shared_ptr<MnemonicBase> makeEntries(CompositeFile& file, const std::string& list, int length, long offset,
                                          int count) {
  switch (length) {
    case 4:
      return std::make_shared<MnemonicTable<EntryLayout<4>>>(file, list, offset, count);
    case 8:
      return std::make_shared<MnemonicTable<EntryLayout<8>>>(file, list, offset, count);
    default:
      ShowMessage("Error", "Invalid Mnemonic Length in TIOSetBase::TIOSetBase.");
  }
}

}  // namespace

TIOSetBase::TIOSetBase(CompositeFile& file, std::string_view setName, CPSetType type, bool refuseCpio)
    : cpio_(refuseCpio), setFile_(&file) {
  const std::string key = SetKey(setName);
  const std::string name(setName);
  if (CompositeFile* cpio = cpio_.File(); cpio != nullptr && cpio->HasList(key)) {
    setFile_ = cpio;
  } else if (!file.HasList(key)) {
    ShowMessage("Error", "Couldn't find set %s in TIOSetBase::TIOSetBase.", name.c_str());
  }

  const KPDDevices panels(file);
  if (panels.CountPanelsUsingSet(key, type) == 0) {
    ShowMessage("Error", "There were no panels using set %s.  Can't determine set type in TIOSetBase::TIOSetBase.",
                key.c_str());
  }
  std::uint16_t first = 0xFFFF;
  panels.GetPanelsUsingSet(key, &first, 1, type);
  mnemonicLength_ = static_cast<std::uint16_t>(panels.GetMnemonicLength(first));
  categoryLength_ = static_cast<std::uint16_t>(panels.GetCategoryLength(first));
  numCategories_ = static_cast<std::uint16_t>(panels.GetNumCategories(first));

  if (numCategories_ > kMaxCategories) {
    ShowMessage("Error", "Control panels with >20 categories are not currently supported in TIOSetBase::TIOSetBase.");
  }
  if (numCategories_ == 1 && panels.GetPanelModel(first) == kSerialPanelModel) {
    ShowMessage("Error", "Serial panels are not currently supported in TIOSetBase::TIOSetBase.");
  }
  if (numCategories_ == 0) {
    ShowMessage("Error",
                "Serial Control panels with 0 categories are not currently supported in TIOSetBase::TIOSetBase.");
  }
  // The tables load the list found above: the set name cut at its first ".".
  categories_ = makeCategories(*setFile_, key, categoryLength_, numCategories_);
  entries_ = makeEntries(*setFile_, key, mnemonicLength_, static_cast<long>(categories_->GetTableSize()),
                         categories_->GetTotalEntries());
  valid_ = 1;
}

int TIOSetBase::GetNumEntries(int category) const {
  Check(category >= 0 && category < categories_->GetNumCategories(), "catnum < GetNumCategories()");
  return categories_->GetNumEntries(category);
}

int TIOSetBase::CatEntry2Index(int category, int entry) const {
  Check(entry >= 0 && entry < GetNumEntries(category), "entrynum < GetNumEntries(catnum)");
  return CheckedPosition(categories_->GetIndex(category) + entry);
}

int TIOSetBase::CheckedPosition(int position) const {
  Check(position >= 0 && position < entries_->GetNumEntries(), "index < GetTotalEntries()");
  return position;
}

std::uint16_t TIOSetBase::GetEntryNum(int category, int entry) const {
  return entries_->GetEntryNum(CatEntry2Index(category, entry));
}

std::uint16_t TIOSetBase::GetIONum(int category, int entry) const {
  return entries_->GetIONum(CatEntry2Index(category, entry));
}

std::uint16_t TIOSetBase::GetIONum(int position) const {
  return entries_->GetIONum(CheckedPosition(position));
}

std::string TIOSetBase::GetMnemonic(int category, int entry) const {
  return GetMnemonic(CatEntry2Index(category, entry));
}

std::string TIOSetBase::GetMnemonic(int position) const {
  return std::string(entries_->GetMnemonic(CheckedPosition(position)), static_cast<std::size_t>(mnemonicLength_));
}

std::string TIOSetBase::GetIOName(int category, int entry) const {
  return std::string(entries_->GetIOName(CatEntry2Index(category, entry)), 8);
}

std::string TIOSetBase::GetCategory(int category) const {
  Check(category >= 0 && category < categories_->GetNumCategories(), "catnum < GetNumCategories()");
  return std::string(categories_->GetName(category), static_cast<std::size_t>(categoryLength_));
}

void TIOSetBase::SetMnemonic(std::string_view text, int category, int entry) {
  entries_->SetMnemonic(CatEntry2Index(category, entry), text);
}

void TIOSetBase::Save() {
  entries_->Save();
}

std::uint16_t TIOSetBase::LogicalLookup(std::uint16_t ioNumber) const {
  for (int position = 0; position < entries_->GetNumEntries(); ++position) {
    if (entries_->GetIONum(position) == ioNumber) {
      return static_cast<std::uint16_t>(position);
    }
  }
  return 0xFFFF;
}

}  // namespace suite::crvtabs
