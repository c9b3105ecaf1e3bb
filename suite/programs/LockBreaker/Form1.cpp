#include "suite/programs/LockBreaker/Form1.h"

#include <algorithm>
#include <vector>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/frmAbout.h"

namespace suite::lockbreaker {

namespace ui = platform::ui;
using clientkit::AutomationError;

namespace {
constexpr std::size_t kMaxEntries = 20;
}

Form1::Form1(LockComponents& components) : ui::Form("Form1"), cmp_(components), registration_(components) {
  SetCaption("LockBreaker Utility");
  SetClientSize(7200, 4200);
  LockBreaker.SetCaption("LockBreaker");
  LockBreaker.Move(0, 0, 1455, 375);
  MSFlexGrid1.SetFixedCols(0);
  on.Load.connect([this] {
    Form_Load();
    Form_Resize();
  });
  on.Resize.connect([this] { Form_Resize(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
  LockBreaker.on.Click.connect([this] { ReleaseSelectedArea(); });
  MenuFileExit.on.Click.connect([this] { Unload(); });
  MenuHelpAbout.on.Click.connect([] {
    clientkit::frmAbout about({"LockBreaker", "LockBreaker Utility", "", ""});
    about.Show(true);
  });
  cmp_.on.RouterStatusChanged.connect([this](std::int16_t output, std::int16_t, std::int16_t level, std::int16_t flags,
                                             std::int16_t panel,
                                             std::int16_t rsp) { StatusEvent(output, level, flags, panel, rsp); });
  // Closing runs after the control's event has returned.
  cmp_.on.ConfigChangeStarted.connect([this] { ui::services().loop().post([this] { Unload(); }); });
}

void Form1::Fail(const std::string& what, const suite::clientkit::AutomationError& e) {
  ui::services().messageBox(
      {suite::clientkit::WithServerRemedy(what + e.description(), e, "LockBreaker"), kErrorTitle, ui::Buttons::Ok, ui::MessageIcon::None, 0});
}

void Form1::Form_Load() {
  LoadingError = false;
  try {
    StatusCookie = cmp_.StartNotifyAll();
    notifying_ = true;
    const std::int16_t levels = cmp_.NumLevels();
    const std::int16_t outputs = cmp_.NumOutputs();
    MSFlexGrid1.SetCols(2 + std::max<std::int16_t>(0, levels));
    MSFlexGrid1.SetRows(1);
    MSFlexGrid1.SetTextMatrix(0, 0, "Output");
    MSFlexGrid1.SetTextMatrix(0, 1, "Panel");
    for (std::int16_t k = 0; k < levels; ++k) {
      MSFlexGrid1.SetTextMatrix(0, 2 + k, cmp_.LevelName(k));
      for (std::int16_t o = 0; o < outputs; ++o) {
        const Status s = cmp_.GetStatus(o, k);
        StatusEvent(o, k, s.flags, s.panel, s.rsp);
      }
    }
    if (registration_.Start("CardWatch Display"))
      LoadingError = true;
  } catch (const AutomationError& e) {
    Fail("Unable to initialize application: ", e);
    LoadingError = true;
  }
}

void Form1::Form_Unload() {
  try {
    if (notifying_)
      cmp_.StopNotifyAll(StatusCookie);
  } catch (const AutomationError&) {
  }
  notifying_ = false;
  registration_.End();
}

void Form1::StatusEvent(std::int16_t output, std::int16_t level, std::int16_t flags, std::int16_t panel,
                        std::int16_t rsp) {
  if (rsp != 0)
    return;
  try {
    for (int row = 1; row < MSFlexGrid1.Rows(); ++row)
      if (MSFlexGrid1.RowData(row) == output) {
        UpdateRow(row, level, panel, flags);
        return;
      }
    if (flags & 0x0006)
      AddRow(output, level, panel, flags);
  } catch (const AutomationError& e) {
    Fail("Unable to process change in router status: ", e);
  }
}

void Form1::UpdateRow(int row, std::int16_t level, std::int16_t panel, std::int16_t flags) {
  try {
    MSFlexGrid1.SetTextMatrix(row, 1, cmp_.PanelName(panel));
    const int col = 2 + level;
    if (col >= MSFlexGrid1.Cols())
      return;
    const bool locked = flags & 0x0002, protect = flags & 0x0004;
    MSFlexGrid1.SetTextMatrix(row, col,
                              locked && protect ? "Lock/Protect"
                              : protect         ? "Protect"
                              : locked          ? "Lock"
                                                : "");
    if (locked || protect)
      return;
    for (int c = 2; c < MSFlexGrid1.Cols(); ++c)
      if (!MSFlexGrid1.TextMatrix(row, c).empty())
        return;
    if (MSFlexGrid1.Rows() == 2)
      MSFlexGrid1.SetRows(1);
    else
      MSFlexGrid1.RemoveItem(row);
  } catch (const AutomationError& e) {
    Fail("Unable to update the grid text: ", e);
  }
}

void Form1::AddRow(std::int16_t output, std::int16_t level, std::int16_t panel, std::int16_t flags) {
  try {
    const int row = MSFlexGrid1.Rows();
    MSFlexGrid1.SetRows(row + 1);
    MSFlexGrid1.SetRowData(row, output);
    MSFlexGrid1.SetTextMatrix(row, 0, cmp_.OutputName(output));
    UpdateRow(row, level, panel, flags);
  } catch (const AutomationError& e) {
    Fail("Unable to add a row to the grid: ", e);
  }
}

void Form1::ReleaseSelectedArea() {
  try {
    const int row = MSFlexGrid1.Row(), rowSel = MSFlexGrid1.RowSel();
    const int col = MSFlexGrid1.Col(), colSel = MSFlexGrid1.ColSel();
    const int row1 = std::max(1, std::min(row, rowSel)), row2 = std::max(row, rowSel);
    const int col1 = std::max(2, std::min(col, colSel)), col2 = std::max(col, colSel);
    std::vector<SecurityEntry> batch;
    for (int r = row1; r <= row2 && r < MSFlexGrid1.Rows(); ++r)
      for (int c = col1; c <= col2 && c < MSFlexGrid1.Cols(); ++c) {
        if (MSFlexGrid1.TextMatrix(r, c).empty())
          continue;
        batch.push_back({5, static_cast<std::int16_t>(c - 2), static_cast<std::int16_t>(MSFlexGrid1.RowData(r))});
        if (batch.size() == kMaxEntries) {
          cmp_.Security(batch);
          batch.clear();
        }
      }
    if (!batch.empty())
      cmp_.Security(batch);
  } catch (const AutomationError& e) {
    Fail("Unable to LockBreaker of selected area: ", e);
  }
}

void Form1::Form_Resize() {
  if (GetWindowState() == ui::WindowState::Minimized)
    return;
  const int bh = LockBreaker.Height(), bw = LockBreaker.Width();
  if (ScaleHeight() < 6 * bh || ScaleWidth() < 2 * bw) {
    SetClientSize(std::max(ScaleWidth(), 2 * bw), std::max(ScaleHeight(), 6 * bh));
    return;
  }
  LockBreaker.Move((ScaleWidth() - bw) / 2, ScaleHeight() - 50 - bh, bw, bh);
  MSFlexGrid1.Move(50, 50, ScaleWidth() - 100, std::max(0, LockBreaker.Top() - 50 - 50));
}

}  // namespace suite::lockbreaker
