#include "suite/programs/SetInfo/frmSetInfo.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/sys/NameLookup.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace suite::setinfo {

namespace fs = std::filesystem;
using platform::ui::services;

frmTftp::frmTftp(std::unique_ptr<UploadArming> arming) : Form("frmTftp"), arming_(std::move(arming)) {
  SetCaption("TFTP");
}

void frmTftp::ArmUpload(std::int32_t board) {
  arming_->ArmUpload(board, std::string(kActiveArchive) + " " + kPreviousArchive, kUploadWindowSeconds);
}

frmSetInfo::frmSetInfo(SetInfoControls& controls, std::function<void()> showAbout)
    : Form("frmSetInfo"), controls_(controls), showAbout_(std::move(showAbout)) {
  LoadWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); };
  EndProgram = [this] { Unload(); };
  SetCaption(kCaption);
  frmPcInfo.SetCaption("PC Information");
  lblPcIpAddress.SetCaption("IP Address:");
  lblBaseIpAddress.SetCaption("Base IP Address:");
  lblCorvaneRootPath.SetCaption("Corvane Root Path:");
  lblRebootPort.SetCaption("Reboot Port:");
  lblCommPort.SetCaption("Communication Port:");
  lblHeader1.SetCaption(kHeaderLine1);
  lblHeader2.SetCaption(kHeaderLine2);
  lstSetInfo.SetSorted(true);
  frmTransmit.SetCaption("Scope");
  radioMulticast.SetCaption("Multicast:");
  radioMulticast.SetValue(true);
  radioBroadcast.SetCaption("Broadcast: 255.255.255.255");
  chkDetail.SetCaption("Log Details");
  btnRefresh.SetCaption("Refresh");
  btnRefresh.SetToolTipText("Request again the Configuration Information from the KX-7000s on the LAN");
  btnReinitialize.SetCaption("Re-Initialize");
  btnReinitialize.SetToolTipText(
      "Re-establish communication on the LAN and request again the Configuration Information from the KX-7000s on "
      "the LAN");
  btnUpload.SetCaption("Upload Configuration Sets");
  btnUpload.SetEnabled(false);
  btnUpload.SetToolTipText(
      "Instruct the selected KX-7000 to upload it's Current Configuration Set (_active.zip) and its Previous "
      "Configuration Set (_prev.zip).  Use the Configuration Editor to unzip the sets.");
  btnClose.SetCaption("Close");
  btnClose.SetToolTipText("Terminate the application");
  for (platform::ui::Control* c : std::initializer_list<platform::ui::Control*>{
           &lblPcIpAddress, &lblBaseIpAddress, &lblCorvaneRootPath, &lblRebootPort, &lblCommPort, &lblHeader1,
           &lblHeader2, &lstSetInfo, &radioMulticast, &radioBroadcast, &lstActivityLog})
    c->SetFixedPitch(true);
  Timer1.SetEnabled(false);
  TimerCheckForUploadComplete.SetEnabled(false);
  Layout();

  on.Load.connect([this] { FormLoad(); });
  on.Unload.connect([this](bool&) { FormUnload(); });
  lstSetInfo.on.Click.connect([this] { ListClick(); });
  radioMulticast.on.Click.connect([this] { Guarded([this] { RefreshBoardList(); }); });
  radioBroadcast.on.Click.connect([this] { Guarded([this] { RefreshBoardList(); }); });
  chkDetail.on.Click.connect([this] {
    Guarded([this] { chkDetail.Value() != 0 ? server_->DetailOn() : server_->DetailOff(); });
  });
  btnRefresh.on.Click.connect([this] { Guarded([this] { RefreshBoardList(); }); });
  btnReinitialize.on.Click.connect([this] { Guarded([this] { Reinitialize(); }); });
  btnUpload.on.Click.connect([this] { UploadClick(); });
  btnClose.on.Click.connect([this] { Unload(); });
  MenuFileExit.on.Click.connect([this] { Unload(); });
  MenuHelpAbout.on.Click.connect([this] {
    if (showAbout_)
      showAbout_();
  });
  Timer1.on.Timer.connect([this] {
    Timer1.SetEnabled(false);
    SetIdle();
  });
  TimerCheckForUploadComplete.on.Timer.connect([this] { CheckForUploadComplete(); });
}

