#include "suite/programs/CardWatch/Form1.h"

#include <algorithm>
#include <cctype>

#include "platform/sys/NameLookup.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/common/BlankTrim.h"
#include "suite/lib/common/BoardStateText.h"

namespace suite::cardwatch {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::services;

namespace {

constexpr int kCharWidth = 105;  // an average character of the window's font, in twips
constexpr int kMargin = 120;
constexpr int kButtonHeight = 420;
constexpr int kButtonWidth = 1500;
constexpr int kRefreshMs = 10000;
constexpr int kAlarmCheckMs = 5000;
constexpr int kBeepMs = 500;
constexpr std::int32_t kUnspecifiedError = static_cast<std::int32_t>(0x80004005);

}  // namespace

std::string DecimalText(std::int32_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string MemoryText(std::uint32_t value) {
  return " " + std::to_string(value) + (value == 0xFFFFFFFFu ? " or more" : "");
}

std::string CrcText(std::int16_t crc) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<std::uint16_t>(crc)));
  return text;
}

std::string StateText(std::int16_t state) {
  return std::string(common::BoardStateText(static_cast<std::uint16_t>(state)).value_or("Unknown"));
}

std::string RowLabel(const std::string& name, bool redundant) {
  if (!redundant)
    return name + "  ";
  std::string label = name;
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return (label + "-R" + std::string(7, ' ')).substr(0, 10);
}

std::string ErrorNumberText(const std::exception& e) {
  std::int32_t number = kUnspecifiedError;
  if (auto* a = dynamic_cast<const clientkit::AutomationError*>(&e))
    number = a->code();
  return DecimalText(number) + ":" + e.what();
}

// ---- CCForm ----------------------------------------------------------------------------

CCForm::CCForm(Form1& main, std::unique_ptr<ControlCenter> control)
    : Form("CCForm"), main_(main), control_(std::move(control)) {
  on.Load.connect([this] {
    main_.CCFormLoaded = true;
    cookie_ = control_->StartNotify(kClientDescription);
    if (control_->IsSetChanging())
      main_.EndAtStart = true;
  });
  on.Unload.connect([this](bool&) {
    main_.CCFormLoaded = false;
    if (cookie_ != -1) {
      const auto cookie = cookie_;
      cookie_ = -1;
      control_->StopNotify(cookie);
    }
  });
  // The windows go once the control's event has returned; the change is not acknowledged.
  control_->on.ConfigChangeStarted.connect([this] {
    services().loop().post([this, alive = alive_] {
      if (*alive)
        main_.Unload();
    });
  });
}

CCForm::~CCForm() {
  *alive_ = false;
}

// ---- Form1 -----------------------------------------------------------------------------

Form1::Form1(CardWatchControls& controls, std::function<void()> showAbout)
    : Form("Form1"), controls_(controls), showAbout_(std::move(showAbout)) {
  EndProgram = [this] { Unload(); };
  SetCaption(kCaption);
  Move(0, 0, 14400, 4800);
  Command1.SetCaption("Refresh");
  MenuOptionsAlarmEnabled.SetChecked(true);
  Timer1.SetEnabled(false);
  AlarmCheck.SetEnabled(false);
  AlarmTimer.SetEnabled(false);
  AlarmTimer.SetInterval(0);

  Command1.on.Click.connect([this] {
    Command1.SetEnabled(false);
    status_->RequestAllBoardInfo();
  });
  Timer1.on.Timer.connect([this] { Timer1Tick(); });
  AlarmCheck.on.Timer.connect([this] { AlarmCheckTick(); });
  AlarmTimer.on.Timer.connect([] { services().beep(); });
  MenuOptionsAlarmEnabled.on.Click.connect([this] { AlarmMenuClick(); });
  MenuFileExit.on.Click.connect([this] { Unload(); });
  MenuHelpAbout.on.Click.connect([this] {
    if (showAbout_)
      showAbout_();
  });
  on.Resize.connect([this] { Resize(); });
  on.Unload.connect([this](bool&) { Closing(); });
  StatusGrid.Move(0, 0, ScaleWidth() - kMargin, ScaleHeight() - kButtonHeight - 3 * kMargin);
  Resize();
}

