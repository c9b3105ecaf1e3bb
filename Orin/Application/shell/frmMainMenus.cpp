// The main window's menus and toolbar: how they are built, how they follow the
// command states the table views report, and how their clicks are routed.
#include <cctype>

#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/ui/Keys.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;
using platform::ui::Menu;
namespace shift = platform::ui::shift;

namespace {
constexpr std::string_view kFrmMainMenusModule = "frmMain";
constexpr int kF3 = 114, kF5 = 116, kF8 = 119, kF9 = 120;

struct Item {
  const char* caption;
  int key;
  int shift;
};

constexpr Item kEdit[19] = {
    {"&Undo", 'Z', shift::Ctrl},
    {"&Redo", 'Y', shift::Ctrl},
    {"-", 0, 0},
    {"Cu&t", 'X', shift::Ctrl},
    {"&Copy", 'C', shift::Ctrl},
    {"&Paste", 'V', shift::Ctrl},
    {"-", 0, 0},
    {"De&lete", 0, 0},
    {"&Insert Rows", 0, 0},
    {"Add Rows to &bottom", 0, 0},
    {"-", 0, 0},
    {"Fill &Down", 'D', shift::Ctrl},
    {"Fill &Right", 'R', shift::Ctrl},
    {"Increment Down", 0, 0},
    {"Increment Right", 0, 0},
    {"-", 0, 0},
    {"&Find", 'F', shift::Ctrl},
    {"Find &Next", kF3, 0},
    {"Find Pre&v", kF3, shift::Shift},
};

constexpr const char* kContext[17] = {
    "View in Ascending Order",
    "View in Descending Order",
    "-",
    "Auto Column Width",
    "-",
    "Cu&t",
    "&Copy",
    "&Paste",
    "-",
    "De&lete",
    "&Insert Rows",
    "Add Rows to &bottom",
    "-",
    "Fill &Down",
    "Fill &Right",
    "Increment Down",
    "Increment Right",
};

struct TableItem {
  const char* caption;
  int32_t table;
  int key;
};

constexpr TableItem kCorvane[40] = {
    {"&Password", 1, 0},
    {"-", 0, 0},
    {"&Network Description", 2, 0},
    {"&Serial Protocol", 3, 0},
    {"-", 0, 0},
    {"S&witcher Description", 5, 0},
    {"Switcher &Input", 50, 0},
    {"Switcher &Output", 51, 0},
    {"-", 0, 0},
    {"&Control Panel Sets...", 0, kF8},
    {"KP&D Devices", 9, 0},
    {"-", 0, 0},
    {"Machines", 8, 0},
    {"Protocol Dependent", 10, 0},
    {"&Machine Control", 11, 0},
    {"&Delegation Groups", 12, 0},
    {"-", 0, 0},
    {"&DXC1 Device Codes", 15, 0},
    {"Party Line Description", 16, 0},
    {"Party Line Input", 17, 0},
    {"Party Line Output", 18, 0},
    {"Party Line Levels", 19, 0},
    {"-", 0, 0},
    {"Status Display &Header", 20, 0},
    {"Status &Level", 22, 0},
    {"Status O&utput", 23, 0},
    {"&VGA Status Display", 21, 0},
    {"-", 0, 0},
    {"Tally &Relay", 24, 0},
    {"T&ally Dependency", 25, 0},
    {"-", 0, 0},
    {"Se&quential Path Finding", 13, 0},
    {"Non-Sequential Path Finding", 14, 0},
    {"-", 0, 0},
    {"&Exclusion", 26, 0},
    {"&YLine", 27, 0},
    {"-", 0, 0},
    {"Time Standard", 36, 0},
    {"Video Reference", 37, 0},
    {"KX VGA Options", 38, 0},
};

constexpr TableItem kVantor[11] = {
    {"&Master Control Description", 28, 0},
    {"System &Delegation", 29, 0},
    {"&Control Panel Default", 30, 0},
    {"Vantor Co&ntrol Defaults", 31, 0},
    {"Digital &Audio Setup", 32, 0},
    {"-", 0, 0},
    {"Vantor Se&ts", 0, kF9},
    {"-", 0, 0},
    {"Vantor &System Table", 33, 0},
    {"Transition Type Ord&er", 34, 0},
    {"Vantor &UMD Devices", 35, 0},
};

// The toolbar's buttons by 1-based index: key (and picture); "" a separator.
constexpr const char* kButtons[9] = {"New", "Open", "Save", "", "Print", "", "Cut", "Copy", "Paste"};

std::string Indexed(const char* name, int i) {
  return std::string(name) + "(" + std::to_string(i) + ")";
}
}  // namespace