frmSetInfo::~frmSetInfo() {
  if (Loaded())
    FormUnload();
}

void frmSetInfo::Layout() {
  // A frame's controls start below its caption (17 pixels, 255 twips, at this font).
  Move(0, 0, 12600, 8400);
  frmPcInfo.Move(120, 60, 12240, 1000);
  lblPcIpAddress.Move(120, 300, 4600, 240);
  lblBaseIpAddress.Move(120, 600, 4600, 240);
  lblCorvaneRootPath.Move(4800, 270, 7300, 240);
  lblRebootPort.Move(4800, 510, 7300, 240);
  lblCommPort.Move(4800, 750, 7300, 240);
  lblHeader1.Move(120, 1140, 12240, 240);
  lblHeader2.Move(120, 1380, 12240, 240);
  lstSetInfo.Move(120, 1620, 12240, 2400);
  frmTransmit.Move(120, 4080, 5400, 900);
  radioMulticast.Move(120, 270, 5100, 280);
  radioBroadcast.Move(120, 570, 5100, 280);
  chkDetail.Move(5700, 4380, 2000, 280);
  lstActivityLog.Move(120, 5040, 12240, 2040);
  btnRefresh.Move(120, 7200, 2900, 420);
  btnReinitialize.Move(3233, 7200, 2900, 420);
  btnUpload.Move(6346, 7200, 2900, 420);
  btnClose.Move(9460, 7200, 2900, 420);
}

void frmSetInfo::Guarded(const std::function<void()>& step) {
  if (failed_)
    return;
  try {
    step();
  } catch (const std::exception& e) {
    // The window traps nothing of its components: the text is shown and the program ends.
    failed_ = true;
    services().messageBox({clientkit::WithServerRemedy(e.what(), e, "SetInfo"), kCaption, platform::ui::Buttons::Ok});
    if (EndProgram)
      EndProgram();
  }
}

void frmSetInfo::FormLoad() {
  Guarded([this] {
    boardInfos_.clear();
    server_ = controls_.MakeInfoServer();
    server_->on.SetInfo.connect([this](const SetInfoRecord& r) { Guarded([&] { OnSetInfo(r); }); });
    server_->on.OperatorMessage.connect([this](const std::string& text) { LogActivity(text); });
    server_->on.PcInfo.connect([this](const PcNetworkInfo& pc) { OnPcInfo(pc); });
    cardWatch_ = controls_.MakeRebootStatus();
    tftp_ = std::make_unique<frmTftp>(controls_.MakeUploadArming());
    tftp_->Load();
    if (cardWatch_->BoardCount() > 0) {
      std::int16_t code = -1, config = -1;
      cardWatch_->PendingReboot(0, code, config);
    }
    if (LoadWait)
      LoadWait();
    pcIpAddress_.clear();
    pcRootPath_.clear();
    pcRebootPort_ = pcCommPort_ = 0;
    server_->StartLan();
    server_->RequestInfo(BroadcastFlag());
  });
}

void frmSetInfo::FormUnload() {
  Timer1.SetEnabled(false);
  TimerCheckForUploadComplete.SetEnabled(false);
  boardInfos_.clear();
  if (tftp_) {
    tftp_->Unload();
    tftp_.reset();
  }
  if (server_) {
    try {
      server_->ResetLan();
    } catch (const std::exception&) {
    }
    server_.reset();
  }
  cardWatch_.reset();
}

void frmSetInfo::OnSetInfo(const SetInfoRecord& r) {
  std::array<std::int16_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = r.mac[i];
  BoardInfo record;
  record.Initialize(r.boardNumber, r.boardName, mac, static_cast<std::int16_t>(r.rebootPort),
                    static_cast<std::int16_t>(r.commPort), static_cast<std::int32_t>(r.ipAddress), r.ipText,
                    r.currentSetDate, r.currentSetName, r.previousSetDate, r.previousSetName);
  const bool pending = IsRebootPending(record);
  lstSetInfo.AddItem(record.FormatSetInfoString(pending ? 1 : 0));
  lstSetInfo.SetItemData(lstSetInfo.NewIndex(), record.IpAddress());
  lstSetInfo.SetTopIndex(lstSetInfo.ListCount() - 1);
  boardInfos_.erase(record.IpAddress());
  boardInfos_.emplace(record.IpAddress(), std::move(record));
}

