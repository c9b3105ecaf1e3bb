#include "Orin/SetPages/generation/Generation.h"

#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/GenerationState.h"
#include "Orin/SetPages/generation/PlainName.h"
#include "Orin/SetPages/generation/StatusSections.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Text.h"
#include "platform/ui/services/UiServices.h"

#include <algorithm>

namespace suite::display {

namespace fs = std::filesystem;
using namespace orin::classic;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageBox;
using platform::ui::MessageIcon;

namespace {

constexpr std::string_view kDescriptionFile = "VGA-DESC.VGA";
constexpr std::string_view kPageExtension = ".vga";

}  // namespace

Generation::Generation(OrinRuzAdaEvents& events, std::string rootFolder, std::string setName) : events_(events) {
  // The root folder is kept exactly as given, blanks included.
  setFolder_ = paths::resolve(paths::resolve(fs::path(rootFolder), "config"), setName);
}

fs::path Generation::tablePath(std::string_view list) const {
  return paths::resolve(setFolder_, list);
}

fs::path Generation::commonTablePath(std::string_view list) const {
  return paths::resolve(paths::resolve(setFolder_.parent_path(), "common"), list);
}

bool Generation::running() const {
  return GenerationState::instance().running();
}

void Generation::countRead(const fs::path& file) {
  if (inputFile_ != file)
    inputLines_ = 0;
  inputFile_ = file;
  events_.GenStats(++inputLines_, -1);
}

bool Generation::openTable(SetTableFile& file, std::string_view list, const TableLayout& layout) {
  events_.SetName(std::string(list));
  return openQuietly(file, tablePath(list), layout);
}

bool Generation::openCommonTable(SetTableFile& file, std::string_view list, const TableLayout& layout) {
  events_.SetName("common/" + std::string(list));
  return openQuietly(file, commonTablePath(list), layout);
}

bool Generation::openQuietly(SetTableFile& file, const fs::path& path, const TableLayout& layout) {
  return file.open(path, layout, [this](const SetTableFile& f) { countRead(f.path()); });
}

void Generation::error(const std::string& text) {
  events_.GenError(text, false);
}

void Generation::write(std::string_view text) {
  page_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!text.empty() && text.back() == '\n')
    events_.GenStats(-1, ++outputLines_);
}

bool Generation::beginPage(bool withSwitcher) {
  if (!limitAsked_ && pageCounter_ >= kPageLimit) {
    limitAsked_ = true;
    MessageBox box;
    box.text = page::format(
        "Warning.  The generated VGA file(s) will be greater than %d pages, the maximum "
        "supported.  Truncate the file(s) to %d pages?",
        kPageLimit, kPageLimit);
    box.title = "Warning!";
    box.buttons = Buttons::YesNo;
    box.icon = MessageIcon::Exclamation;
    truncate_ = platform::ui::services().messageBox(box) == Answer::Yes;
  }
  if (truncate_ && pageCounter_ >= kPageLimit)
    return false;
  write(page::pageNumberLine(pageCounter_++));
  if (withSwitcher)
    write("S" + switcherName_ + "\r\n");
  write(page::bannerLine(title_));
  return true;
}

void Generation::readTitle() {
  std::string line;
  const fs::path header = tablePath("stat_hdr");
  countRead(header);
  if (fileio::readFirstLine(header, line) && line.size() >= 2) {
    title_ = txt::trim(line);
  } else {
    title_ = "Corvane Configuration Set : " + setFolder_.filename().string();
  }
  events_.GenMessage("Title: \"" + title_ + "\"");
}

bool Generation::writeSections() {
  struct Section {
    const char* message;
    void (*write)(Generation&);
  };
  static constexpr Section kSections[] = {
      {"   Outputs:", sections::writeOutputStatus},    {"   Inputs:", sections::writeInputStatus},
      {"   Pathfinding:", sections::writePathFinding}, {"   Machines:", sections::writeMachineStatus},
      {"   System:", sections::writeSystemStatus},
  };
  for (const Section& section : kSections) {
    events_.GenMessage(section.message);
    section.write(*this);
    if (!running())
      return false;
  }
  return true;
}

void Generation::turn(const std::string& pageName) {
  pageCounter_ = 0;
  outputLines_ = 0;
  const fs::path path = paths::resolve(setFolder_, pageName);
  if (paths::findIgnoringCase(setFolder_, pageName)) {
    MessageBox box;
    box.text = "Warning.  VGA file \"" + pageName + "\" already exists.\nProceeding will overwrite this file.";
    box.title = "Warning!";
    box.buttons = Buttons::OkCancel;
    box.icon = MessageIcon::Exclamation;
    if (platform::ui::services().messageBox(box) == Answer::Cancel)
      return;
  }
  if (isPlainName(std::string_view(pageName).substr(0, pageName.size() - kPageExtension.size())))
    page_.open(path, std::ios::binary | std::ios::trunc);
  if (!page_.is_open()) {
    events_.GenMessage("Cannot open VGA Descriptor File : " + path.string());
    return;
  }
  events_.SetName("==>" + path.string());
  readTitle();
  const bool completed = writeSections();
  if (completed)
    events_.GenMessage("Close output file.");
  page_.close();
  if (!completed)
    stopped_ = true;
}

void Generation::run() {
  SetTableFile pageList;
  openQuietly(pageList, tablePath("vga_disp"), singleTableSpec(LegacyTable::VGAStatusDisplay).layout);
  bool descriptionDone = false;
  std::size_t listedPages = 0;
  while (running() && !stopped_) {
    std::string pageName;
    bool last = false;
    if (const auto record = pageList.next()) {
      pageName = SetTableFile::text(*record, "Page description") + std::string(kPageExtension);
      if (txt::equalsIgnoringCase(pageName, kDescriptionFile))
        descriptionDone = true;
    } else if (descriptionDone) {
      break;
    } else {
      pageName = std::string(kDescriptionFile);
      last = true;
    }
    const bool seen = std::any_of(pageNames_.begin(), pageNames_.end(),
                                  [&](const std::string& n) { return txt::equalsIgnoringCase(n, pageName); });
    if (seen)
      continue;
    // The page list holds the description file and at most 31 pages besides it.
    const bool isDescription = txt::equalsIgnoringCase(pageName, kDescriptionFile);
    if (!isDescription && listedPages + 1 >= kMaxPageFiles) {
      error(
          page::format("The VGA Status Display Table \"%s\" lists more than %zu pages; record %d (\"%s\") "
                       "is skipped.",
                       pageList.path().string().c_str(), kMaxPageFiles - 1, pageList.position(), pageName.c_str()));
      continue;
    }
    if (!isDescription)
      ++listedPages;
    pageNames_.push_back(pageName);
    turn(pageName);
    if (last)
      break;
  }
  if (stopped_)
    return;
  pageList.close();
  events_.GenMessage("  ");
}

}  // namespace suite::display
