#pragma once

// The object model's shared value helpers: assignment, the two equality tests,
// list membership, the tolerant integer conversions, and the conversions that
// column normalisers use (these throw ConversionError where the value cannot
// be converted, so the assignment fails and the cell keeps its value).

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's value equality: numbers by value whatever their width (a truth
// value as -1/0), texts character for character with letter case, a number never
// equals a text, Empty equals 0, the empty text and Empty. No truth value
// (nullopt) when either side is Null. References compare by identity.
std::optional<bool> ValueEquals(const Value& a, const Value& b);

// Copies the source into the destination; a reference is shared, not copied.
void SetVariant(Value& destination, const Value& source);

// Deep equality of the editor's undo and the unique-combination rule: Empty is
// not 0 at the top level; lists compare element by element. A Null scalar is a
// failure: reported, and the answer is false.
bool VariantsEqual(const Value& v1, const Value& v2);

// Equality of the validation rules: Empty equals 0 and the empty text, Null is
// simply unequal, references by identity.
bool IsEqual(const Value& propValue, const Value& illegalValue);

// True when an element of `validValues`, in order, equals `value` (Null never does).
bool IsValidValue(const Value& value, const std::vector<Value>& validValues);

// Conversion to a 32-bit integer, halves to the even neighbour; whatever cannot
// be converted gives 0 (CLong) or Empty (CData). Never reports anything.
int32_t CLong(const Value& value);
Value CData(const Value& value);

// Conversions of the column normalisers; throw ConversionError on failure.
std::string ToText(const Value& value);  // a number becomes its decimal text
int16_t ToInteger(const Value& value);   // rounds halves to even; 16-bit range
int32_t ToLong(const Value& value);      // rounds halves to even; 32-bit range
double ToDouble(const Value& value);
bool ToBoolean(const Value& value);

// Dictionary of ordered collections, keyed as the scripting dictionary keys:
// numbers by value, texts with letter case, references by identity.
struct ValueKeyLess {
  bool operator()(const Value& a, const Value& b) const;
};
using DictionaryCollection = std::map<Value, std::vector<Value>, ValueKeyLess>;
void AddToDictionaryCollection(DictionaryCollection& dictionary, const Value& key, const Value& item);

// The name padded with blanks to 8 columns and followed by " i"; a longer name is cut to
// 8 characters, in the caller's variable too.
std::string Append_i(std::string& name);

// The number whose exact decimal text `text` is ("-1", "7"); nullopt for any
// other text ("07", " 7", "+7", "7x", ""). Keys of rows and map items are such texts.
std::optional<int32_t> DecimalKey(const std::string& text);

// Removes every leading "0" character: "007" gives "7", "000" the empty text.
std::string TrimLeadingZeroes(const std::string& text);

}  // namespace orin::model
