#pragma once
// SetInfo's window "KX-7000 Configuration Information": the configuration sets that every
// control processor on the control network holds, one fixed-column line per answering
// board, boards waiting for a reboot marked, and the upload of the selected board's active
// and previous set archives into the installation's logdata folder, watched every 500 ms
// for 21 ticks. Used on the user-interface thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/SetInfo/BoardInfo.h"
#include "suite/programs/SetInfo/SetInfoControls.h"

namespace suite::setinfo {

inline constexpr const char* kCaption = "KX-7000 Configuration Information";
// The upload check: every 500 ms, given up after the 21st tick.
inline constexpr int kUploadCheckMs = 500;
inline constexpr int kUploadTicks = 20;
// The names the board writes, and how long the transfer server takes them from it: the
// check's 21 ticks.
inline constexpr const char* kActiveArchive = "_active.zip";
inline constexpr const char* kPreviousArchive = "_prev.zip";
inline constexpr std::int32_t kUploadWindowSeconds = 11;

// The hidden window "TFTP" that arms the transfer server for the selected board's upload.
class frmTftp : public platform::ui::Form {
 public:
  explicit frmTftp(std::unique_ptr<UploadArming> arming);
  // Lets the board write the two archives for the check's time.
  void ArmUpload(std::int32_t board);

 private:
  std::unique_ptr<UploadArming> arming_;
};

class frmSetInfo : public platform::ui::Form {
 public:
  // showAbout: Help > About (the shared About dialog).
  explicit frmSetInfo(SetInfoControls& controls, std::function<void()> showAbout = {});
  ~frmSetInfo() override;

  void SetBusy();
  void SetIdle();
  void RefreshBoardList();
  // The record of the first selected line and the line's index; nothing and -1.
  std::pair<const BoardInfo*, int> GetSelectedBoard() const;
  bool IsRebootPending(const BoardInfo& record);
  void LogActivity(const std::string& text);

  // The upload.
  void UploadClick();
  void DeleteOldArchives();
  void SendUploadCommand();
  void StartUploadCheck();
  void CheckForUploadComplete();
  std::filesystem::path ActiveArchive() const;
  std::filesystem::path PreviousArchive() const;

  // The component's events.
  void OnSetInfo(const SetInfoRecord& r);
  void OnPcInfo(const PcNetworkInfo& pc);

  // The blocking wait of the load (a second); tests shorten it.
  std::function<void()> LoadWait;
  // Ends the program after a component's failure was shown (the window unloads).
  std::function<void()> EndProgram;

  const std::string& PcIpAddress() const { return pcIpAddress_; }
  int UploadTicks() const { return uploadTicks_; }
  std::size_t RecordCount() const { return boardInfos_.size(); }

  platform::ui::Frame frmPcInfo{*this, "frmPcInfo"};
  platform::ui::Label lblPcIpAddress{*this, "lblPcIpAddress", &frmPcInfo};
  platform::ui::Label lblBaseIpAddress{*this, "lblBaseIpAddress", &frmPcInfo};
  platform::ui::Label lblCorvaneRootPath{*this, "lblCorvaneRootPath", &frmPcInfo};
  platform::ui::Label lblRebootPort{*this, "lblRebootPort", &frmPcInfo};
  platform::ui::Label lblCommPort{*this, "lblCommPort", &frmPcInfo};
  platform::ui::Label lblHeader1{*this, "lblHeader1"};
  platform::ui::Label lblHeader2{*this, "lblHeader2"};
  platform::ui::ListBox lstSetInfo{*this, "lstSetInfo"};
  platform::ui::Frame frmTransmit{*this, "frmTransmit"};
  platform::ui::OptionButton radioMulticast{*this, "radioMulticast", &frmTransmit};
  platform::ui::OptionButton radioBroadcast{*this, "radioBroadcast", &frmTransmit};
  platform::ui::CheckBox chkDetail{*this, "chkDetail"};
  platform::ui::ListBox lstActivityLog{*this, "lstActivityLog"};
  platform::ui::CommandButton btnRefresh{*this, "btnRefresh"};
  platform::ui::CommandButton btnReinitialize{*this, "btnReinitialize"};
  platform::ui::CommandButton btnUpload{*this, "btnUpload"};
  platform::ui::CommandButton btnClose{*this, "btnClose"};
  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};
  platform::ui::Timer Timer1{*this, "Timer1"};
  platform::ui::Timer TimerCheckForUploadComplete{*this, "TimerCheckForUploadComplete"};

 private:
  void FormLoad();
  void FormUnload();
  void Layout();
  void ListClick();
  void Reinitialize();
  bool BroadcastFlag() const { return radioBroadcast.Value(); }
  // Runs a step that calls the components; a failure is shown and ends the program.
  void Guarded(const std::function<void()>& step);

  SetInfoControls& controls_;
  std::function<void()> showAbout_;
  std::unique_ptr<InfoServer> server_;
  std::unique_ptr<RebootStatus> cardWatch_;
  std::unique_ptr<frmTftp> tftp_;
  std::map<std::int32_t, BoardInfo> boardInfos_;
  std::string pcIpAddress_, pcRootPath_;
  std::int16_t pcRebootPort_ = 0, pcCommPort_ = 0;
  int uploadTicks_ = 0;
  bool failed_ = false;
};

}  // namespace suite::setinfo
