#include "suite/programs/JournalViewer/ViewerMenus.h"

#include "platform/ui/Keys.h"

namespace suite::journalviewer {

ViewerMenus::ViewerMenus(platform::ui::Form& f)
    : MenuFile(f, "MenuFile", "&File"),
      MenuFileOpen(f, "MenuFileOpen", "&Open...", &MenuFile),
      MenuFileDynamicData(f, "MenuFileDynamicData", "&Dynamic Data", &MenuFile),
      MenuFileExport(f, "MenuFileExport", "&Export...", &MenuFile),
      MenuFilePrint(f, "MenuFilePrint", "Print...", &MenuFile),
      MenuFileSep(f, "MenuFileSep", "-", &MenuFile),
      MenuFileExit(f, "MenuFileExit", "E&xit", &MenuFile),
      MenuEdit(f, "MenuEdit", "&Edit"),
      MenuEditCopy(f, "MenuEditCopy", "&Copy", &MenuEdit),
      MenuEditSort(f, "MenuEditSort", "Mulit-Column &Sort", &MenuEdit),
      MenuView(f, "MenuView", "&View"),
      MenuViewBoardInformation(f, "MenuViewBoardInformation", "&Board Info Dynamic Displays", &MenuView),
      MenuViewBoardGeneral(f, "MenuViewBoardGeneral", "&General Board Info", &MenuViewBoardInformation),
      MenuViewBoardMemory(f, "MenuViewBoardMemory", "Board &Memory", &MenuViewBoardInformation),
      MenuViewBoardCRC(f, "MenuViewBoardCRC", "Board &CRC", &MenuViewBoardInformation),
      MenuViewBoardRemap(f, "MenuViewBoardRemap", "Board &Remap", &MenuViewBoardInformation),
      MenuViewBoardIOSet(f, "MenuViewBoardIOSet", "Board &IOSet", &MenuViewBoardInformation),
      MenuViewCardWatch(f, "MenuViewCardWatch", "Board &Status", &MenuViewBoardInformation),
      MenuViewRouter(f, "MenuViewRouter", "&Router Status Dynamic Display", &MenuView),
      MenuViewMachineStatus(f, "MenuViewMachineStatus", "&Machine Status Dynamic Display", &MenuView),
      MenuViewErrors(f, "MenuViewErrors", "&Errors Dynamic Display", &MenuView),
      MenuViewAllEventsDisplay(f, "MenuViewAllEventsDisplay", "&All Events Dynamic Display", &MenuView),
      MenuViewTKSErrors(f, "MenuViewTKSErrors", "TKS Errors", &MenuView),
      MenuViewSep(f, "MenuViewSep", "-", &MenuView),
      MenuViewDateTimeFilter(f, "MenuViewDateTimeFilter", "Date/Time Filter", &MenuView),
      MenuViewRefresh(f, "MenuViewRefresh", "Refresh", &MenuView),
      MenuViewFitWidths(f, "MenuViewFitWidths", "Auto-adjust Column Widths", &MenuView),
      MenuWindow(f, "MenuWindow", "&Window"),
      MenuWindowTile(f, "MenuWindowTile", "Tile", &MenuWindow),
      MenuWindowCascade(f, "MenuWindowCascade", "Cascade", &MenuWindow),
      MenuHelp(f, "MenuHelp", "&Help"),
      MenuHelpAbout(f, "MenuHelpAbout", "&About", &MenuHelp),
      kindItems{&MenuViewBoardGeneral, &MenuViewBoardCRC,         &MenuViewBoardIOSet, &MenuViewBoardRemap,
                &MenuViewBoardMemory,  &MenuViewCardWatch,        &MenuViewRouter,     &MenuViewMachineStatus,
                &MenuViewErrors,       &MenuViewAllEventsDisplay, &MenuViewTKSErrors} {
  using namespace platform::ui;
  MenuFileOpen.SetShortcut('O', shift::Ctrl);
  MenuFilePrint.SetShortcut('P', shift::Ctrl);
  MenuEditCopy.SetShortcut('C', shift::Ctrl);
  MenuEditSort.SetShortcut('S', shift::Ctrl);
}

std::string MenuCaptionWithCount(const std::string& caption, std::int64_t count) {
  if (count < 0)
    return caption;
  std::string text = caption;
  if (text.size() < 16)
    text.resize(16, ' ');
  return text + "<" + std::to_string(count) + ">";
}

}  // namespace suite::journalviewer