Menu& frmMain::AddMenu(Menu* parent, const std::string& name, const std::string& caption, int key, int shiftMask) {
  menuStore_.push_back(std::make_unique<Menu>(*this, name, caption, parent));
  Menu& m = *menuStore_.back();
  if (key != 0)
    m.SetShortcut(key, shiftMask);
  return m;
}

void frmMain::BuildMenus() {
  mnuFile_ = &AddMenu(nullptr, "mnuFile", "&File");
  AddMenu(mnuFile_, "mnuFileNew", "&New", 'N', shift::Ctrl).on.Click.connect([this] { mnuFileNew_Click(); });
  AddMenu(mnuFile_, "mnuFileOpen", "&Open", 'O', shift::Ctrl).on.Click.connect([this] { mnuFileOpen_Click(); });
  mnuFileSave_ = &AddMenu(mnuFile_, "mnuFileSave", "&Save", 'S', shift::Ctrl);
  mnuFileSave_->on.Click.connect([this] { mnuFileSave_Click(); });
  AddMenu(mnuFile_, "mnuFileSaveAs", "Save &As...").on.Click.connect([this] { mnuFileSaveAs_Click(); });
  AddMenu(mnuFile_, "mnuFileDelete", "&Delete").on.Click.connect([this] { mnuFileDelete_Click(); });
  AddMenu(mnuFile_, "mnuFileBar0", "-");
  mnuFilePrint_ = &AddMenu(mnuFile_, "mnuFilePrint", "&Print", 'P', shift::Ctrl);
  mnuFilePrint_->on.Click.connect([this] { mnuFilePrint_Click(); });
  for (int i = 0; i <= 6; ++i) {
    mnuFileMRU_[i] = &AddMenu(mnuFile_, Indexed("mnuFileMRU", i), i == 0 ? "-" : "&" + std::to_string(i));
    mnuFileMRU_[i]->SetVisible(false);
    if (i > 0)
      mnuFileMRU_[i]->on.Click.connect([this, i] { mnuFileMRU_Click(static_cast<int16_t>(i)); });
  }
  AddMenu(mnuFile_, "mnuFileBar1", "-");
  AddMenu(mnuFile_, "mnuFileExit", "E&xit").on.Click.connect([this] { mnuFileExit_Click(); });

  mnuEdit_ = &AddMenu(nullptr, "mnuEdit", "&Edit");
  for (int i = 0; i < 19; ++i) {
    mnuEditCmd_[i] = &AddMenu(mnuEdit_, Indexed("mnuEditCmd", i), kEdit[i].caption, kEdit[i].key, kEdit[i].shift);
    mnuEditCmd_[i]->on.Click.connect([this, i] { mnuEditCmd_Click(static_cast<int16_t>(i)); });
  }
  mnuContext_ = &AddMenu(nullptr, "mnuContext", "&Context");
  mnuContext_->SetVisible(false);
  for (int i = 0; i < 17; ++i) {
    mnuContextCmd_[i] = &AddMenu(mnuContext_, Indexed("mnuContextCmd", i), kContext[i]);
    mnuContextCmd_[i]->on.Click.connect([this, i] { mnuContextCmd_Click(static_cast<int16_t>(i)); });
  }
  mnuContextCmd_[2]->SetVisible(false);

  // The table menus.
  mnuCorvane_ = &AddMenu(nullptr, "mnuCorvane", "&Corvane");
  mnuCorvane_->on.Click.connect([this] { mnuCorvane_Click(); });
  for (int i = 0; i < 40; ++i) {
    mnuCorvaneCmd_[i] = &AddMenu(mnuCorvane_, Indexed("mnuCorvaneCmd", i), kCorvane[i].caption, kCorvane[i].key);
    mnuCorvaneCmd_[i]->on.Click.connect([this, i] { mnuCorvaneCmd_Click(static_cast<int16_t>(i)); });
  }
  mnuVantor_ = &AddMenu(nullptr, "mnuVantor", "&Vantor");
  mnuVantor_->on.Click.connect([this] { mnuVantor_Click(); });
  for (int i = 0; i < 11; ++i) {
    mnuVantorCmd_[i] = &AddMenu(mnuVantor_, Indexed("mnuVantorCmd", i), kVantor[i].caption, kVantor[i].key);
    mnuVantorCmd_[i]->on.Click.connect([this, i] { mnuVantorCmd_Click(static_cast<int16_t>(i)); });
  }

  mnuTools_ = &AddMenu(nullptr, "mnuTools", "T&ools");
  mnuTools_->on.Click.connect([this] { mnuTools_Click(); });
  AddMenu(mnuTools_, "mnuToolsValidateAll", "Validate &All Tables").on.Click.connect([this] {
    mnuToolsValidateAll_Click();
  });
  mnuToolsCompile_ = &AddMenu(mnuTools_, "mnuToolsCompile", "&Compile", kF5);
  mnuToolsCompile_->on.Click.connect([this] { mnuToolsCompile_Click(); });
  mnuToolsRuzAda_ = &AddMenu(mnuTools_, "mnuToolsRuzAda", "&VGA Gen");
  mnuToolsRuzAda_->on.Click.connect([this] { mnuToolsRuzAda_Click(); });
  AddMenu(mnuTools_, "mnuToolsBar0", "-");
  AddMenu(mnuTools_, "mnuToolsZip", "&Zip Configuration Set").on.Click.connect([this] { mnuToolsZip_Click(); });
  AddMenu(mnuTools_, "mnuToolsUnzip", "&Unzip Configuration Set").on.Click.connect([this] { mnuToolsUnzip_Click(); });
  AddMenu(mnuTools_, "mnuToolsBar1", "-");
  AddMenu(mnuTools_, "mnuToolsSupport", "Create &Support Package").on.Click.connect([this] {
    mnuToolsSupport_Click();
  });
  AddMenu(mnuTools_, "mnuToolsBar2", "-");
  AddMenu(mnuTools_, "mnuToolsOptions", "&Options...").on.Click.connect([this] { mnuToolsOptions_Click(); });

  mnuWindow_ = &AddMenu(nullptr, "mnuWindow", "&Window");
  mnuWindow_->on.Click.connect([this] { RefreshWindowList(); });
  const char* windowCaptions[5] = {"&Cascade", "Tile &Horizontal", "Tile &Vertical", "C&lose All", "&Arrange Icons"};
  const char* windowNames[5] = {"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical",
                                "mnuWindowCloseAll", "mnuWindowArrangeIcons"};
  for (int i = 0; i < 5; ++i) mnuWindowCmd_[i] = &AddMenu(mnuWindow_, windowNames[i], windowCaptions[i]);
  using platform::ui::Arrangement;
  mnuWindowCmd_[0]->on.Click.connect([this] { mnuWindowArrange_Click(Arrangement::Cascade); });
  mnuWindowCmd_[1]->on.Click.connect([this] { mnuWindowArrange_Click(Arrangement::TileHorizontal); });
  mnuWindowCmd_[2]->on.Click.connect([this] { mnuWindowArrange_Click(Arrangement::TileVertical); });
  mnuWindowCmd_[3]->on.Click.connect([this] { mnuWindowCloseAll_Click(); });
  mnuWindowCmd_[4]->on.Click.connect([this] { mnuWindowArrange_Click(Arrangement::ArrangeIcons); });
  // The window list: the open table windows, below a separator.
  for (int i = 0; i < 9; ++i) {
    mnuWindowList_[i] = &AddMenu(mnuWindow_, Indexed("mnuWindowList", i), i == 0 ? "-" : "&" + std::to_string(i));
    mnuWindowList_[i]->SetVisible(false);
    if (i > 0)
      mnuWindowList_[i]->on.Click.connect([this, i] {
        std::vector<platform::ui::Form*> shown;
        for (auto* child : children())
          if (child->Visible())
            shown.push_back(child);
        if (i - 1 < static_cast<int>(shown.size()))
          shown[i - 1]->BringToFront(), activate(*shown[i - 1]);
      });
  }

  mnuHelp_ = &AddMenu(nullptr, "mnuHelp", "&Help");
  AddMenu(mnuHelp_, "mnuHelpIndex", "Help Index").on.Click.connect([this] { DisplayHelpFile("\\index.html"); });
  // Kept hidden and disabled for the life of the program; each opens its manual.
  const char* hidden[4][3] = {{"mnuHelpCorvaneLX5300", "Corvane &LX-5300", "\\LX5MAN\\ZTOPICS.PDF"},
                              {"mnuHelpCorvaneKX7000", "Corvane &KX-7000", "\\KX7MAN\\ZTOPICS.PDF"},
                              {"mnuHelpVantor", "&Vantor", "\\VANTOMAN\\ZTOPICS.PDF"},
                              {"mnuHelpTechSupport", "&Technical Support", ""}};
  for (auto& h : hidden) {
    Menu& m = AddMenu(mnuHelp_, h[0], h[1]);
    m.SetVisible(false);
    m.SetEnabled(false);
    if (*h[2])
      m.on.Click.connect([this, file = std::string(h[2])] { DisplayHelpFile(file); });
  }
  AddMenu(mnuHelp_, "mnuHelpBar0", "-");
  AddMenu(mnuHelp_, "mnuHelpAbout", "&About ").on.Click.connect([this] { mnuHelpAbout_Click(); });

  for (const char* key : kButtons) tbToolBar.AddButton(key, key, key);
  tbToolBar.on.ButtonClick.connect([this](const std::string& key) { tbToolBar_ButtonClick(key); });
}

