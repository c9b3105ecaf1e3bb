#pragma once
// The model benchmarks' plain work: every stored cell of every row of the tables read once, in
// table order, the floor any whole-table step stands on.

#include <benchmark/benchmark.h>

#include <cstddef>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"

namespace bench {

template <typename Tables>
void ReadEveryCell(const Tables& tables) {
  std::size_t kinds = 0;
  for (const auto& table : tables) {
    const auto& columns = table->Description().columns;
    for (const auto& row : table->Rows()) {
      const auto& described = static_cast<const orin::model::DescribedRow&>(*row);
      for (const auto& column : columns) kinds += described.Cell(column.id).IsText();
    }
  }
  benchmark::DoNotOptimize(kinds);
}

}  // namespace bench
