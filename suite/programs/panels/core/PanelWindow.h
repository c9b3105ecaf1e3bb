#pragma once
// What every router soft panel's window shares: the grey borderless window of panel size
// with its title row (the panel's title panel, the maker's name, Back), the hand-over to the
// launcher on Back, the button arrays laid out row by row and the four paging buttons; and
// the start every such panel has (backdrop, please-wait window, the set choice from
// SETS.DAT, the configuration, the window), or the launcher when no valid choice is kept.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/panels/core/Backgnd.h"
#include "suite/programs/panels/core/ConfigMgr.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"
#include "suite/programs/panels/core/Launcher.h"
#include "suite/programs/panels/core/PanelColours.h"

namespace suite::panels {

using ButtonArray = std::vector<std::unique_ptr<platform::ui::CommandButton>>;

// A button's tag read back as a number; -1 when it holds none.
std::int16_t TagNumber(const std::string& tag);

class PanelWindow : public platform::ui::Form {
 public:
  static constexpr int kWidth = 11970, kHeight = 8970;

  // `caption` the window's caption, `title` its title panel; `folder` the working folder.
  PanelWindow(std::string name, ConfigMgr& core, std::filesystem::path folder, const std::string& caption,
              const std::string& title);

  // Back: closes the please-wait window, the router window and the set chooser, starts the
  // launcher, closes this window and the backdrop; the program then ends.
  virtual void backBtn_Click();

  Backgnd* backdrop = nullptr;
  PleaseWaitForm* pleaseWait = nullptr;
  std::filesystem::path launcherFolder;
  ConfigMgr& core() { return core_; }
  const std::filesystem::path& folder() const { return folder_; }

  platform::ui::Label SSPanel1{*this, "SSPanel1"};  // the panel's title
  platform::ui::Label Label4{*this, "Label4"};      // the maker's name
  platform::ui::CommandButton backBtn{*this, "backBtn"};

 protected:
  // `count` buttons name(0)..name(count-1), `columns` to a row, numbered row by row from
  // (left, top) in steps of (dx, dy); each hidden or shown as `visible`, black, and clicking
  // button i runs click(i).
  ButtonArray buttonArray(const std::string& name, int count, int columns, platform::ui::Control* container, int left,
                          int top, int width, int height, int dx, int dy, std::function<void(int)> click);
  // The four paging buttons of a side, top to bottom: first page, page up, page down, last page.
  void pagingColumn(platform::ui::CommandButton* const (&buttons)[4], int left, int top,
                    const std::function<void(int)>& click);
  // Shows the first-page and page-up buttons when `back`, page-down and last-page when `forward`.
  static void showPaging(platform::ui::CommandButton* const (&buttons)[4], bool back, bool forward);
  // One button with its caption, place and click.
  static void button(platform::ui::CommandButton& b, const std::string& caption, int left, int top, int width,
                     int height, std::function<void()> click);
  // A black value label with its small white heading above it.
  static void display(platform::ui::Label& heading, const std::string& caption, platform::ui::Label& value,
                      int textColour, int left, int top, int width);

  ConfigMgr& core_;
  std::filesystem::path folder_;
};

// Where the start of one panel differs from the others'.
struct PanelStartOrder {
  // The panel window is loaded before the set choice is read (and the router the load
  // asked of the core is let go again when there is no valid choice).
  bool loadWindowFirst = false;
  // The please-wait window is closed, not hidden, once the panel is up.
  bool closePleaseWait = false;
};

// The start of a router soft panel with its window type W (constructed from the core and the
// working folder): `displaySlots` display slots (none for 0), in the order `order` gives.
template <class W>
class PanelProgram {
 public:
  PanelProgram(std::filesystem::path folder, std::filesystem::path launcherFolder, std::function<void()> end,
               std::int16_t displaySlots = 0, PanelStartOrder order = {})
      : backgnd(end),
        configMgrForm(folder),
        panel(core, folder),
        slots_(displaySlots),
        order_(order),
        launcherFolder_(std::move(launcherFolder)) {
    core.endProgram = end;
    panel.backdrop = &backgnd;
    if constexpr (requires { panel.pleaseWait; })
      panel.pleaseWait = &pleaseWaitForm;
    panel.launcherFolder = launcherFolder_;
  }

  // True when the panel window is up; false when the launcher was started instead (the
  // program then ends).
  // handOver: without a valid set choice, start the launcher (a panel run by a user); false
  // when the run only renders the panel and ends, so that nothing else is started.
  bool Start(bool handOver = true) {
    backgnd.Show();
    pleaseWaitForm.Show();
    if (order_.loadWindowFirst)
      panel.Load();
    configMgrForm.Load();
    configMgrForm.mainConfiguration = false;
    if (configMgrForm.inputSetNum == -1 || configMgrForm.outputSetNum == -1 || configMgrForm.levelSetNum == -1) {
      panel.Unload();
      pleaseWaitForm.Unload();
      if (order_.loadWindowFirst)
        core.UnloadRouter();
      configMgrForm.Unload();
      if (handOver)
        StartLauncher(launcherFolder_);
      backgnd.Unload();
      return false;
    }
    core.SetInputSetName(configMgrForm.inputSetStr);
    core.SetOutputSetName(configMgrForm.outputSetStr);
    core.SetLevelSetName(configMgrForm.levelSetStr);
    core.LoadConfiguration();
    if (slots_ > 0)
      core.RedimDisplayArray(slots_);
    if (!order_.loadWindowFirst)
      panel.Load();
    panel.Setup();
    if (order_.closePleaseWait)
      pleaseWaitForm.Unload();
    else
      pleaseWaitForm.Hide();
    panel.Show();
    return true;
  }

  Backgnd backgnd;
  PleaseWaitForm pleaseWaitForm;
  ConfigMgrForm configMgrForm;
  ConfigMgr core{configMgrForm};
  W panel;

 private:
  std::int16_t slots_;
  PanelStartOrder order_;
  std::filesystem::path launcherFolder_;
};

}  // namespace suite::panels