Form1::~Form1() {
  if (Loaded())
    Closing();
}

bool Form1::Step(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (services().messageBox({"Error " + ErrorNumberText(e) + ". Resume?", "", Buttons::YesNo}) == Answer::No) {
      EndProgram();
      return false;
    }
    return true;
  }
}

bool Form1::Start() {
  EndAtStart = false;
  status_ = controls_.MakeBoardStatus();
  tables_ = controls_.MakeSetTables();
  status_->on.Memory.connect(
      [this](std::int16_t b, const MemoryInfo& m) { SetMemInfo(b, m.app, m.heap, m.list, m.persistent); });
  status_->on.Crc.connect([this](std::int16_t b, const CrcInfo& c) { SetCRCInfo(b, c.code, c.config); });
  status_->on.Hello.connect([this](std::int16_t b, const HelloInfo& h) { SetHalloStatus(b, h.state, h.ticks); });
  status_->on.General.connect(
      [this](std::int16_t b, const GeneralInfo& g) { SetGeneralInfo(b, g.appName, g.address, g.ticks, g.version); });

  const std::function<void()> steps[] = {
      [this] { count_ = std::max<std::int16_t>(status_->BoardCount(), 0); },
      [this] {
        StatusGrid.SetRows(count_ + 1);
        StatusGrid.SetCols(12);
        StatusGrid.SetFixedRows(1);
        StatusGrid.SetFixedCols(1);
        widths_.assign(12, 0);
        for (int col = 0; col < 12; ++col) widths_[col] = StatusGrid.ColWidth(col);
      },
      [this] {
        cookies_.assign(count_, 0);
        imageIndex_.assign(count_, -1);
        typeLetter_.assign(count_, "");
        alarm_.assign(count_, AlarmState{});
      },
      [this] {
        images_.clear();
        const auto n = tables_->NumImages();
        for (std::int16_t i = 0; i < n; ++i) {
          auto image = tables_->GetImage(i);
          image.name = common::TrimBlanks(image.name);
          images_.push_back(image);
        }
      },
      [this] {
        StatusGrid.SetColAlignment(0, 1);                                       // left, centred vertically
        for (int col = 1; col < 12; ++col) StatusGrid.SetColAlignment(col, 7);  // right, centred vertically
      },
      [this] {
        const char* headers[] = {"appName",     "brdAddr",      "ticks",         "status",    "app CRC", "config CRC",
                                 "appMemAvail", "heapMemAvail", " listMemAvail", "PMEMAvail", "Version"};
        for (int col = 1; col < 12; ++col) StatusGrid.SetTextMatrix(0, col, headers[col - 1]);
        for (int col = 7; col < 12; ++col) FixColWidth(0, col);
      },
      [this] {
        for (std::int16_t b = 0; b < count_; ++b) {
          alarm_[b] = AlarmState{};
          imageIndex_[b] = -1;
          typeLetter_[b] = tables_->BoardType(b);
          StatusGrid.SetTextMatrix(b + 1, 0, RowLabel(tables_->BoardName(b), tables_->IsRedundant(b)));
          FixColWidth(b + 1, 0);
        }
      },
      [this] { GetAllBoardInfo(); },
      [this] {
        Timer1.SetInterval(kRefreshMs);
        Timer1.SetEnabled(true);
        AlarmCheck.SetInterval(kAlarmCheckMs);
        AlarmCheck.SetEnabled(true);
      },
  };
  for (const auto& step : steps)
    if (!Step(step))
      return false;
  LoadCCForm();
  if (closed_)
    return false;
  if (EndAtStart) {
    Step([this] { UnLoadCCForm(); });
    closed_ = true;
    return false;
  }
  Step([this] { StartBoardNotification(); });
  // What the server heard between the first reading and the subscriptions (its first answers
  // to its own requests arrive then, while the control center's form loads) is told to no one:
  // the rows are read once more, now that every later change is notified. A reading that
  // fails was asked about at the first one (and the poll asks again): it is not asked twice.
  if (!closed_) {
    try {
      GetAllBoardInfo();
    } catch (const std::exception&) {
    }
  }
  return !closed_;
}

