#include "Orin/Application/lifecycle/DocManager.h"

#include <random>

#include "Orin/Application/lifecycle/TranslationProcess.h"
#include "Orin/Application/lifecycle/frmChooseSet.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Translator/TranslationManager.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kDocManagerModule = "DocManager";

bool ExistsOnDisk(const std::string& name) {
  return modGlobal::ExistsOnDisk(name);
}

// A name in the same folder that no entry has yet.
fs::path FreshName(const fs::path& parent) {
  static std::mt19937 random{std::random_device{}()};
  for (;;) {
    const fs::path candidate = parent / ("rad" + std::to_string(random() % 100000) + ".tmp");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec)))
      return candidate;
  }
}
}  // namespace

DocManager::DocManager() {
  TraceFilter().IncrementCount("DocManager");
}

DocManager::~DocManager() {
  TraceFilter().DecrementCount("DocManager");
}

std::optional<fs::path> DocManager::SetFolder(const std::string& name) {
  if (!platform::sys::isPlainName(name) || modGlobal::g_sConfigPath.empty())
    return std::nullopt;
  auto found = platform::sys::findIgnoringCase(modGlobal::g_sConfigPath, name);
  std::error_code ec;
  if (!found || !fs::is_directory(*found, ec))
    return std::nullopt;
  return found;
}

std::string DocManager::fullName() const {
  const std::string name = CurrInfo() ? CurrInfo()->Name : std::string();
  // An existing folder is named as it is on disk: set names ignore letter case.
  if (auto folder = SetFolder(name))
    return folder->string();
  return AppendToFolderName(modGlobal::g_sConfigPath, name);
}

std::string DocManager::AppendToFolderName(const std::string& sPath, const std::string& sFolder) {
  if (!sPath.empty() && sPath.back() == '/')
    return sPath + sFolder;
  return sPath + "/" + sFolder;
}

DocInfoPtr DocManager::GetDocInfo(int16_t sx) const {
  TraceFilter().Assert(sx >= 0 && sx <= 6, "sx=" + std::to_string(sx));
  if (sx < 0 || sx > 6)
    return nullptr;
  return m_MruStack[sx];
}

DocInfoPtr DocManager::CreateDocInfo(bool bCreateName) {
  auto info = std::make_shared<DocInfo>();
  info->SetDocManager(*this);
  if (bCreateName)
    info->AutoCreateName();
  return info;
}

void DocManager::SetCurrDoc(DocumentPtr oDoc) {
  Member(kDocManagerModule, "Property Set CurrDoc", [&] {
    if (main_)
      main_->SaveReminderEnabled(oDoc != nullptr);
    m_oDoc = std::move(oDoc);
    if (main_)
      main_->TableManager().SetDocument(m_oDoc);
  });
}

void DocManager::ShowCaption() {
  if (main_)
    main_->NameInCaption(fullName());
}

void DocManager::LoadPasswordTable() {
  Member(kDocManagerModule, "Sub LoadPasswordTable", [&] {
    if (!m_oDoc)
      return;
    auto manager = orin::translator::TranslationManager::Create();
    const auto common = platform::sys::resolveIgnoringCase(modGlobal::g_sConfigPath, "COMMON");
    manager->ImportPasswordTable(*m_oDoc, common);
    m_oDoc->ClearDirtyFlag();
  });
}

DocManager::RunResult DocManager::RunTranslation(bool bImport) {
  RunResult result;
  TranslationProcess process;
  process.SetIsImport(bImport);
  process.SetFileName(fullName());
  if (!bImport) {
    process.SetDocument(m_oDoc);
    process.SetOriginalPath(m_oDoc ? m_oDoc->Path() : std::string());
  }
  frmProgress progress;
  progress.SetProcess(&process);
  progress.IsImport = bImport;
  progress.FileName = CurrInfo()->Name;
  progress.fullName = fullName();
  progress.Show(true);
  // A window still loaded after its modal showing (a script that left it open) is closed now.
  if (progress.Loaded())
    progress.Unload();
  result.document = bImport ? process.Document() : nullptr;
  result.cancelled = process.IsCancelled();
  result.clearFile = progress.bClearFile;
  result.errors = progress.m_nErrors;
  result.warnings = progress.m_nWarnings;
  return result;
}

