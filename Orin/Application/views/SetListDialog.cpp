#include "Orin/Application/views/SetListDialog.h"

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/ITableView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/TableManager.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor::setdialog {

using namespace orin::model;

namespace {

constexpr int kHourglass = 11;

class Writer : public IWriter {
 public:
  explicit Writer(std::string sName) : m_sName(std::move(sName)) {}
  bool ReleaseFlag(IWriter&) override { return false; }
  std::string Name() const override { return m_sName; }

 private:
  std::string m_sName;
};

}  // namespace

std::shared_ptr<IWriter> MakeWriter(std::string sName) {
  return std::make_shared<Writer>(std::move(sName));
}

Hourglass::Hourglass() : previous(platform::ui::services().mousePointer()) {
  platform::ui::services().setMousePointer(kHourglass);
}

Hourglass::~Hourglass() {
  platform::ui::services().setMousePointer(previous);
}

void Trace(const std::string& text, int32_t nMask) {
  TraceFilter().AddMessage(text, orin::logger::Icon_Information, nMask);
}

void TransformCategories(Document& oDocument, const TablePtr& oTable, int32_t nCategory, const TablePtr& oOld,
                         const TablePtr& oChosen) {
  const auto rows = oTable->Rows();
  if (rows.empty())
    return;
  oDocument.BeginChanges();
  struct End {
    Document& doc;
    ~End() { doc.EndChanges(); }
  } end{oDocument};
  for (const auto& row : rows) {
    row->SetValue(nCategory, Value(Global::GetTransformedCategory(row->GetValue(nCategory).Row(), oOld, oChosen)));
    row->Update(EVENTSOURCE_APPLICATION);
  }
}

void ReInitializeView(TableManager* oTableManager, const TablePtr& oTable) {
  if (!oTableManager)
    return;
  for (const auto& [key, view] : oTableManager->TableViews()) {
    auto base = view ? view->BaseView() : nullptr;
    if (base && base->m_oTable == oTable) {
      base->ReInitialize();
      return;
    }
  }
}

void FillContext(DialogContext& context, platform::ui::Form& owner, const std::shared_ptr<Document>& oDocument) {
  auto* main = dynamic_cast<frmMain*>(&owner);
  context.names = main ? &main->m_oSetNames() : &context.own;
  if (!main)
    context.own.Populate(oDocument);
  auto* window = dynamic_cast<MainWindow*>(&owner);
  context.tableManager = window ? &window->TableManager() : nullptr;
}

}  // namespace orin::editor::setdialog