void Form1::LoadCCForm() {
  try {
    ccForm_ = std::make_unique<CCForm>(*this, controls_.MakeControlCenter());
    ccForm_->Load();
  } catch (const std::exception& e) {
    ccForm_.reset();
    CCFormLoaded = false;
    if (services().messageBox({clientkit::WithServerRemedy("Unable to load CommandDeckCtl ActiveX Control.  Resume?", e,
                                                           "CardWatch"),
                               "", Buttons::YesNo}) == Answer::No)
      EndProgram();
  }
}

void Form1::UnLoadCCForm() {
  if (!CCFormLoaded || !ccForm_)
    return;
  try {
    ccForm_->Unload();
  } catch (const std::exception&) {
    services().messageBox({"Unable to Unload CommandDeckCtl ActiveX Control.", "", Buttons::Ok});
  }
}

void Form1::StartBoardNotification() {
  for (std::int16_t b = 0; b < count_; ++b) {
    try {
      cookies_[b] = status_->StartNotify(b, kInfoMask);
    } catch (const std::exception& e) {
      services().messageBox({"Error starting notification.  Board index = " + std::to_string(b) + " (" + e.what() + ")",
                             "", Buttons::Ok});
    }
  }
}

void Form1::StopBoardNotification() {
  for (std::int16_t b = 0; b < count_; ++b) {
    try {
      status_->StopNotify(b, cookies_[b]);
    } catch (const std::exception& e) {
      services().messageBox({"Error stopping notification.  Board index = " + std::to_string(b) + " (" + e.what() + ")",
                             "", Buttons::Ok});
    }
  }
}

void Form1::Closing() {
  if (closed_)
    return;
  closed_ = true;
  Timer1.SetEnabled(false);
  AlarmCheck.SetEnabled(false);
  AlarmTimer.SetEnabled(false);
  if (status_)
    StopBoardNotification();
  UnLoadCCForm();
}

bool Form1::HasNoBoardInfo(std::int16_t board) const {
  static const char* const kWithout[] = {"X", "Y", "N", "E", "f"};
  if (!ValidBoard(board))
    return true;
  return std::any_of(std::begin(kWithout), std::end(kWithout),
                     [&](const char* letter) { return typeLetter_[board] == letter; });
}

void Form1::FixColWidth(int row, int col) {
  if (col < 0 || col >= static_cast<int>(widths_.size()))
    return;
  const int needed = static_cast<int>(StatusGrid.TextMatrix(row, col).size() + 1) * kCharWidth;  // the text and "W"
  if (needed > StatusGrid.ColWidth(col)) {
    StatusGrid.SetColWidth(col, needed);
    widths_[col] = needed;
    FitWidth();
  }
}

void Form1::FitWidth() {
  // The columns, the grid's vertical scroll bar and its frame, and the margin beside the grid.
  // (A window wider than the screen is the window manager's to fit.)
  const auto screen = services().screen();
  int columns = 0;
  for (int col = 0; col < static_cast<int>(widths_.size()); ++col) columns += StatusGrid.ColWidth(col);
  const int width = columns + screen.vScrollWidth + 4 * screen.TwipsPerPixelX + kMargin + 2 * kBorder;
  if (width > Width()) {
    SetWidth(width);
    Resize();  // a window not yet shown is told of no resize
  }
}

void Form1::Colour(int row, int col, int colour) {
  StatusGrid.SetCell(platform::ui::cellSetting::BackColor, row, col, row, col, colour);
}