void DocManager::DocLoad(LoadType eLoadType, const std::string& vOther) {
  Member(kDocManagerModule, "Sub DocLoad", [&] {
    TraceFilter().Assert(m_oDoc == nullptr, "CurrDoc is not Nothing");
    bool newSet = false;
    switch (eLoadType) {
      case LoadType::LOAD_NEW:
        SetCurrInfo(CreateDocInfo(true));
        TraceFilter().AddMessage("New Configuration " + CurrInfo()->Name, orin::logger::Icon_Information, 512);
        newSet = true;
        break;
      case LoadType::LOAD_NAMED: {
        const int16_t p = Stack_FindMruByName(vOther);
        if (p != -1) {
          Stack_MoveToTop(p, true);
          SetCurrInfo(m_MruStack[m_nCount]);
        } else {
          auto info = CreateDocInfo(false);
          info->Name = vOther;
          SetCurrInfo(info);
          if (ExistsOnDisk(vOther))
            Stack_Push(info);
          else
            newSet = true;
        }
        break;
      }
      case LoadType::LOAD_LAST_OPENED:
        if (m_nCount == 0) {
          SetCurrInfo(CreateDocInfo(true));
          newSet = true;
        } else {
          SetCurrInfo(m_MruStack[m_nCount]);
          if (CurrInfo()->Name != vOther) {
            SetCurrInfo(CreateDocInfo(true));
            newSet = true;
          }
        }
        break;
      case LoadType::LOAD_RECENT: {
        const int16_t p = static_cast<int16_t>(std::stoi(vOther));
        if (p < 1 || p > m_nCount)
          Fail("Subscript out of range: " + vOther);
        Stack_MoveToTop(p, true);
        SetCurrInfo(m_MruStack[m_nCount]);
        break;
      }
    }
    ShowCaption();
    if (IsValidSetName(CurrInfo()->Name) && ExistsOnDisk(CurrInfo()->Name)) {
      if (main_)
        main_->SetLoadSaveInProgress(true);
      RunResult run = RunTranslation(true);
      if (main_)
        main_->SetLoadSaveInProgress(false);
      if (!run.document || run.clearFile) {
        SetCurrInfo(CreateDocInfo(true));
        SetCurrDoc(orin::model::Document::Create());
        ShowCaption();
        LoadPasswordTable();
      } else {
        SetCurrDoc(run.document);
        if (run.errors == 0 && run.warnings == 0)
          m_oDoc->ClearDirtyFlag();
        CurrInfo()->IsAutoCreatedName = false;
      }
    } else if (newSet) {
      SetCurrDoc(orin::model::Document::Create());
      LoadPasswordTable();
    } else {
      SetCurrDoc(orin::model::Document::Create());
      modGlobal::MsgBoxAndLog("Configuration Set \"" + fullName() + "\" does not exist!\r\n",
                              modGlobal::vbExclamation | modGlobal::vbOKOnly, std::string("Load Warning"));
      SetCurrInfo(CreateDocInfo(true));
      ShowCaption();
    }
    m_sLastSavedName = CurrInfo()->Name;
    TraceFilter().Assert(m_oDoc != nullptr, "CurrDoc is Nothing");
    if (m_oDoc)
      m_oDoc->SetPath(ExistsOnDisk(CurrInfo()->Name) ? fullName() : std::string());
    if (main_)
      main_->m_oSetNames().Populate(m_oDoc);
  });
}