bool frmSetInfo::IsRebootPending(const BoardInfo& record) {
  if (record.BoardNumber() < 0 || record.BoardNumber() >= cardWatch_->BoardCount())
    return false;
  // An empty PC address (no PcInfo yet) never matches a board's.
  if (pcIpAddress_.empty() || record.IpAddressText().substr(0, 11) != pcIpAddress_.substr(0, 11))
    return false;
  std::int16_t code = -1, config = -1;
  cardWatch_->PendingReboot(record.BoardNumber(), code, config);
  return code > 0 || config > 0;
}

void frmSetInfo::OnPcInfo(const PcNetworkInfo& pc) {
  lblPcIpAddress.SetCaption("IP Address:      " + pc.pcAddress);
  pcIpAddress_ = pc.pcAddress;
  lblRebootPort.SetCaption("Reboot Port:         " + Hex16(pc.rebootPort));
  pcRebootPort_ = static_cast<std::int16_t>(pc.rebootPort);
  lblCommPort.SetCaption("Communications Port: " + Hex16(pc.commPort));
  pcCommPort_ = static_cast<std::int16_t>(pc.commPort);
  lblBaseIpAddress.SetCaption("Base IP Address: " + pc.baseAddress);
  lblCorvaneRootPath.SetCaption("Corvane Root Path:   " + pc.rootPath);
  pcRootPath_ = pc.rootPath;
  radioMulticast.SetCaption("Multicast: " + pc.multicastAddress);
  if (pc.rebootPort == 0)
    LogActivity("*** Unable to determine the Reboot Port!");
  if (pcRootPath_.empty())
    LogActivity("*** Unable to determine the path of the Corvane Folder!");
}

void frmSetInfo::LogActivity(const std::string& text) {
  lstActivityLog.AddItem(text);
  lstActivityLog.SetTopIndex(lstActivityLog.ListCount() - 1);
}

void frmSetInfo::SetBusy() {
  lstSetInfo.SetEnabled(false);
  btnRefresh.SetEnabled(false);
  btnReinitialize.SetEnabled(false);
  btnUpload.SetEnabled(false);
  Timer1.SetInterval(250);
  Timer1.SetEnabled(true);
}

void frmSetInfo::SetIdle() {
  lstSetInfo.SetEnabled(true);
  btnRefresh.SetEnabled(true);
  btnReinitialize.SetEnabled(true);
  btnUpload.SetEnabled(!TimerCheckForUploadComplete.Enabled() && lstSetInfo.SelCount() == 1);
}

void frmSetInfo::RefreshBoardList() {
  SetBusy();
  lstSetInfo.Clear();
  boardInfos_.clear();
  server_->RequestInfo(BroadcastFlag());
}

void frmSetInfo::Reinitialize() {
  SetBusy();
  TimerCheckForUploadComplete.SetEnabled(false);
  lstSetInfo.Clear();
  boardInfos_.clear();
  lstActivityLog.Clear();
  server_->ResetLan();
  server_->RequestInfo(BroadcastFlag());
}

std::pair<const BoardInfo*, int> frmSetInfo::GetSelectedBoard() const {
  for (int i = 0; i < lstSetInfo.ListCount(); ++i) {
    if (!lstSetInfo.Selected(i))
      continue;
    auto it = boardInfos_.find(static_cast<std::int32_t>(lstSetInfo.ItemData(i)));
    if (it == boardInfos_.end())
      return {nullptr, -1};
    return {&it->second, i};
  }
  return {nullptr, -1};
}

void frmSetInfo::ListClick() {
  Guarded([this] {
    if (lstSetInfo.SelCount() != 1)
      return;
    auto [record, index] = GetSelectedBoard();
    if (!record)
      return;
    if (IsRebootPending(*record)) {
      lstSetInfo.SetSelected(index, false);
      btnUpload.SetEnabled(false);
      RefreshBoardList();
      return;
    }
    btnUpload.SetEnabled(true);
  });
}

