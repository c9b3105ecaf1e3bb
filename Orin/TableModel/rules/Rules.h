#pragma once

// The rule factories: one typed function per rule kind. Each makes a validation
// step named after its factory and its property ("UseCountRule 0") that runs
// the rule over the table being validated (or, where a factory says so, over
// tables of the same Document). Findings carry the texts given here verbatim.
// A factory's switches are fields of its options, named where it is called
// (CreateUseCountRule(p, c, 1, text, {.caseSensitive = true})); each is off unless set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"
#include "Orin/TableModel/rules/IRule.h"

namespace orin::model {

struct UseCountOptions {
  bool caseSensitive = false;  // texts compare as they are, not lower-cased
};
// Rows meeting `criteria` whose value (texts lower-cased unless case-sensitive)
// is held by more than `count` such rows. An empty reference is no shared value.
ValidationStep CreateUseCountRule(int32_t property, int32_t criteria, int32_t count, std::string message,
                                  UseCountOptions options = {});
struct UniqueCombinationOptions {
  bool caseSensitive = false;
  bool canBeBlank = false;
};
// Rows meeting `criteria` whose pair of values recurs; two findings per row.
ValidationStep CreateUniqueCombinationRule(int32_t firstProperty, int32_t secondProperty, int32_t criteria,
                                           std::string message, UniqueCombinationOptions options = {});
// Devices sharing address (any case), board name and port.
ValidationStep CreateKPDDevicesAddressRule();
struct HexNumberOptions {
  bool optionalAddress = false;  // a blank text passes
};
ValidationStep CreateHexNumberRule(int32_t property, int32_t criteria, int32_t minLength, int32_t maxLength,
                                   std::string message, HexNumberOptions options = {});
ValidationStep CreateSelfReferenceRule(int32_t property, int32_t criteria, std::string message);
struct IPAddressOptions {
  // An empty part (a blank text, a leading dot, two dots together) ends the test as passed,
  // as it does for a board's redundant address, which may stay blank.
  bool emptyPartPasses = false;
};
// Four decimal parts of 0 to 255.
ValidationStep CreateIPAddressRule(int32_t property, int32_t criteria, std::string message,
                                   IPAddressOptions options = {});
ValidationStep CreateAppropriateBoardRule(int32_t property, int32_t criteria, std::vector<int32_t> boardTypes,
                                          std::string message);
ValidationStep CreateAppropriateProtocolRule(int32_t boardProperty, int32_t portProperty, int32_t criteria,
                                             std::vector<int32_t> protocols, std::string message);
struct UseCountAcrossOptions {
  bool caseSensitive = false;
  std::optional<Value> blank = std::nullopt;
};
// `tables` holds one source, or one for each property at the same position.
ValidationStep CreateUseCountAcrossPropertiesRule(std::vector<TableSource> tables, std::vector<int32_t> properties,
                                                  int32_t criteria, int32_t count, std::string message,
                                                  UseCountAcrossOptions options = {});
ValidationStep CreateYNSelectedRule(int32_t property, int32_t criteria, std::string message);
ValidationStep CreateIllegalValueRule(int32_t property, Value illegalValue, std::string description,
                                      int32_t criteria = CRIT_NONE);
ValidationStep CreateDifferingPropertiesRule(int32_t propertyOne, int32_t propertyTwo, std::string description,
                                             int32_t criteria = CRIT_NONE);
ValidationStep CreateNotAllPropValuesRule(std::vector<int32_t> properties, Value value, std::string description,
                                          int32_t criteria = CRIT_NONE);
ValidationStep CreateRequiredValueRule(int32_t property, Value requiredValue, std::string description,
                                       int32_t criteria = CRIT_NONE);
struct NumericRangeOptions {
  bool canBeBlank = false;  // a value equal to `blank` passes
  std::optional<Value> blank = std::nullopt;
};
ValidationStep CreateNumericRangeRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      NumericRangeOptions options = {}, int32_t criteria = CRIT_NONE);
ValidationStep CreateStringLengthRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      int32_t criteria = CRIT_NONE);
ValidationStep CreateDependentCriteriaRule(int32_t criteria1, int32_t criteria2, std::vector<int32_t> properties,
                                           std::string description);
ValidationStep CreateForeignRowRule(TableSource tableOne, TableSource tableTwo, int32_t criteria1, int32_t criteria2,
                                    std::string description);
ValidationStep CreateNecessaryRowRule(int32_t criteria1, int32_t criteria2, std::vector<int32_t> properties,
                                      std::string description);
ValidationStep CreateMinRowsRule(int32_t count, int32_t criteria, std::string description);
ValidationStep CreateConditionalMinRowsRule(TableSource tableOne, TableSource tableTwo, int32_t criteria1,
                                            int32_t criteria2, int32_t count, std::string description);
struct HexRangeOptions {
  bool mustBeEven = false;
  bool canBeBlank = false;  // a value equal to `blankValue` passes
  Value blankValue;
};
// Bounds as hexadecimal digits; a value below 0 is taken plus 65536.
ValidationStep CreateHexRangeRule(int32_t property, std::string minValue, std::string maxValue, std::string description,
                                  HexRangeOptions options, int32_t criteria);
ValidationStep CreateMatchingPropertyRule(TableSource tableOne, TableSource tableTwo, int32_t propertyOne,
                                          int32_t propertyTwo, std::string description, int32_t criteria1 = CRIT_NONE,
                                          int32_t criteria2 = CRIT_NONE);

// Rows of table one meeting `criteria1` whose property 6 is a 1-based position
// in table two at which a row meets `criteria2`. No factory makes it.
class NPAddressRule : public IRule {
 public:
  TableSource tableOne, tableTwo;
  int32_t criteria1 = CRIT_NONE, criteria2 = CRIT_NONE;
  std::string description;
  void Execute(const TablePtr& table, std::vector<ErrorInfo>& errors) override;
};

}  // namespace orin::model