void Form1::SetGeneralInfo(std::int16_t board, const std::string& appName, const std::string& address,
                           std::int32_t ticks, const std::string& version) {
  if (!ValidBoard(board))
    return;
  const int row = board + 1;
  if (HasNoBoardInfo(board)) {
    for (int col : {1, 2, 3, 11}) StatusGrid.SetTextMatrix(row, col, "N/A");
    return;
  }
  const std::pair<int, std::string> cells[] = {{1, appName}, {2, address}, {3, DecimalText(ticks)}, {11, version}};
  for (const auto& [col, text] : cells) {
    StatusGrid.SetTextMatrix(row, col, text);
    FixColWidth(row, col);
  }
  if (imageIndex_[board] == -1) {
    const std::string name = common::TrimBlanks(appName);
    for (std::size_t i = 0; i < images_.size(); ++i) {
      if (platform::sys::equalsIgnoringCase(name, images_[i].name)) {
        imageIndex_[board] = static_cast<int>(i);
        break;
      }
    }
  }
}

void Form1::SetHalloStatus(std::int16_t board, std::int16_t state, std::int32_t ticks) {
  if (!ValidBoard(board))
    return;
  const int row = board + 1;
  if (HasNoBoardInfo(board)) {
    StatusGrid.SetTextMatrix(row, 4, "N/A");
    StatusGrid.SetTextMatrix(row, 3, "N/A");
    return;
  }
  StatusGrid.SetTextMatrix(row, 4, StateText(state));
  auto& a = alarm_[board];
  if (state == 0) {
    // The next alarm check starts the beeper.
    if (a.HelloOk != 0) {
      a.HelloOk = 0;
      Colour(row, 4, colour::Bad);
    }
  } else if (a.HelloOk != 1) {
    a.HelloOk = 1;
    Colour(row, 4, colour::Good);
  }
  FixColWidth(row, 4);
  StatusGrid.SetTextMatrix(row, 3, DecimalText(ticks));
  FixColWidth(row, 3);
}

void Form1::SetCRCInfo(std::int16_t board, std::int16_t codeCrc, std::int16_t configCrc) {
  if (!ValidBoard(board))
    return;
  const int row = board + 1;
  if (HasNoBoardInfo(board)) {
    StatusGrid.SetTextMatrix(row, 5, "N/A");
    StatusGrid.SetTextMatrix(row, 6, "N/A");
    return;
  }
  StatusGrid.SetTextMatrix(row, 5, CrcText(codeCrc));
  FixColWidth(row, 5);
  StatusGrid.SetTextMatrix(row, 6, CrcText(configCrc));
  FixColWidth(row, 6);
  auto& a = alarm_[board];
  if (configCrc != tables_->ExpectedCRC(board)) {
    if (a.ConfigCrcOk != 0) {
      a.ConfigCrcOk = 0;
      Colour(row, 6, colour::Bad);
      StartAlarm();
    }
  } else if (a.ConfigCrcOk != 1) {
    a.ConfigCrcOk = 1;
    Colour(row, 6, colour::Good);
  }
  const int image = imageIndex_[board];
  if (image == -1) {
    if (a.AppCrcOk != 0) {
      a.AppCrcOk = 0;
      StartAlarm();
      Colour(row, 5, colour::Unknown);
    }
  } else if (codeCrc != images_[image].crc) {
    if (a.AppCrcOk != 0) {
      a.AppCrcOk = 0;
      Colour(row, 5, colour::Bad);
      StartAlarm();
    }
  } else if (a.AppCrcOk != 1) {
    a.AppCrcOk = 1;
    Colour(row, 5, colour::Good);
  }
}

