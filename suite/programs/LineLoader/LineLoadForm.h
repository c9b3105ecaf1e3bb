#pragma once
// LineLoader's window "Party Line Download": the boards of the active set that carry party
// lines ("P", or "Q" whose port 7 speaks protocol 5), the chosen board's name, type and state,
// the file to download, and the download command through the party-line download control.
// The hidden window CCForm holds the set-change registration "Party-line Download"; a set
// change that starts closes every window. Used on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/LineLoader/LineLoadControls.h"

namespace suite::lineloader {

inline constexpr const char* kCaption = "Party Line Download";
inline constexpr const char* kApplicationTitle = "LineLoad";
inline constexpr const char* kClientDescription = "Party-line Download";
inline constexpr const char* kNoBoards = "No PL Boards";

// The text of a board state word; "Unknown" outside the table.
std::string BoardStateToString(std::int16_t state);
// Whether the name (blanks around it removed) names an existing file: not empty, found, and
// not ending in "\", "/", ":" or "*".
bool FileExists(const std::string& name);

class LineLoadForm;

// The hidden window of the set-change registration.
class CCForm : public platform::ui::Form {
 public:
  CCForm(LineLoadForm& main, std::unique_ptr<SetChangeLink> link);
  ~CCForm() override;
  std::int32_t NotifyCookie() const { return cookie_; }
  // Any mouse-button press on the window closes the main window.
  void FormMouseDown();

 private:
  LineLoadForm& main_;
  std::unique_ptr<SetChangeLink> link_;
  std::int32_t cookie_ = -1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class LineLoadForm : public platform::ui::Form {
 public:
  // showAbout: Help > About, shown modally; closeAbout closes it while it is open.
  LineLoadForm(LineLoadControls& controls, std::function<void()> showAbout = {}, std::function<void()> closeAbout = {});
  ~LineLoadForm() override;

  std::string GetBoardState(std::int16_t board);
  std::string StartFolder();
  void BrowseClick();
  void DownloadFileLostFocus();
  void DownloadClick();
  // Close and File > Exit: the registration is ended first (StopNotify), then the program.
  void CloseClick();

  std::int16_t SelectedBoard() const { return selectedBoard_; }
  const std::vector<std::int16_t>& PLBoardIndex() const { return plBoardIndex_; }
  CCForm* SetChangeForm() { return ccForm_.get(); }

  platform::ui::Label lblDownloadFile{*this, "lblDownloadFile"};
  platform::ui::TextBox DownloadFile{*this, "DownloadFile"};
  platform::ui::CommandButton btnBrowse{*this, "btnBrowse"};
  platform::ui::Label lblPLBoards{*this, "lblPLBoards"};
  platform::ui::ListBox listPLBoards{*this, "listPLBoards"};
  platform::ui::Label labelBoardInfo{*this, "labelBoardInfo"};
  platform::ui::TextBox textBoardInfo{*this, "textBoardInfo"};
  platform::ui::CommandButton btnDoDownload{*this, "btnDoDownload"};
  platform::ui::CommandButton btnClose{*this, "btnClose"};
  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};

 private:
  void FormLoad();
  void FormUnload();
  void ListClick();
  void FileChanged();

  LineLoadControls& controls_;
  std::function<void()> showAbout_, closeAbout_;
  std::unique_ptr<BoardControls> boards_;
  std::unique_ptr<CCForm> ccForm_;
  std::vector<std::int16_t> plBoardIndex_;
  std::int16_t selectedBoard_ = -1;
};

namespace Module1 {
// The program's start check: false (after its message) when the program is to end at once.
bool Main(LineLoadControls& controls);
}  // namespace Module1

}  // namespace suite::lineloader
