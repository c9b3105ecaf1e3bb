#include "Orin/TableModel/tables/RowHelpers.h"

#include <string>

#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

constexpr int16_t kBlankNumber = -1;

}  // namespace

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ColumnAccess BlankableNumberText() {
  return {.read =
              [](const Value& stored) {
                const int32_t n = CLong(stored);
                return n == kBlankNumber ? Value(std::string()) : Value(std::to_string(n));
              },
          .write =
              [](const Value& given) {
                const std::string text = Trimmed(ToText(given));
                if (text.empty())
                  return Value(int16_t{kBlankNumber});
                try {
                  return Value(ToInteger(Value(text)));
                } catch (const ConversionError&) {
                  return Value(int16_t{kBlankNumber});
                }
              }};
}

}  // namespace orin::model
