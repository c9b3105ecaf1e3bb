#pragma once

// What the view benchmarks share: the scripted user interface, a document and
// a test main window holding it; and one opening of a set's view in the view
// a factory makes, timed.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/TableModel/core/document/Document.h"
#include "platform/ui/services/ScriptedUi.h"

struct ViewBench {
  explicit ViewBench(std::shared_ptr<orin::model::Document> d) : doc(std::move(d)) {
    main.Show();
    main.TableManager().SetDocument(doc);
  }
  ~ViewBench() {
    main.CloseAllViews();
    orin::editor::DeferredRelease::Flush();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  ViewBench(const ViewBench&) = delete;
  ViewBench& operator=(const ViewBench&) = delete;

  // The view of the set (a table type's instance), displayed.
  std::shared_ptr<orin::editor::BaseView> Open(int32_t type, const std::string& set) {
    main.TableManager().Display(type, set);
    const auto& views = main.TableManager().TableViews();
    return views.empty() ? nullptr : views.front().second->BaseView();
  }

  // Seconds to open the set in the view the factory makes, closed again;
  // negative when the view fails `shows` (rows or columns missing).
  double OpenOnce(int32_t type, const std::string& set, const orin::editor::TableManager::Factory& factory,
                  const std::function<bool(orin::editor::BaseView&)>& shows) {
    orin::editor::TableManager::Registration registration(type, factory);
    const auto start = std::chrono::steady_clock::now();
    auto view = Open(type, set);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!view || !shows(*view))
      took = -1;
    view.reset();
    main.CloseAllViews();
    orin::editor::DeferredRelease::Flush();
    return took;
  }

  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  std::shared_ptr<orin::model::Document> doc;
  orin::editor::fixtures::TestMainWindow main;
};
