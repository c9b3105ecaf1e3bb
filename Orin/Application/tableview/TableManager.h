#pragma once

// The editor's entry into its table views. It keeps at most one open view per
// table (a table type and, for the named sets, the set's name; keys compare
// without letter case), creates the view class registered for a table type,
// re-shows a view that is already open, routes the editing commands to the
// active grid window, keeps the record of the one view with pending changes and
// gives that view the word before the set is saved, compiled, turned into status
// pages or closed. The main window owns exactly one. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Orin/Application/shell/Commands.h"
#include "Orin/Application/tableview/ITableView.h"
#include "Orin/Application/useredit/frmFind.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Signal.h"

namespace orin::editor {

class MainWindow;
class frmView;

class TableManager {
 public:
  using DocumentPtr = std::shared_ptr<orin::model::Document>;
  using Factory = std::function<TableViewPtr()>;
  using Views = std::vector<std::pair<std::string, TableViewPtr>>;

  explicit TableManager(MainWindow& mainWindow);
  ~TableManager();
  TableManager(const TableManager&) = delete;
  TableManager& operator=(const TableManager&) = delete;

  MainWindow& mainWindow() { return main_; }

  // The class name of the view of a table type (1 to 58); empty for the types
  // without a view (4, 6, 7) and outside.
  static std::string ViewClassName(int32_t eTable);
  // Whether a factory is registered for the view class of a table type.
  static bool HasViewFactory(int32_t eTable);
  // Registers the factory of the view class of a table type for the life of the
  // registration; the previous factory comes back afterwards.
  class Registration {
   public:
    Registration(int32_t eTable, Factory factory);
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

   private:
    int32_t table_;
    Factory previous_;
  };

  // Closes the open windows one by one, each asked about its changes; Cancel
  // becomes True when one answers Cancel or will not close.
  void CloseAll(bool& Cancel);
  void Display(int32_t eTable, const std::string& sInstance);
  // Routes an editing command to the active grid window.
  void DoCommand(UserCommand eCmd, int32_t eTable = -1, const std::string& sInstance = {});
  void SetDocument(const DocumentPtr& oDocument);
  const DocumentPtr& Doc() const { return m_oDoc; }
  frmView* DirtyForm() const { return m_frmDirty; }
  bool IsViewDirty(const frmView* oForm, int32_t eTable, const std::string& vInstance) const;
  void SetIsViewDirty(frmView* oForm, int32_t eTable, const std::string& vInstance, bool bDirty);
  bool IsDirty() const { return m_eDirtyTable != 0; }
  // The open views in the order they were opened, with their keys.
  const Views& TableViews() const { return m_colViews; }

  // Editor-internal.
  void OnShutdownApp(int32_t& Result);
  void BeforeProcess(bool bCompile, int32_t& Result);
  void BeforeDocSave(int32_t& Result);
  int16_t ActiveViewIndex();
  frmView* ActiveView();
  void OnShutdownView(int32_t eTable, const std::string& vInstance);
  void OnActivateView(int32_t eTable, const std::string& vInstance);

  UserCommand LastCommand() const { return m_eLastCmd; }
  // The manager's one find dialog; FindActive: it held a search text when it last closed.
  frmFind& FindDialog() { return *m_frmFind; }
  bool FindActive() const { return m_bFindActive; }
  static std::string KeyOf(int32_t eType, const std::string& sInstance);

 private:
  TableViewPtr CreateTableView(int32_t eTable);
  Views::iterator find(const std::string& key);
  // FIND, FINDNEXT and FINDPREV through the find dialog.
  void findCommand(UserCommand eCmd, frmView* frm);
  void ZeroToOneViews();
  void OneToZeroViews();
  void Doc_OnShutdown(int16_t& Cancel);
  void clearDirtyRecord();

  MainWindow& main_;
  DocumentPtr m_oDoc;
  orin::model::ScopedConnection docShutdown_;
  Views m_colViews;
  int32_t m_eDirtyTable = 0;
  std::string m_vDirtyInstance;
  frmView* m_frmDirty = nullptr;
  bool m_bViewClosed = false;
  bool m_bViewOpened = false;
  UserCommand m_eLastCmd = static_cast<UserCommand>(0);
  std::unique_ptr<frmFind> m_frmFind;
  bool m_bFindActive = false;
};

}  // namespace orin::editor
