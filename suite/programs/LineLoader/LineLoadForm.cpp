#include "suite/programs/LineLoader/LineLoadForm.h"

#include <glob.h>
#include <sys/stat.h>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/common/BlankTrim.h"
#include "suite/lib/common/BoardStateText.h"

namespace suite::lineloader {

using platform::ui::Buttons;
using platform::ui::services;

namespace {
constexpr const char* kCrLf = "\r\n";
constexpr int kOpenFlags = 0x1804;  // hide read-only, the path and the file must exist

}  // namespace

std::string BoardStateToString(std::int16_t state) {
  return std::string(common::BoardStateText(static_cast<std::uint16_t>(state)).value_or("Unknown"));
}

bool FileExists(const std::string& given) {
  const std::string name = common::TrimBlanks(given);
  if (name.empty())
    return false;
  // A search for ordinary files, wildcards allowed.
  glob_t found{};
  bool any = false;
  if (::glob(name.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc && !any; ++i) {
      struct stat st {};
      any = ::stat(found.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode);
    }
  }
  ::globfree(&found);
  if (!any)
    return false;
  const char last = name.back();
  return last != '\\' && last != '/' && last != ':' && last != '*';
}

// ---- CCForm ----------------------------------------------------------------------------

CCForm::CCForm(LineLoadForm& main, std::unique_ptr<SetChangeLink> link)
    : Form("CCForm"), main_(main), link_(std::move(link)) {
  on.Load.connect([this] {
    cookie_ = -1;
    cookie_ = link_->StartNotify(kClientDescription);
  });
  on.Unload.connect([this](bool&) {
    if (cookie_ != -1) {
      const auto cookie = cookie_;
      cookie_ = -1;
      link_->StopNotify(cookie);
    }
  });
  // Nothing closes inside the control's event: the press arrives from the loop after it.
  link_->on.ConfigChangeStarted.connect([this] {
    services().loop().post([this, alive = alive_] {
      if (*alive)
        FormMouseDown();
    });
  });
}

CCForm::~CCForm() {
  *alive_ = false;
}

void CCForm::FormMouseDown() {
  main_.Unload();
}

// ---- LineLoadForm ----------------------------------------------------------------------

LineLoadForm::LineLoadForm(LineLoadControls& controls, std::function<void()> showAbout,
                           std::function<void()> closeAbout)
    : Form("LineLoadForm"), controls_(controls), showAbout_(std::move(showAbout)), closeAbout_(std::move(closeAbout)) {
  SetCaption(kCaption);
  Move(0, 0, 6600, 5400);
  lblDownloadFile.SetCaption("Download Filename");
  lblDownloadFile.Move(120, 120, 3000, 240);
  DownloadFile.Move(120, 390, 4900, 315);
  btnBrowse.SetCaption("&Browse...");
  btnBrowse.Move(5160, 360, 1200, 375);
  lblPLBoards.SetCaption("Party Line Boards");
  lblPLBoards.Move(120, 840, 3000, 240);
  listPLBoards.Move(120, 1110, 2700, 3000);
  labelBoardInfo.SetCaption("Selected Board Information");
  labelBoardInfo.SetAlignment(2);
  labelBoardInfo.Move(3000, 840, 3360, 240);
  textBoardInfo.SetMultiLine(true);
  textBoardInfo.SetFixedPitch(true);
  textBoardInfo.Move(3000, 1110, 3360, 3000);
  btnDoDownload.SetCaption("&Download");
  btnDoDownload.Move(1500, 4320, 1500, 420);
  btnClose.SetCaption("&Close");
  btnClose.Move(3600, 4320, 1500, 420);

  on.Load.connect([this] { FormLoad(); });
  on.Unload.connect([this](bool&) { FormUnload(); });
  listPLBoards.on.Click.connect([this] { ListClick(); });
  DownloadFile.on.Change.connect([this] { FileChanged(); });
  DownloadFile.on.LostFocus.connect([this] { DownloadFileLostFocus(); });
  btnBrowse.on.Click.connect([this] { BrowseClick(); });
  btnDoDownload.on.Click.connect([this] { DownloadClick(); });
  btnClose.on.Click.connect([this] { CloseClick(); });
  MenuFileExit.on.Click.connect([this] { CloseClick(); });
  MenuHelpAbout.on.Click.connect([this] {
    if (showAbout_)
      showAbout_();
  });
}

LineLoadForm::~LineLoadForm() {
  if (Loaded())
    FormUnload();
}

void LineLoadForm::FormLoad() {
  btnDoDownload.SetEnabled(false);
  textBoardInfo.SetEnabled(false);
  btnClose.SetDefault(true);
  labelBoardInfo.SetCaption("Selected Board Information");
  listPLBoards.Clear();
  boards_ = controls_.MakeBoardControls();
  const std::int16_t count = boards_->NumBoards();
  plBoardIndex_.clear();
  plBoardIndex_.reserve(count > 0 ? count : 0);
  for (std::int16_t b = 0; b < count; ++b) {
    const std::string letter = boards_->BoardType(b);
    if (letter == "P" || (letter == "Q" && boards_->Protocol(b, 7) == 5)) {
      listPLBoards.AddItem(boards_->BoardName(b));
      plBoardIndex_.push_back(b);
    }
  }
  if (plBoardIndex_.empty()) {
    listPLBoards.AddItem(kNoBoards);
    listPLBoards.SetEnabled(false);
  } else {
    listPLBoards.SetEnabled(true);
  }
  selectedBoard_ = -1;
  ccForm_ = std::make_unique<CCForm>(*this, controls_.MakeSetChangeLink());
  ccForm_->Load();
}

void LineLoadForm::FormUnload() {
  // The About dialog first, then the set-change registration, then this window.
  if (closeAbout_)
    closeAbout_();
  if (ccForm_) {
    try {
      ccForm_->Unload();
    } catch (const std::exception&) {
      // The window goes whatever the control-center server says.
    }
    ccForm_.reset();
  }
}

void LineLoadForm::CloseClick() {
  Unload();
}

std::string LineLoadForm::GetBoardState(std::int16_t board) {
  std::int16_t state = 0, second = 0;
  std::int32_t ticks = 0;
  boards_->HelloStatus(board, state, second, ticks);
  return BoardStateToString(state);
}

void LineLoadForm::ListClick() {
  labelBoardInfo.SetCaption("Selected Board Information");
  const int line = listPLBoards.ListIndex();
  if (line < 0 || line >= static_cast<int>(plBoardIndex_.size())) {
    selectedBoard_ = -1;
    return;
  }
  selectedBoard_ = plBoardIndex_[line];
  textBoardInfo.SetText("Board        : " + boards_->BoardName(selectedBoard_) + kCrLf + "Board Type   : " +
                        (boards_->BoardType(selectedBoard_) == "P" ? "PL Board" : "LX Board") + kCrLf +
                        "Board State  : " + GetBoardState(selectedBoard_));
  if (!DownloadFile.Text().empty())
    btnDoDownload.SetEnabled(true);
}

void LineLoadForm::FileChanged() {
  btnDoDownload.SetEnabled(false);
  if (!DownloadFile.Text().empty() && FileExists(DownloadFile.Text()) && selectedBoard_ != -1)
    btnDoDownload.SetEnabled(true);
}

void LineLoadForm::DownloadFileLostFocus() {
  if (DownloadFile.Text().empty())
    return;
  if (!FileExists(DownloadFile.Text())) {
    DownloadFile.SetText("");
    return;
  }
  if (selectedBoard_ != -1)
    btnDoDownload.SetEnabled(true);
}

std::string LineLoadForm::StartFolder() {
  const std::string root = controls_.InstallationRootValue();
  return root.empty() ? "./Active" : root + "/Active";
}

void LineLoadForm::BrowseClick() {
  platform::ui::FileDialog dialog;
  dialog.InitDir = StartFolder();
  btnDoDownload.SetEnabled(false);
  dialog.Filter = "All Files (*.*)|*.*";
  dialog.FilterIndex = 1;
  dialog.DialogTitle = "Select The File To Download";
  dialog.Flags = kOpenFlags;
  try {
    const auto choice = services().fileDialog(dialog);
    DownloadFile.SetText(choice ? choice->FileName : std::string());
    if (!DownloadFile.Text().empty() && selectedBoard_ != -1)
      btnDoDownload.SetEnabled(true);
  } catch (const std::exception&) {
    // What the dialog gave back is taken as it stands.
  }
}

void LineLoadForm::DownloadClick() {
  const std::string file = DownloadFile.Text();
  if (selectedBoard_ == -1 || !FileExists(file)) {
    btnDoDownload.SetEnabled(false);
    return;
  }
  try {
    const std::int32_t value = boards_->BoardAddress(selectedBoard_);
    boards_->Download(static_cast<std::int16_t>(file.size()), file, value);
  } catch (const std::exception& e) {
    // A file the server refuses (not in the active folder) is shown; the window goes on.
    services().messageBox({e.what(), kCaption, Buttons::Ok});
    return;
  }
  btnDoDownload.SetEnabled(false);
  labelBoardInfo.SetCaption("Selected Board Information");
  textBoardInfo.SetText(std::string("Party Line Download Commanded.") + kCrLf + "Board:  " +
                        listPLBoards.List(listPLBoards.ListIndex()) + kCrLf + "File :" + kCrLf + file);
  listPLBoards.SetListIndex(-1);
}

namespace Module1 {

bool Main(LineLoadControls& controls) {
  try {
    auto cc2 = controls.MakeSetChangeLink();
    if (cc2->ActiveSetExists())
      return true;
  } catch (const std::exception& e) {
    services().messageBox(
        {clientkit::WithServerRemedy("Could not get information about the active set.", e, "LineLoader"), "",
         Buttons::Ok});
    return false;
  }
  services().messageBox(
      {"There is no active set.  You must have an active set before you can run Party-line Download.", "",
       Buttons::Ok});
  return false;
}

}  // namespace Module1

}  // namespace suite::lineloader