Menu* frmMain::FindMenu(const std::vector<std::string>& captions) {
  const std::vector<Menu*>* level = &menus();
  Menu* found = nullptr;
  std::vector<Menu*> tops;
  for (Menu* m : menus())
    if (!m->ParentMenu())
      tops.push_back(m);
  level = &tops;
  for (const auto& caption : captions) {
    found = nullptr;
    for (Menu* m : *level)
      if (!m->isSeparator() && m->plainCaption() == caption) {
        found = m;
        break;
      }
    if (!found)
      return nullptr;
    level = &found->items();
  }
  return found;
}

void frmMain::SetupMenuIndexArrays() {
  for (int i = 0; i < 40; ++i) m_CorvaneMenuTables[i] = kCorvane[i].table;
  for (int i = 0; i < 11; ++i) m_VantorMenuTables[i] = kVantor[i].table;
}

void frmMain::InitializeMenus() {
  Member(kFrmMainMenusModule, "Sub InitializeMenus", [&] {
    m_aiContextSeparators = {-1, Cmd2Ix(34), Cmd2Ix(36), Cmd2Ix(40), Cmd2Ix(44), Cmd2Ix(49)};
    m_bInitializingMenus = true;
    DisableAllEditMenuItems();
    m_bInitializingMenus = false;
  });
}