void DocManager::DocQuerySave(bool& Cancel, bool bChangeName) {
  Member(kDocManagerModule, "Sub DocQuerySave", [&] {
    if (!CurrInfo() || CurrInfo()->Name.empty())
      return;
    int32_t result = modGlobal::vbYes;
    if (main_)
      main_->TableManager().BeforeDocSave(result);
    TraceFilter().Assert(result == modGlobal::vbYes || result == modGlobal::vbNo || result == modGlobal::vbCancel,
                         "Result=" + std::to_string(result));
    if (result == modGlobal::vbCancel) {
      Cancel = true;
      return;
    }
    bool nameChanged = false;
    std::string oldName;
    const bool saved = CurrInfo()->Id == m_MruStack[m_nCount]->Id;
    if (!saved || bChangeName) {
      std::string newName;
      if (!GetNameFromUser(RequestType::REQUEST_SAVE, newName)) {
        Cancel = true;
        return;
      }
      if (newName != CurrInfo()->Name) {
        oldName = CurrInfo()->Name;
        if (m_nCount > 0 && CurrInfo()->Id == m_MruStack[m_nCount]->Id)
          SetCurrInfo(CurrInfo()->Copy());
        CurrInfo()->Name = newName;
        nameChanged = true;
      }
    }
    if (nameChanged && ExistsOnDisk(CurrInfo()->Name)) {
      const int answer = modGlobal::MsgBoxAndLog(
          "The Configuration Set \"" + fullName() + "\" already exists.\r\nDo you want to replace it?",
          modGlobal::vbExclamation | modGlobal::vbYesNo, std::string("Save"));
      if (answer == modGlobal::vbNo) {
        CurrInfo()->Name = oldName;
        Cancel = true;
      }
    }
  });
}

bool DocManager::DocSave() {
  bool saved = false;
  Member(kDocManagerModule, "Sub DocSave", [&] {
    if (!CurrInfo() || CurrInfo()->Name.empty() || !m_oDoc)
      return;
    if (!IsValidSetName(CurrInfo()->Name))
      Fail("The Configuration name \"" + CurrInfo()->Name + "\" is not a valid set name.");
    if (main_)
      main_->SetLoadSaveInProgress(true);
    RunResult run = RunTranslation(false);
    if (main_)
      main_->SetLoadSaveInProgress(false);
    CurrInfo()->IsAutoCreatedName = false;
    if (run.cancelled) {
      CurrInfo()->Name = m_sLastSavedName;
    } else {
      m_oDoc->ClearDirtyFlag();
      m_sLastSavedName = CurrInfo()->Name;
      m_oDoc->SetPath(fullName());
      Stack_Push(CurrInfo());
      saved = true;
    }
    ShowCaption();
  });
  return saved;
}

void DocManager::DocQueryUnload(bool& Cancel) {
  Member(kDocManagerModule, "Sub DocQueryUnload", [&] {
    if (!m_oDoc)
      return;
    int32_t result = 0;
    if (main_)
      main_->TableManager().OnShutdownApp(result);
    bool save = false;
    if (result == 0 || result == modGlobal::vbNo) {
      if (m_oDoc->IsDirty()) {
        const int answer = modGlobal::MsgBoxAndLog("Do you want to save changes to " + CurrInfo()->Name + "?",
                                                   modGlobal::vbExclamation | modGlobal::vbYesNoCancel);
        if (answer == modGlobal::vbYes)
          save = true;
        else if (answer == modGlobal::vbCancel)
          Cancel = true;
      }
    } else if (result == modGlobal::vbCancel) {
      Cancel = true;
    } else if (result == modGlobal::vbYes) {
      save = true;
    }
    if (save) {
      DocQuerySave(Cancel, false);
      // A save that fails or is stopped keeps the set open: the user asked to keep the changes.
      if (!Cancel && !DocSave())
        Cancel = true;
    }
  });
}

void DocManager::DocUnload(bool& Cancel) {
  Member(kDocManagerModule, "Sub DocUnload", [&] {
    if (!m_oDoc)
      return;
    auto& ui = platform::ui::services();
    const int pointer = ui.mousePointer();
    ui.setMousePointer(11);
    int16_t cancel = 0;
    m_oDoc->Shutdown(cancel);
    ui.setMousePointer(pointer);
    if (cancel != 0) {
      Cancel = true;
      return;
    }
    SetCurrDoc(nullptr);
  });
}

