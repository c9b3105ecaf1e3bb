#pragma once

// What validation found, one text a finding: "row/property: description" ("-" for a
// finding without a row), for comparing with the texts a test expects.

#include <string>
#include <vector>

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/IRow.h"

namespace orin::model::test {

inline std::vector<std::string> FindingTexts(const std::vector<ErrorInfo>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings)
    out.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + "/" + std::to_string(f.PropertyId()) + ": " +
                  f.Description());
  return out;
}

}  // namespace orin::model::test