void Form1::SetMemInfo(std::int16_t board, std::uint32_t app, std::uint32_t heap, std::uint32_t list,
                       std::uint32_t persistent) {
  if (!ValidBoard(board))
    return;
  const int row = board + 1;
  if (HasNoBoardInfo(board)) {
    for (int col = 7; col <= 10; ++col) StatusGrid.SetTextMatrix(row, col, "N/A");
    return;
  }
  const std::uint32_t values[] = {app, heap, list, persistent};
  for (int col = 7; col <= 10; ++col) {
    StatusGrid.SetTextMatrix(row, col, MemoryText(values[col - 7]));
    // A figure marked "or more" is wider than the header.
    FixColWidth(row, col);
  }
}

void Form1::GetAllBoardInfo() {
  for (std::int16_t b = 0; b < count_; ++b) {
    const auto g = status_->GetGeneralInfo(b);
    SetGeneralInfo(b, g.appName, g.address, g.ticks, g.version);
    const auto h = status_->GetHelloStatus(b);
    SetHalloStatus(b, h.state, h.ticks);
    const auto c = status_->GetCRCInfo(b);
    SetCRCInfo(b, c.code, c.config);
    const auto m = status_->GetMemInfo(b);
    SetMemInfo(b, m.app, m.heap, m.list, m.persistent);
  }
}

void Form1::Timer1Tick() {
  Command1.SetEnabled(true);
  for (std::int16_t b = 0; b < count_ && !closed_; ++b) {
    try {
      const auto h = status_->GetHelloStatus(b);
      SetHalloStatus(b, h.state, h.ticks);
    } catch (const std::exception& e) {
      if (services().messageBox({"Error Getting CardWatch: " + ErrorNumberText(e) + ". Resume?", "", Buttons::YesNo}) ==
          Answer::No) {
        EndProgram();
        return;
      }
    }
  }
}

void Form1::StartAlarm() {
  if (MenuOptionsAlarmEnabled.Checked() && AlarmTimer.Interval() == 0) {
    AlarmTimer.SetInterval(kBeepMs);
    AlarmTimer.SetEnabled(true);
  }
}

void Form1::AlarmCheckTick() {
  if (!MenuOptionsAlarmEnabled.Checked())
    return;
  for (const auto& a : alarm_) {
    if (a.HelloOk == 0 || a.ConfigCrcOk == 0 || a.AppCrcOk == 0) {
      StartAlarm();
      return;
    }
  }
  AlarmTimer.SetEnabled(false);
  AlarmTimer.SetInterval(0);
}

void Form1::AlarmMenuClick() {
  if (MenuOptionsAlarmEnabled.Checked()) {
    MenuOptionsAlarmEnabled.SetChecked(false);
    AlarmTimer.SetEnabled(false);
    AlarmTimer.SetInterval(0);
    AlarmCheck.SetEnabled(false);
    AlarmCheck.SetInterval(0);
  } else {
    MenuOptionsAlarmEnabled.SetChecked(true);
    AlarmCheck.SetInterval(kAlarmCheckMs);
    AlarmCheck.SetEnabled(true);
  }
}

void Form1::Resize() {
  const int width = ScaleWidth(), height = ScaleHeight();
  if (width > kMargin)
    StatusGrid.SetWidth(width - kMargin);
  if (height > kMargin + kButtonHeight + 2 * kMargin)
    StatusGrid.SetHeight(height - kButtonHeight - 3 * kMargin);
  Command1.Move((width - kButtonWidth) / 2, StatusGrid.Top() + StatusGrid.Height() + kMargin, kButtonWidth,
                kButtonHeight);
}

namespace Module1 {

bool Main(CardWatchControls& controls) {
  bool exists = false;
  try {
    auto cc2 = controls.MakeControlCenter();
    exists = cc2->ActiveSetExists();
  } catch (const std::exception& e) {
    services().messageBox(
        {clientkit::WithServerRemedy("Unable to load the CommandDeckServer", e, "CardWatch"), "", Buttons::Ok});
    return false;
  }
  if (!exists) {
    services().messageBox({"You can't run the board status display until you have an active set.", "", Buttons::Ok});
    return false;
  }
  return true;
}

}  // namespace Module1

}  // namespace suite::cardwatch