void frmMain::DisableAllEditMenuItems() {
  for (int32_t c = 13; c <= 35; ++c) OnCommandStatusChange(static_cast<UserCommand>(c), false, {});
}

void frmMain::OnCommandStatusChange(UserCommand ixCmd, bool bEnabled, const std::string& sNewName) {
  const auto cmd = static_cast<int32_t>(ixCmd);
  const bool rename = !sNewName.empty();
  // Each step stands alone: one that fails is skipped and the next runs.
  auto step = [](auto&& body) {
    try {
      body();
    } catch (const std::exception&) {
    }
  };
  if (cmd >= 1 && cmd <= 12) {
    if (ixCmd == UserCommand::PRINT) {
      step([&] { mnuFilePrint_->SetEnabled(bEnabled); });
      step([&] { tbToolBar.SetButtonEnabled("Print", bEnabled); });
    }
  } else if (cmd >= 13 && cmd <= 31) {
    Menu& item = *mnuEditCmd_[cmd - 13];
    if (rename)
      step([&] { item.SetCaption(sNewName); });
    if (item.Caption() == "-")
      return;
    step([&] { item.SetEnabled(bEnabled); });
    if (cmd >= 16 && cmd <= 27) {
      const int32_t t = cmd + 21;
      Menu& twin = *mnuContextCmd_[Cmd2Ix(t)];
      if (rename)
        step([&] { twin.SetCaption(sNewName); });
      step([&] { twin.SetVisible(bEnabled); });
      step([&] { twin.SetEnabled(bEnabled); });
      step([&] { ContextSeparatorVisibility(static_cast<UserCommand>(t)); });
    }
    if (cmd >= 16 && cmd <= 18)
      step([&] { tbToolBar.SetButtonEnabled(kButtons[cmd - 16 + 6], bEnabled); });
  } else if (cmd >= 32 && cmd <= 48) {
    Menu& item = *mnuContextCmd_[Cmd2Ix(cmd)];
    if (rename)
      step([&] { item.SetCaption(sNewName); });
    step([&] { item.SetVisible(bEnabled); });
    step([&] { item.SetEnabled(bEnabled); });
    step([&] { ContextSeparatorVisibility(ixCmd); });
    if (cmd >= 37 && cmd <= 48) {
      Menu& twin = *mnuEditCmd_[cmd - 21 - 13];
      if (rename)
        step([&] { twin.SetCaption(sNewName); });
      step([&] { twin.SetEnabled(bEnabled); });
    }
  } else if (cmd >= 50 && cmd <= 53) {
    step([&] { mnuWindowCmd_[cmd - 50]->SetEnabled(bEnabled); });
  }
}

