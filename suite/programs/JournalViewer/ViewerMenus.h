#pragma once
// The menu bar that the main window and every display window carry: File, Edit, View,
// Window and Help, with the View items of the eleven display kinds.
#include <array>

#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

struct ViewerMenus {
  explicit ViewerMenus(platform::ui::Form& f);
  // The View item of a display kind.
  platform::ui::Menu& item(Kind kind) const { return *kindItems[static_cast<std::size_t>(kind)]; }

  using Menu = platform::ui::Menu;
  Menu MenuFile;
  Menu MenuFileOpen;
  Menu MenuFileDynamicData;
  Menu MenuFileExport;
  Menu MenuFilePrint;
  Menu MenuFileSep;
  Menu MenuFileExit;
  Menu MenuEdit;
  Menu MenuEditCopy;
  Menu MenuEditSort;
  Menu MenuView;
  Menu MenuViewBoardInformation;
  Menu MenuViewBoardGeneral;
  Menu MenuViewBoardMemory;
  Menu MenuViewBoardCRC;
  Menu MenuViewBoardRemap;
  Menu MenuViewBoardIOSet;
  Menu MenuViewCardWatch;
  Menu MenuViewRouter;
  Menu MenuViewMachineStatus;
  Menu MenuViewErrors;
  Menu MenuViewAllEventsDisplay;
  Menu MenuViewTKSErrors;
  Menu MenuViewSep;
  Menu MenuViewDateTimeFilter;
  Menu MenuViewRefresh;
  Menu MenuViewFitWidths;
  Menu MenuWindow;
  Menu MenuWindowTile;
  Menu MenuWindowCascade;
  Menu MenuHelp;
  Menu MenuHelpAbout;
  std::array<Menu*, kKindCount> kindItems;
};

// The caption padded with blanks to 16 characters and "<" count ">"; the caption alone for
// a negative count.
std::string MenuCaptionWithCount(const std::string& caption, std::int64_t count);
// The larger of two numbers (b when they are equal).
template <typename T>
T MaxOf(T a, T b) {
  return a > b ? a : b;
}

}  // namespace suite::journalviewer