fs::path frmSetInfo::ActiveArchive() const {
  return platform::sys::resolveIgnoringCase(fs::path(pcRootPath_) / "logdata", kActiveArchive);
}

fs::path frmSetInfo::PreviousArchive() const {
  return platform::sys::resolveIgnoringCase(fs::path(pcRootPath_) / "logdata", kPreviousArchive);
}

void frmSetInfo::UploadClick() {
  SetBusy();
  Guarded([this] {
    DeleteOldArchives();
    SendUploadCommand();
    StartUploadCheck();
  });
}

void frmSetInfo::DeleteOldArchives() {
  std::error_code ec;
  if (!fs::is_directory(pcRootPath_, ec)) {
    LogActivity("*** The Corvane Folder (" + pcRootPath_ + ") does not exist!");
    return;
  }
  for (const fs::path& archive : {ActiveArchive(), PreviousArchive()}) {
    if (!fs::exists(fs::symlink_status(archive, ec)))
      continue;
    // Read-only or not: removing the name needs only the folder's permission.
    if (!fs::remove(archive, ec) || ec) {
      LogActivity("*** Unable to delete " + archive.string() + "!");
      return;
    }
  }
}

void frmSetInfo::SendUploadCommand() {
  auto [record, index] = GetSelectedBoard();
  if (!record) {
    LogActivity("*** Re-initialize list of boards and try again...");
    return;
  }
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = static_cast<std::uint8_t>(record->MacAddress()[i]);
  tftp_->ArmUpload(record->IpAddress());
  server_->UploadSets(record->BoardNumber(), record->BoardName(), mac, static_cast<std::uint16_t>(record->RebootPort()),
                      static_cast<std::uint16_t>(record->CommPort()), static_cast<std::uint32_t>(record->IpAddress()));
  if (record->RebootPort() != pcRebootPort_)
    LogActivity("*** Note that the PC's Reboot Port is different from that of the board's Reboot Port!");
  if (record->CommPort() != pcCommPort_)
    LogActivity("*** Note that the PC's Comm Port is different from that of the board's Comm Port!");
}

void frmSetInfo::StartUploadCheck() {
  uploadTicks_ = 0;
  TimerCheckForUploadComplete.SetInterval(kUploadCheckMs);
  TimerCheckForUploadComplete.SetEnabled(true);
}

void frmSetInfo::CheckForUploadComplete() {
  try {
    ++uploadTicks_;
    const fs::path active = ActiveArchive(), previous = PreviousArchive();
    // Only plain files count: a link or a folder of that name is no archive.
    auto present = [](const fs::path& p) { return fs::is_regular_file(fs::symlink_status(p)); };
    auto size = [&](const fs::path& p) { return present(p) ? fs::file_size(p) : std::uintmax_t{0}; };
    if (present(active) && present(previous) && size(active) > 0 && size(previous) > 0) {
      TimerCheckForUploadComplete.SetEnabled(false);
      LogActivity("The selected board's Active and Previous Configuration Sets have been uploaded.");
      LogActivity("Current Configuration Set:   " + active.string() + "   " + std::to_string(size(active)) + " bytes");
      LogActivity("Previous Configuration Set:  " + previous.string() + "   " + std::to_string(size(previous)) +
                  " bytes");
      LogActivity("Open the sets from the Corvane Configurator's Tools > Unzip Configuration Set pull-down menu.");
    }
    if (uploadTicks_ > kUploadTicks) {
      LogActivity(present(active) ? "Active Configuration Set uploaded."
                                  : "*** Timed out waiting for the Active Configuration Set upload to complete.");
      LogActivity(present(previous) ? "Previous Configuration Set uploaded."
                                    : "*** Timed out waiting for the Previous Configuration Set upload to complete.");
      LogActivity("Open the set from the Corvane Configurator's Tools > Unzip Configuration Set pull-down menu.");
      TimerCheckForUploadComplete.SetEnabled(false);
    }
  } catch (const std::exception&) {
    TimerCheckForUploadComplete.SetEnabled(false);
    LogActivity("*** Unknown failure occurred while uploading current and previous configuration sets.");
  }
}

}  // namespace suite::setinfo
