#pragma once

// Opening one table in the view a factory makes, timed, for the view benchmarks.

#include <chrono>
#include <cstdint>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"

namespace orin::editor::bench {

// Opens the table in the view the factory makes and answers the seconds it took;
// negative when the grid does not hold `rows` rows. The view is closed unless
// `keepOpen`.
inline double OpenView(fixtures::TestMainWindow& main, int32_t tableType, const TableManager::Factory& factory,
                       int rows, bool keepOpen = false) {
  using Clock = std::chrono::steady_clock;
  TableManager::Registration registration(tableType, factory);
  const auto start = Clock::now();
  main.TableManager().Display(tableType, "");
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  const auto& views = main.TableManager().TableViews();
  auto view = views.empty() ? nullptr : views.front().second->BaseView();
  if (!view || view->LastRow() < rows)
    took = -1;
  if (!keepOpen) {
    main.CloseAllViews();
    DeferredRelease::Flush();
  }
  return took;
}

}  // namespace orin::editor::bench
