#include "suite/programs/JournalViewer/Viewer.h"

#include <cmath>

#include "platform/com/activation/Presence.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/JournalViewer/FilterForms.h"

namespace suite::journalviewer {

namespace fs = std::filesystem;
using platform::db::Statement;
using platform::ui::MessageBox;
using platform::ui::services;

namespace {

constexpr const char* kViewerCrLf = "\r\n";
constexpr const char* kDescription = "JournalViewer-CommandDeck";

}  // namespace

fs::path TempDatabasePathIn(const fs::path& programFolder) {
  auto folder = programFolder;
  return (folder.has_filename() ? folder : folder.parent_path()) / "LogData.tmp";
}

void ShowMessage(const std::string& text, const std::string& title) {
  MessageBox box;
  box.text = text;
  box.title = title;
  services().messageBox(box);
}

std::int64_t StaticRecordCount::of(Kind kind) const {
  switch (kind) {
    case Kind::GeneralBoard:
      return board[0];
    case Kind::BoardMemory:
      return board[1];
    case Kind::BoardCrc:
      return board[2];
    case Kind::BoardRemap:
      return board[3];
    case Kind::BoardIoSet:
      return board[4];
    case Kind::BoardStatus:
      return board[5];
    case Kind::RouterStatus:
      return RouterStatus;
    case Kind::MachineStatus:
      return MachineStatus;
    case Kind::ErrorStatus:
      return ErrorStatus;
    case Kind::AllEvents:
      return AllEvents;
    case Kind::TksErrors:
      return TksErrors;
  }
  return -1;
}

Viewer::Viewer(Options options) : options_(std::move(options)), slots_(1) {
  if (!options_.filterDialog)
    options_.filterDialog = [](DateFilter& bounds) {
      DateTimeFilterForm form(bounds, [](DateTime& date) {
        frmcalendar calendar(date);
        calendar.Show(true);
      });
      form.Show(true);
    };
  main_.on.Load.connect([this] { MDIForm_Load(); });
  main_.on.Unload.connect([this](bool&) { MDIForm_Unload(); });
  connectMenus(main_.menus, nullptr);
  for (auto* m : {&main_.menus.MenuFileExport, &main_.menus.MenuFilePrint, &main_.menus.MenuFileSep,
                  &main_.menus.MenuViewRefresh, &main_.menus.MenuViewFitWidths})
    m->SetVisible(false);
}

Viewer::~Viewer() {
  // A run that ends without closing the main window (a picture of it, a failed start)
  // still closes the displays and deletes the temporary database.
  if (main_.Loaded())
    main_.unloadAll(platform::ui::unloadMode::AppWindows);
  *alive_ = false;
  // Every way out ends the registration with the control-center server.
  if (commandDeck)
    UnloadCommandDeckForm();
  for (int n = 1; n <= DisplayCount(); ++n)
    if (slot(n).InUse)
      StartStopFeeds(false, n);
  for (auto& s : slots_) s.Records.reset();
}

void Viewer::retire(std::unique_ptr<Form1> window) {
  if (!window)
    return;
  // A window is never destroyed inside its own event: after the handler has returned.
  retired_.push_back(std::move(window));
  services().loop().post([this, alive = alive_] {
    if (*alive)
      retired_.clear();
  });
}

void Viewer::connectMenus(ViewerMenus& m, Form1* window) {
  m.MenuFileOpen.on.Click.connect([this] {
    OpenLogDatabase();
    UpdateMenus();
  });
  m.MenuFileDynamicData.on.Click.connect([this] {
    SelectDynamicData();
    UpdateMenus();
  });
  m.MenuFileExit.on.Click.connect([this] { main_.unloadAll(platform::ui::unloadMode::FormCode); });
  for (const auto& k : Kinds())
    if (k.kind != Kind::AllEvents)
      m.item(k.kind).on.Click.connect([this, screen = std::string(k.screen)] { SetupAndDisplayGrid(screen); });
  m.item(Kind::AllEvents).on.Click.connect([this] { DynamicMode ? OpenAllEvents() : OpenAllEventsWithFilter(); });
  m.MenuWindowTile.on.Click.connect([this] { main_.Arrange(platform::ui::Arrangement::TileHorizontal); });
  m.MenuWindowCascade.on.Click.connect([this] { main_.Arrange(platform::ui::Arrangement::Cascade); });
  m.MenuHelpAbout.on.Click.connect([this] { options_.about(); });
  if (!window) {
    m.MenuViewDateTimeFilter.on.Click.connect([this] {
      if (options_.filterDialog)
        options_.filterDialog(filter);
    });
    return;
  }
  m.MenuEditCopy.on.Click.connect([window] { window->EditCopy(); });
  m.MenuEditSort.on.Click.connect([window] { window->SortGridByCol(window->SortStartColumn, window->SortEndColumn); });
  m.MenuViewRefresh.on.Click.connect([window] { window->ViewRefresh(); });
  m.MenuFileExport.on.Click.connect([window] { window->FileExport(); });
  m.MenuFilePrint.on.Click.connect([window] { window->FilePrint(); });
  m.MenuViewDateTimeFilter.on.Click.connect([window] { window->ViewDateTimeFilter(); });
  m.MenuViewFitWidths.on.Click.connect([this, window] {
    ShowWaitMessage("Adjusting column widths...");
    window->FitColumnWidths();
    HideWaitMessage();
  });
}

// Start-up and exit.

void Viewer::MDIForm_Load() {
  MainWindowLoaded = true;
  try {
    if (auto running = platform::com::ProgramWindows::PreviousInstance(options_.programName)) {
      const std::string title = options_.programName;
      main_.SetCaption(title + " duplicate instance.");
      for (const auto& w : running->windows)
        if (w.caption.rfind(title, 0) == 0) {
          platform::com::ProgramWindows::BringToFront({running->pid, running->programName, w});
          break;
        }
      duplicate_ = true;
      services().loop().post([this, alive = alive_] {
        if (*alive)
          main_.Unload();
      });
      return;
    }
  } catch (const std::exception& e) {
    // Without the presence service the program runs as the only instance.
    (void)e;
  }
  OpenFileTitle.clear();
  main_.SetCaption("JournalViewer (Dynamic Data)");
  DynamicMode = true;
  TempDatabasePath = TempDatabasePathIn(common::ProgramFolder());
  slots_.resize(1);
  InitDateFilter();
  FeedUsers = {};
  ConfigChangeInProgress = false;
  TempDatabaseAvailable = true;
  LoadCommandDeckForm();
  UnloadCommandDeckForm();
  DynamicKindFree.fill(ActiveSetAvailable);
  DynamicKindFree[static_cast<std::size_t>(Kind::TksErrors)] = false;
  UpdateMenus();
  try {
    temp = std::make_unique<TempDatabase>(TempDatabasePath);
  } catch (const std::exception& e) {
    ShowMessage(std::string("Unable to Create Temporary Database") + kViewerCrLf + TempDatabasePath.string() + "." +
                kViewerCrLf + "(" + e.what() + ")" + kViewerCrLf + "All Static Displays are not available.");
    TempDatabaseAvailable = false;
    UpdateMenus();
  }
}

void Viewer::MDIForm_Unload() {
  if (duplicate_)
    return;
  MainWindowLoaded = false;
  for (int n = 1; n <= DisplayCount(); ++n)
    if (slot(n).InUse && slot(n).Window)
      slot(n).Window->unload(platform::ui::unloadMode::FormMdiForm);
  if (commandDeck)
    UnloadCommandDeckForm();
  ClearNameLists(StaticNames);
  ClearNameLists(DynamicNames);
  HideWaitMessage();
  if (TempDatabaseAvailable && temp) {
    for (auto& s : slots_) s.Records.reset();
    if (!temp->closeAndDelete())
      ShowMessage("Unable to delete " + TempDatabasePath.string());
    temp.reset();
  }
}

void Viewer::InitDateFilter() {
  // The bounds are formed as dates directly, so the regional date format cannot refuse them.
  const int year = Now().year;
  filter.NoStartLimit = filter.NoEndLimit = true;
  filter.FilterStart = {year, 1, 1, 0, 0, 0};
  filter.FilterEnd = {year, 12, 31, 23, 59, 0};
}

void Viewer::OpenLogDatabase() {
  platform::ui::FileDialog d;
  d.kind = platform::ui::FileDialog::Kind::Open;
  d.DefaultExt = ".mdb";
  d.DialogTitle = "Open Log Database...";
  d.Filter = "Log Database (*.mdb)|*.mdb";
  d.FilterIndex = 0;
  d.FileName = "logdata.mdb";
  d.Flags = 2627589;
  d.InitDir = common::EventLogFolder().string();
  auto choice = services().fileDialog(d);
  if (!choice)
    return;
  OpenLogFile(choice->FileName);
}

void Viewer::OpenLogFile(const fs::path& file) {
  ShowWaitMessage("Opening database " + file.string() + "...");
  std::unique_ptr<LogDatabase> opened;
  try {
    opened = std::make_unique<LogDatabase>(file);
  } catch (const std::exception& e) {
    HideWaitMessage();
    ShowMessage("Error opening database " + file.string() + ":" + e.what());
    return;
  }
  Data1 = std::move(opened);
  OpenFileTitle = file.filename().string();
  HideWaitMessage();
  main_.SetCaption("JournalViewer (" + OpenFileTitle + ")");
  DynamicMode = false;
  CountEventRecords();
  UpdateMenus();
  static const char* tables[] = {"Board Names", "Output Names",  "Input Names",  "Level Names",
                                 "Panel Names", "Machine Names", "Channel Names"};
  for (int i = 0; i < 7; ++i) {
    auto& cache = StaticNames.caches[static_cast<std::size_t>(i)];
    cache = NameCache{};
    if (auto names = Data1->names(tables[i]))
      cache.assign(std::move(*names));
  }
}

void Viewer::SelectDynamicData() {
  DynamicMode = true;
  Data1.reset();
  OpenFileTitle.clear();
  main_.SetCaption("JournalViewer (Dynamic Data)");
}

void Viewer::ShowWaitMessage(const std::string& text) {
  if (!wait)
    wait = std::make_unique<WaitForm>();
  wait->Label1.SetCaption(text);
  wait->Show();
}

void Viewer::HideWaitMessage() {
  if (wait) {
    wait->Unload();
    wait.reset();
  }
}

void Viewer::ShowLoadingMessage() {
  ShowWaitMessage(DynamicMode ? std::string("Initializing Dynamic Display...")
                              : "Reading data from" + std::string(kViewerCrLf) + OpenFileTitle + "...");
}

void Viewer::ShowSortingMessage() {
  ShowWaitMessage("Sorting data...");
}

void Viewer::ReportError(const std::string& text, const std::exception& error) {
  ShowMessage(text + " (" + error.what() + ")");
}

// The control-center window and the live names.

bool Viewer::LoadCommandDeckForm() {
  try {
    commandDeck = std::make_unique<CommandDeckForm>(options_.links.setLink ? options_.links.setLink() : nullptr);
    if (!commandDeck->link)
      throw std::runtime_error("no control-center control");
    CommandDeckForm_Load();
    return true;
  } catch (const std::exception& e) {
    // Without an answer from the control-center server no live display can be offered. The
    // box says why the server could not be reached and what brings it back.
    ActiveSetAvailable = false;
    commandDeck.reset();
    const std::string text = "Unable to load the CommandDeckCtl ActiveX Control";
    const std::string remedy = suite::clientkit::ServerRemedy(e, "JournalViewer");
    ShowMessage(remedy.empty() ? text + " (" + e.what() + ")" : text + kViewerCrLf + remedy);
    return false;
  }
}

void Viewer::CommandDeckForm_Load() {
  auto& form = *commandDeck;
  form.NotifyCookie = -1;
  auto& link = *form.link;
  if (!link.ActiveSetExists()) {
    ActiveSetAvailable = false;
    ShowMessage(std::string("Dynamic displays are unavailable because an Active") + kViewerCrLf +
                    "Set has not been selected with the Command Deck!",
                "No Active Set (No Dynamic Displays)");
    return;
  }
  ActiveSetAvailable = true;
  // The reactions run from the loop, after the control's event call has returned.
  link.on.ConfigChangeStarted.connect([this] {
    services().loop().post([this, alive = alive_] {
      if (!*alive || !commandDeck)
        return;
      try {
        BeginConfigurationChange();
        commandDeck->link->ReadyForConfigChange(commandDeck->NotifyCookie);
      } catch (const std::exception&) {
        ShowMessage("Error releasing servers or notifying Command Deck");
      }
      if (MainWindowLoaded)
        main_.unloadAll(platform::ui::unloadMode::FormCode);
    });
  });
  link.on.ConfigChangeCompleted.connect([this] {
    services().loop().post([this, alive = alive_] {
      if (*alive)
        EndConfigurationChange();
    });
  });
  link.on.SelectSetComplete.connect([this] {
    for (int n = 1; n <= DisplayCount(); ++n)
      if (slot(n).InUse && slot(n).IsDynamic)
        AppendDynamicRow(n, "Select Set Complete");
  });
  try {
    form.NotifyCookie = link.StartNotify(kDescription);
    if (link.IsSetChanging())
      link.ReadyForConfigChange(form.NotifyCookie);
  } catch (const std::exception&) {
    ShowMessage("Failed in call to CommandDeckCtl.StartNotify().");
  }
}

void Viewer::UnloadCommandDeckForm() {
  if (!commandDeck)
    return;
  auto form = std::move(commandDeck);
  if (form->NotifyCookie != -1) {
    try {
      form->link->StopNotify(form->NotifyCookie);
    } catch (const std::exception&) {
      ShowMessage("Failed in call to CommandDeckCtl.StopNotify().");
    }
  }
}

void Viewer::LoadDynamicNames() {
  for (int i = NameCacheSet::Boards; i <= NameCacheSet::Machines; ++i)
    DynamicNames.caches[static_cast<std::size_t>(i)].count = 0;
  try {
    if (!options_.links.names)
      throw std::runtime_error("no table controls");
    auto source = options_.links.names();
    GetDynamicDBNames(*source);
  } catch (const std::exception&) {
    ShowMessage(std::string("Unable to load BoardNames, LevelNames, etc. for Dynamic Displays.") + kViewerCrLf +
                "(ActiveX Controls: NetDescTableCtl, SwitcherInTableCtl, SwitcherOutTableCtl," + kViewerCrLf +
                "SwitcherDescTableCtl, DeckTableCtl, and/or KPDDevicesCtl)");
  }
}

void Viewer::GetDynamicDBNames(NameSource& source) {
  auto fill = [&](NameCacheSet::Index list) {
    auto& cache = DynamicNames[list];
    cache.count = source.count(list);
    cache.names.assign(static_cast<std::size_t>(std::max<int>(0, cache.count)) + 1, std::string());
    for (std::int16_t i = 0; i < cache.count; ++i) {
      auto name = source.name(list, i);
      cache.names[static_cast<std::size_t>(i)] =
          list == NameCacheSet::Boards ? LiveBoardName(name, source.redundant(i)) : name;
    }
  };
  try {
    for (int i = NameCacheSet::Boards; i <= NameCacheSet::Machines; ++i) fill(static_cast<NameCacheSet::Index>(i));
    auto& channels = DynamicNames[NameCacheSet::Channels];
    channels.count = 0;
    try {
      source.count(NameCacheSet::Channels);
    } catch (const std::exception&) {
      return;  // no master-control description: no channel names, no message
    }
    fill(NameCacheSet::Channels);
  } catch (const std::exception&) {
    ShowMessage("Error caching dynamic database names");
  }
}

}  // namespace suite::journalviewer