bool DocManager::GetNameFromUser(RequestType eType, std::string& NewName) {
  bool ok = false;
  Member(kDocManagerModule, "Function GetNameFromUser", [&] {
    frmChooseSet chooser;
    chooser.Populate(eType, *this);
    chooser.Show(true);
    if (chooser.Loaded())
      chooser.Unload();
    ok = chooser.OkPressed();
    NewName = ok ? chooser.CfgSetName() : std::string();
  });
  return ok;
}

void DocManager::DocDelete(const std::string& vOther) {
  Member(kDocManagerModule, "Sub DocDelete", [&] {
    const std::string name = vOther;
    auto& ui = platform::ui::services();
    platform::ui::MessageBox box{"Are you absolutely sure you want to delete set  \"" + name +
                                     "\"?\r\n\r\nNOTE:  Before deleting the set, it would be prudent to\r\nsave a "
                                     "backup using Tools | Zip Configuration Set.\r\n",
                                 "Delete Set", platform::ui::Buttons::OkCancel, platform::ui::MessageIcon::Question, 1};
    if (ui.messageBox(box) == platform::ui::Answer::Cancel)
      return;
    // The open set's folder is never deleted, whatever letter case names it.
    const auto folder = SetFolder(name);
    const auto open = CurrInfo() ? SetFolder(CurrInfo()->Name) : std::nullopt;
    std::error_code ec;
    const bool isOpen =
        (CurrInfo() && name == CurrInfo()->Name) || (folder && open && fs::equivalent(*folder, *open, ec));
    if (isOpen) {
      ui.messageBox({"You cannot delete a set that is currently open", modGlobal::kAppTitle, platform::ui::Buttons::Ok,
                     platform::ui::MessageIcon::Critical, 0});
      return;
    }
    if (!folder)
      return;
    try {
      auto& fsys = platform::sys::FileSystem::current();
      const auto removeFolder = [&](const fs::path& path) {
        const fs::path aside = FreshName(path.parent_path());
        fsys.rename(path, aside);
        if (fs::is_directory(aside, ec))
          fsys.removeAll(aside);
      };
      removeFolder(*folder);
      const std::string root = modGlobal::g_sCorvanePath;
      const auto lists = platform::sys::findIgnoringCase(
          platform::sys::resolveIgnoringCase(platform::sys::resolveIgnoringCase(root, "Dnload"), "list"), name);
      if (lists && fs::is_directory(*lists, ec))
        removeFolder(*lists);
      const auto compiled =
          platform::sys::findIgnoringCase(platform::sys::resolveIgnoringCase(root, "Comp"), name + ".cfg");
      if (compiled && fs::is_regular_file(*compiled, ec)) {
        if (!fs::remove(*compiled, ec) || ec)
          throw fs::filesystem_error("DeleteFile", *compiled, ec);
      }
    } catch (const std::exception& e) {
      TraceFilter().AddMessage(std::string("DocDelete: ") + e.what(), orin::logger::Icon_Error, 0);
      modGlobal::MsgBoxAndLog("Unable to delete the \"" + name +
                                  "\" set.  Make sure no files in the\r\nset are marked as Read-Only or are open in "
                                  "Explorer or another application.",
                              modGlobal::vbCritical | modGlobal::vbOKOnly, std::string("Deletion Error"));
      return;
    }
    RegistryWrite();
    RegistryRead();
  });
}

void DocManager::CompileDlg_Unload(bool bShowDetails) {
  if (main_)
    main_->ShowCompileDetails = bShowDetails;
  EnableMenusAfterRun();
}

void DocManager::RuzAdaDlg_Unload(bool bShowDetails) {
  if (main_)
    main_->ShowRuzAdaDetails = bShowDetails;
  EnableMenusAfterRun();
}

void DocManager::EnableMenusAfterRun() {
  if (!main_)
    return;
  main_->mnuFile().SetEnabled(true);
  main_->mnuEdit().SetEnabled(true);
  main_->mnuTools().SetEnabled(true);
}

}  // namespace orin::editor
