#pragma once

// The set manager: owns the one open configuration set (its Document and the
// DocInfo that names it), and does everything that changes which set is open or
// writes or removes a set on disk: new, open by name, by recent-list position or
// at start-up, save, save as, delete, and the questions before the open set is
// closed. Opening and saving run a TranslationProcess under the progress window.
// It also keeps the six most recently used sets (slots 1 to Count of
// m_MruStack, the newest in slot Count; slot 0 is the open set's record), shows
// them in the main window's File menu and keeps them in the per-user settings.
// Commands that may be refused take a Cancel flag by reference. UI thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Orin/Application/lifecycle/DocInfo.h"
#include "Orin/TableModel/core/document/Document.h"

namespace orin::editor {

class frmMain;
class frmCompile;
class frmRuzAda;

enum class LoadType : int32_t { LOAD_NEW = 1, LOAD_NAMED = 2, LOAD_LAST_OPENED = 3, LOAD_RECENT = 4 };
enum class RequestType : int32_t { REQUEST_OPEN = 1, REQUEST_SAVE = 2, REQUEST_ZIP = 3, REQUEST_DELETE = 4 };

class DocManager {
 public:
  using DocumentPtr = std::shared_ptr<orin::model::Document>;

  DocManager();
  ~DocManager();
  DocManager(const DocManager&) = delete;
  DocManager& operator=(const DocManager&) = delete;

  // The number tried first for the next automatic name; only AutoCreateName raises it.
  int32_t LastFileId = 1;

  void SetMainWindow(frmMain& oMain) { main_ = &oMain; }
  frmMain* MainWindow() const { return main_; }
  // Drops the reference to the main window.
  void Shutdown() { main_ = nullptr; }

  // Makes a set current; no set may be open. vOther: the name (LOAD_NAMED,
  // LOAD_LAST_OPENED) or the recent-list position (LOAD_RECENT).
  void DocLoad(LoadType eLoadType, const std::string& vOther = {});
  // Asks before the open set is closed and saves when told; Cancel true when the
  // user cancelled or a save asked for failed or was stopped.
  void DocQueryUnload(bool& Cancel);
  // Closes the open set unless its shutdown is refused (Cancel true then).
  void DocUnload(bool& Cancel);
  // Prepares a save: pending table changes, the name, the replace question.
  void DocQuerySave(bool& Cancel, bool bChangeName = false);
  // Writes the open set to its folder; false when the save failed or was stopped.
  bool DocSave();
  // Deletes a set (its folder, download lists and compiled set) after confirmation.
  void DocDelete(const std::string& vOther);
  // Runs the set chooser; true and the name when the user pressed OK.
  bool GetNameFromUser(RequestType eType, std::string& NewName);

  const DocumentPtr& CurrDoc() const { return m_oDoc; }
  // Switches the save reminder, stores the document, hands it to the table manager.
  void SetCurrDoc(DocumentPtr oDoc);
  const DocInfoPtr& CurrInfo() const { return m_MruStack[0]; }
  void SetCurrInfo(DocInfoPtr oDI) { m_MruStack[0] = std::move(oDI); }
  // The open set's folder: g_sConfigPath / the name of CurrInfo.
  std::string fullName() const;
  int16_t Count() const { return m_nCount; }
  // Slot sx of the stack (asserted 0 to 6); null outside.
  DocInfoPtr GetDocInfo(int16_t sx) const;
  DocInfoPtr CreateDocInfo(bool bCreateName);
  int32_t DocInfoUniqueId() { return ++m_nLastUniqueId; }
  // Fills the open document's password table from the common set and clears its dirty flag.
  void LoadPasswordTable();
  // sPath and sFolder joined with exactly one separator.
  static std::string AppendToFolderName(const std::string& sPath, const std::string& sFolder);

  // Before a compile (bCompile) or a status-page run: pending view edits committed and the
  // set saved when the user agrees. Cancel true when the run must not start: the user
  // declined, a view's commit was refused, or the save failed or was stopped.
  void DocQueryProcess(bool bCompile, bool& Cancel);
  // Opens the compile (status-page) window for the open set, unless one is open, and
  // disables the File, Edit and Tools menus until it closes.
  void DocCompile();
  void DocRuzAda();
  const std::shared_ptr<frmCompile>& CompileWindow() const { return m_frmCompile; }
  const std::shared_ptr<frmRuzAda>& RuzAdaWindow() const { return m_frmRuzAda; }

  // The compile and status-page windows closed: keeps their detail choice and
  // enables the File, Edit and Tools menus again.
  void CompileDlg_Unload(bool bShowDetails);
  void RuzAdaDlg_Unload(bool bShowDetails);

  // The recent-set list.
  // The name of slot sx; "" for sx < 0 or sx > Count; Name(0) is the open set's.
  std::string Name(int16_t sx = 0) const;
  static int16_t FlipIndex(int16_t ixFile) { return static_cast<int16_t>(7 - ixFile); }
  void Stack_Push(const DocInfoPtr& oInfo);
  void Stack_MoveToTop(int16_t sx, bool bMenuReset = true);
  int16_t Stack_FindMruByName(const std::string& sName) const;
  int16_t Stack_FindMru(const DocInfo& mru) const { return Stack_FindMruByName(mru.Name); }
  void Stack_SlideDown(int16_t sx);
  void SP_Incr();
  void SP_Decr();
  void FileMenuReset();
  void RegistryRead();
  void RegistryWrite();

 private:
  // Shows the progress window over a translation of the open set; the window.
  struct RunResult {
    DocumentPtr document;
    bool cancelled = false;
    bool clearFile = false;
    int32_t errors = 0, warnings = 0;
  };
  RunResult RunTranslation(bool bImport);
  void ShowCaption();
  // The File, Edit and Tools menus enabled again after a compile or page run.
  void EnableMenusAfterRun();
  // The folder of a set found ignoring case, when it exists.
  static std::optional<std::filesystem::path> SetFolder(const std::string& name);

  frmMain* main_ = nullptr;
  DocumentPtr m_oDoc;
  std::array<DocInfoPtr, 7> m_MruStack;
  int16_t m_nCount = 0;
  bool m_bMenuReset = false;
  int32_t m_nLastUniqueId = 0;
  std::string m_sLastSavedName;
  std::shared_ptr<frmCompile> m_frmCompile;
  std::shared_ptr<frmRuzAda> m_frmRuzAda;
};

}  // namespace orin::editor
