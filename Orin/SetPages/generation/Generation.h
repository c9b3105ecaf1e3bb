#pragma once

#include "Orin/SetPages/SetTableFile.h"
#include "Orin/SetPages/generation/OrinRuzAdaEvents.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace suite::display {

// One generation run of the status page generator: one turn per page file of the set's page
// list, each page file holding the five sections. Sections write through the members below.
// Used on one thread, inside OrinRuzAda::DoRuzAda.
class Generation {
 public:
  Generation(OrinRuzAdaEvents& events, std::string rootFolder, std::string setName);

  void run();

  // --- what the sections use ---
  OrinRuzAdaEvents& events() { return events_; }
  const std::filesystem::path& setFolder() const { return setFolder_; }
  // The set's table file of that list name, or of the common set beside the set folder.
  std::filesystem::path tablePath(std::string_view list) const;
  std::filesystem::path commonTablePath(std::string_view list) const;

  // Raise SetName with the list name, then open the set's (or the common set's) table of
  // that name; false when it cannot be opened.
  bool openTable(SetTableFile& file, std::string_view list, const orin::classic::TableLayout& layout);
  bool openCommonTable(SetTableFile& file, std::string_view list, const orin::classic::TableLayout& layout);
  // Opens a table without announcing it.
  bool openQuietly(SetTableFile& file, const std::filesystem::path& path, const orin::classic::TableLayout& layout);
  void error(const std::string& text);

  // Writes text to the page file; a piece that ends with a line feed counts as a line.
  void write(std::string_view text);
  // The page limit check, then the page number line and the page counter; false on "stop",
  // when the section must end without writing more.
  // Then the switcher line when asked for, and the banner.
  bool beginPage(bool withSwitcher);

  // Lines written to the current page file.
  std::int32_t outputLines() const { return outputLines_; }

  // The switcher name most recently read by the switcher sections.
  const std::string& switcherName() const { return switcherName_; }
  void setSwitcherName(std::string name) { switcherName_ = std::move(name); }

  static constexpr int kPageLimit = 100;
  // Page files of one run: the page list's pages and the description file.
  static constexpr std::size_t kMaxPageFiles = 32;

 private:
  void countRead(const std::filesystem::path& file);
  bool running() const;
  void turn(const std::string& pageName);
  void readTitle();
  bool writeSections();

  OrinRuzAdaEvents& events_;
  std::filesystem::path setFolder_;
  std::ofstream page_;
  int pageCounter_ = 0;
  std::int32_t outputLines_ = 0;
  std::int32_t inputLines_ = 0;
  std::filesystem::path inputFile_;  // the file of the previous read request
  bool limitAsked_ = false;
  bool truncate_ = false;
  std::string title_;
  std::string switcherName_;
  std::vector<std::string> pageNames_;
  bool stopped_ = false;  // the run ended inside a page file
};

}  // namespace suite::display