bool frmMain::AnyVisibleInSection(int16_t ixFrom, int16_t ixTo) {
  for (int16_t i = ixFrom; i <= ixTo; ++i)
    if (i >= 0 && i < 17 && mnuContextCmd_[i]->Visible())
      return true;
  return false;
}

void frmMain::ContextSeparatorVisibility(UserCommand) {
  if (m_bInitializingMenus)
    return;
  bool seen = false;
  for (int k = 1; k <= 5; ++k) {
    const int16_t a = m_aiContextSeparators[k - 1];
    const int16_t z = m_aiContextSeparators[k];
    if (seen) {
      TraceFilter().Assert(mnuContextCmd_[a]->Caption() == "-", "Must be menu separator. iSepA=" + std::to_string(a));
      mnuContextCmd_[a]->SetVisible(AnyVisibleInSection(static_cast<int16_t>(a + 1), static_cast<int16_t>(z - 1)));
    } else {
      seen = AnyVisibleInSection(static_cast<int16_t>(a + 1), static_cast<int16_t>(z - 1));
      if (!seen && k < 5) {
        TraceFilter().Assert(mnuContextCmd_[z]->Caption() == "-", "Must be menu separator. iSepZ=" + std::to_string(z));
        mnuContextCmd_[z]->SetVisible(false);
      }
    }
  }
}

void frmMain::MenuTrace(const std::string& text) {
  EndTableEdit();
  TraceFilter().AddMessage(text, orin::logger::Icon_Menu, 1024);
}

void frmMain::mnuEditCmd_Click(int16_t Index) {
  Member(kFrmMainMenusModule, "Sub mnuEditCmd_Click", [&] {
    const auto c = static_cast<UserCommand>(Index + 13);
    MenuTrace("Menu EditCmd=" + modGlobal::UserCommandString(c));
    m_oTableManager->DoCommand(c, -1, {});
  });
}

void frmMain::mnuContextCmd_Click(int16_t Index) {
  Member(kFrmMainMenusModule, "Sub mnuContextCmd_Click", [&] {
    MenuTrace("Menu ContextCmd");
    m_oTableManager->DoCommand(static_cast<UserCommand>(Index + 32), -1, {});
  });
}

void frmMain::tbToolBar_ButtonClick(const std::string& key) {
  if (key == "New")
    mnuFileNew_Click();
  else if (key == "Open")
    mnuFileOpen_Click();
  else if (key == "Save")
    mnuFileSave_Click();
  else if (key == "Print")
    mnuFilePrint_Click();
  else if (key == "Cut")
    mnuEditCmd_Click(3);
  else if (key == "Copy")
    mnuEditCmd_Click(4);
  else if (key == "Paste")
    mnuEditCmd_Click(5);
}

void frmMain::mnuTools_Click() {
  Member(kFrmMainMenusModule, "Sub mnuTools_Click", [&] {
    const bool onDisk = modGlobal::ExistsOnDisk(docMan_->Name(0)) && !docMan_->Name(0).empty();
    mnuToolsCompile_->SetEnabled(onDisk);
    mnuToolsRuzAda_->SetEnabled(onDisk);
  });
}

void frmMain::DoOpenContextMenu() {
  Member(kFrmMainMenusModule, "Sub DoOpenContextMenu", [&] {
    TraceFilter().AddMessage("Menu OpenContextMenu", orin::logger::Icon_Menu, 1024);
    PopupMenu(*mnuContext_);
  });
}

void frmMain::MDIForm_MouseDown(int Button, int Shift) {
  Member(kFrmMainMenusModule, "Sub MDIForm_MouseDown", [&] {
    if (Button != platform::ui::buttons::Right)
      return;
    if (Shift & shift::Shift) {
      mnuVantor_Click();
      PopupMenu(*mnuVantor_);
    } else {
      mnuCorvane_Click();
      PopupMenu(*mnuCorvane_);
    }
  });
}

void frmMain::RefreshWindowList() {
  std::vector<platform::ui::Form*> shown;
  for (auto* child : children())
    if (child->Visible())
      shown.push_back(child);
  mnuWindowList_[0]->SetVisible(!shown.empty());
  for (int i = 1; i < 9; ++i) {
    const bool has = i - 1 < static_cast<int>(shown.size());
    mnuWindowList_[i]->SetVisible(has);
    if (has) {
      mnuWindowList_[i]->SetCaption("&" + std::to_string(i) + " " + shown[i - 1]->Caption());
      mnuWindowList_[i]->SetChecked(shown[i - 1] == platform::ui::MdiForm::ActiveForm());
    }
  }
}

}  // namespace orin::editor
