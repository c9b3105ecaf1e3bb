#include "Orin/TableModel/rules/Rules.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/StringFunctions.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/SerialPortDefaults.h"
#include "Orin/TableModel/rules/BoardReader.h"

namespace orin::model {
namespace {

// A value a rule cannot read as it needs to; the row is reported and the rule goes on.
struct Unreadable {};

std::string Named(const char* factory, int32_t property) {
  return std::string(factory) + " " + std::to_string(property);
}

template <class F>
void EachRow(const TablePtr& table, int32_t criteria, F&& f) {
  for (const auto& row : table->Rows()) {
    if (row->MeetsCriteria(criteria))
      f(row);
  }
}

void Report(std::vector<ErrorInfo>& errors, const std::string& text, const TablePtr& table, const RowPtr& row,
            int32_t property, ErrorTypes type) {
  errors.push_back(CreateErrorInfo(text, table, row, property, type));
}

std::string TrimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text form of a cell as the text rules read it: Empty is the empty text;
// Null and references have none.
std::string TextOf(const Value& v) {
  if (v.IsNull() || v.IsObject() || v.IsArray())
    throw Unreadable{};
  return ToText(v);
}

// Runs a row's test; a value the test cannot read makes the row fail instead
// of ending the rule, so the later rows are still tested.
template <class Test>
bool Fails(Test&& test) {
  try {
    return test();
  } catch (const Unreadable&) {
    return true;
  } catch (const ConversionError&) {
    return true;
  }
}

template <class F>
class FunctionRule : public IRule {
 public:
  explicit FunctionRule(F f) : f_(std::move(f)) {}
  void Execute(const TablePtr& table, std::vector<ErrorInfo>& errors) override { f_(table, errors); }

 private:
  F f_;
};

template <class F>
ValidationStep Step(std::string name, F f) {
  return RuleStep(std::move(name), std::make_shared<FunctionRule<F>>(std::move(f)));
}

const BoardReader& Boards() {
  const BoardReader* reader = InstalledBoardReader();
  if (!reader)
    throw std::runtime_error("No board reader is installed");
  return *reader;
}

// A counted value: numbers by value whatever their width, texts exactly,
// references by identity; a number is never a text.
struct Key {
  enum Kind : uint8_t { Empty, Null, Number, Text, Object, Other } kind = Empty;
  double number = 0;
  std::string text;
  const void* object = nullptr;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    // Only the field the kind uses; the others stay at their defaults.
    size_t h = 0;
    switch (k.kind) {
      case Key::Number:
        h = std::hash<double>()(k.number + 0.0);  // -0 and 0 are one value
        break;
      case Key::Text:
        h = std::hash<std::string>()(k.text);
        break;
      case Key::Object:
        h = std::hash<const void*>()(k.object);
        break;
      default:
        break;
    }
    return (h ^ (static_cast<size_t>(k.kind) * 0x9e3779b97f4a7c15ULL)) * 0xff51afd7ed558ccdULL >> 7 ^ h;
  }
};

// The key of a cell, texts lower-cased unless case counts.
Key KeyOf(const Value& v, bool caseSensitive) {
  Key k;
  if (v.IsText()) {
    k.kind = Key::Text;
    k.text = v.Text();
    if (!caseSensitive) {
      for (auto& c : k.text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  } else if (v.IsNumber()) {
    k.kind = Key::Number;
    k.number = v.Number();
  } else if (v.IsObject()) {
    k.kind = Key::Object;
    k.object = v.Object();
  } else if (v.IsNull()) {
    k.kind = Key::Null;
  } else if (!v.IsEmpty()) {
    k.kind = Key::Other;
  }
  return k;
}

// An empty reference holds no value that rows could share.
bool IsEmptyReference(const Key& k) {
  return k.kind == Key::Object && k.object == nullptr;
}

// Whether a counted key equals the blank value (as IsEqual compares values).
bool IsBlank(const Key& k, const Value& blank) {
  switch (k.kind) {
    case Key::Text:
      return IsEqual(Value(k.text), blank);
    case Key::Number:
      return IsEqual(Value(k.number), blank);
    case Key::Empty:
      return IsEqual(Value(), blank);
    case Key::Object:
      return blank.IsObject() && blank.Object() == k.object;
    default:
      return false;
  }
}

// Counts keys: a flat open-addressing table over the keys of one run, sized
// once, so a run costs no allocation per key.
template <class K, class Hash>
class FlatTally {
 public:
  explicit FlatTally(size_t expected) : slots_(Capacity(expected), -1) { keys_.reserve(expected); }
  // Counts `key`; the key's index, whose count CountAt reads once every key is in.
  int32_t Add(K key) {
    int32_t& slot = Slot(key);
    if (slot < 0) {
      slot = static_cast<int32_t>(keys_.size());
      keys_.push_back(std::move(key));
      counts_.push_back(0);
    }
    ++counts_[static_cast<size_t>(slot)];
    return slot;
  }
  int32_t Count(const K& key) {
    const int32_t slot = Slot(key);
    return slot < 0 ? 0 : counts_[static_cast<size_t>(slot)];
  }
  int32_t CountAt(int32_t index) const { return counts_[static_cast<size_t>(index)]; }

 private:
  static size_t Capacity(size_t expected) {
    size_t n = 16;
    while (n < expected * 2) n <<= 1;
    return n;
  }
  int32_t& Slot(const K& key) {
    if (keys_.size() * 2 >= slots_.size())
      Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash()(key) & mask;; i = (i + 1) & mask) {
      int32_t& slot = slots_[i];
      if (slot < 0 || keys_[static_cast<size_t>(slot)] == key)
        return slot;
    }
  }
  void Grow() {
    std::vector<int32_t> slots(slots_.size() * 2, -1);
    const size_t mask = slots.size() - 1;
    for (size_t k = 0; k < keys_.size(); ++k) {
      size_t i = Hash()(keys_[k]) & mask;
      while (slots[i] >= 0) i = (i + 1) & mask;
      slots[i] = static_cast<int32_t>(k);
    }
    slots_.swap(slots);
  }
  std::vector<int32_t> slots_;
  std::vector<K> keys_;
  std::vector<int32_t> counts_;
};

using Tally = FlatTally<Key, KeyHash>;

struct PairHash {
  size_t operator()(const std::pair<Key, Key>& p) const { return KeyHash()(p.first) * 31 + KeyHash()(p.second); }
};

bool IsBlankKey(const Key& key) {
  return key.kind == Key::Text && key.text.empty();
}

// A hexadecimal text: blanks ignored, digits up to the first other character,
// 32 bits in two's complement, a negative number taken plus 65536.
int64_t ReadHex(const std::string& text) {
  uint64_t n = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n')
      continue;
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0)
      break;
    n = (n << 4 | static_cast<uint64_t>(digit)) & 0xFFFFFFFFu;
  }
  int64_t value = static_cast<int32_t>(static_cast<uint32_t>(n));
  return value < 0 ? value + 65536 : value;
}

bool IsValidIPAddress(const std::string& text, bool blankAllowed) {
  if (text.empty())
    return blankAllowed;
  int16_t position = 1;
  for (int part = 1; part <= 4; ++part) {
    const std::string token = strtok(text, ".", position);
    if (token.empty())
      return false;
    if (strspn(token, "0123456789") != static_cast<int16_t>(token.size()))
      return false;
    if (std::strtol(token.c_str(), nullptr, 10) > 255)
      return false;
    if (part < 4 && position == 0)
      return false;
  }
  // Nothing may follow the fourth part.
  return position == 0;
}

// Equality with a blank value as the numeric-range rule sees it; an absent blank equals nothing.
bool EqualsBlank(const Value& v, const std::optional<Value>& blank) {
  return blank && !v.IsNull() && IsEqual(v, *blank);
}

// The number of a cell for a range test; nullopt for Null (never out of range).
std::optional<double> NumberOf(const Value& v) {
  if (v.IsNull())
    return std::nullopt;
  if (v.IsEmpty())
    return 0.0;
  if (v.IsNumber())
    return v.Number();
  if (v.IsText()) {
    const std::string t = TrimSpaces(v.Text());
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (!t.empty() && end == t.c_str() + t.size())
      return d;
  }
  throw Unreadable{};
}

}  // namespace

TablePtr TableSource::Resolve(const TablePtr& validated) const {
  if (type == TABLE_NONE)
    return validated;
  auto document = validated ? validated->GetDocument() : nullptr;
  auto table = document ? document->Table(type) : nullptr;
  if (!table)
    throw std::runtime_error("No table of type " + std::to_string(type));
  return table;
}

ValidationStep RuleStep(std::string name, std::shared_ptr<IRule> rule) {
  return {std::move(name),
          [rule](const TablePtr& table, std::vector<ErrorInfo>& errors) { rule->Execute(table, errors); }};
}

ValidationStep CreateUseCountRule(int32_t property, int32_t criteria, int32_t count, bool caseSensitive,
                                  std::string message) {
  return Step(Named("UseCountRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    const auto rows = table->Rows();
    Tally tally(rows.size());
    // One read of each cell: the second pass looks at the count of the key the first one found.
    std::vector<int32_t> counted(rows.size(), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!rows[r]->MeetsCriteria(criteria))
        continue;
      if (Key k = KeyOf(rows[r]->GetValue(property), caseSensitive); !IsEmptyReference(k))
        counted[r] = tally.Add(std::move(k));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      if (counted[r] >= 0 && tally.CountAt(counted[r]) > count)
        Report(errors, message, table, rows[r], property, ERROR_TYPE_USECOUNT);
    }
  });
}

ValidationStep CreateUniqueCombinationRule(int32_t firstProperty, int32_t secondProperty, int32_t criteria,
                                           bool caseSensitive, std::string message, bool canBeBlank) {
  return Step(Named("UniqueCombinationRule", firstProperty), [=](const TablePtr& table,
                                                                 std::vector<ErrorInfo>& errors) {
    FlatTally<std::pair<Key, Key>, PairHash> tally(static_cast<size_t>(table->Count()));
    // The rows that meet the criteria with a full key, each with its key's index and whether
    // a part of it is blank.
    struct Counted {
      RowPtr row;
      int32_t index;
      bool blank;
    };
    std::vector<Counted> counted;
    counted.reserve(static_cast<size_t>(table->Count()));
    EachRow(table, criteria, [&](const RowPtr& row) {
      std::pair k{KeyOf(row->GetValue(firstProperty), caseSensitive), KeyOf(row->GetValue(secondProperty), caseSensitive)};
      if (IsEmptyReference(k.first) || IsEmptyReference(k.second))
        return;
      const bool blank = IsBlankKey(k.first) || IsBlankKey(k.second);
      counted.push_back({row, tally.Add(std::move(k)), blank});
    });
    for (const Counted& c : counted) {
      if ((canBeBlank && c.blank) || tally.CountAt(c.index) <= 1)
        continue;
      Report(errors, message, table, c.row, firstProperty, ERROR_TYPE_UNIQUECOMBINATION);
      Report(errors, message, table, c.row, secondProperty, ERROR_TYPE_UNIQUECOMBINATION);
    }
  });
}

ValidationStep CreateKPDDevicesAddressRule() {
  static const std::string kMessage = "There is another device connected to the same board that has the same address.";
  return Step("KPDDevicesAddressRule", [](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    const DeviceReader* devices = InstalledDeviceReader();
    if (!devices)
      devices = &TableDeviceReader();
    auto key = [&](const RowPtr& row) {
      const std::string address = devices->Address(*row);
      auto board = devices->Board(*row);
      const std::string name = board ? Boards().Name(*board) : std::string();
      if (address.empty() || name.empty())
        return std::string();
      return CaseAdjust(address, true).Text() + " " + name + " " + devices->Port(*row);
    };
    std::map<std::string, int32_t> tally;
    for (const auto& row : table->Rows()) {
      if (auto k = key(row); !k.empty())
        ++tally[k];
    }
    for (const auto& row : table->Rows()) {
      if (auto k = key(row); !k.empty() && tally[k] > 1) {
        Report(errors, kMessage, table, row, 6, ERROR_TYPE_UNIQUECOMBINATION);  // the address
        Report(errors, kMessage, table, row, 4, ERROR_TYPE_UNIQUECOMBINATION);  // the board
      }
    }
  });
}

ValidationStep CreateHexNumberRule(int32_t property, int32_t criteria, int32_t minLength, int32_t maxLength,
                                   bool optionalAddress, std::string message) {
  return Step(Named("HexNumberRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      const bool fails = Fails([&] {
        const std::string text = TrimSpaces(TextOf(row->GetValue(property)));
        if (text.empty())
          return !optionalAddress;
        const auto length = static_cast<int32_t>(text.size());
        return strispn(text, "0123456789abcdef") != length || length > maxLength || length < minLength;
      });
      if (fails)
        Report(errors, message, table, row, property, ERROR_TYPE_HEXNUMBER);
    });
  });
}

ValidationStep CreateSelfReferenceRule(int32_t property, int32_t criteria, std::string message) {
  return Step(Named("SelfReferenceRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      if (row->GetValue(property).Row() == row)
        Report(errors, message, table, row, property, ERROR_TYPE_SELFREFERENCE);
    });
  });
}

ValidationStep CreateIPAddressRule(int32_t property, int32_t criteria, std::string message, bool blankAllowed) {
  return Step(Named("IPAddressRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      if (Fails([&] { return !IsValidIPAddress(TrimSpaces(TextOf(row->GetValue(property))), blankAllowed); }))
        Report(errors, message, table, row, property, ERROR_TYPE_IPADDRESS);
    });
  });
}

ValidationStep CreateAppropriateBoardRule(int32_t property, int32_t criteria, std::vector<int32_t> boardTypes,
                                          std::string message) {
  return Step(Named("AppropriateBoardRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      auto board = row->GetValue(property).Row();
      if (!board)
        return;
      const int32_t type = Boards().BoardType(*board);
      if (std::find(boardTypes.begin(), boardTypes.end(), type) == boardTypes.end())
        Report(errors, message, table, row, property, ERROR_TYPE_APPROPRIATEBOARD);
    });
  });
}

ValidationStep CreateAppropriateProtocolRule(int32_t boardProperty, int32_t portProperty, int32_t criteria,
                                             std::vector<int32_t> protocols, std::string message) {
  return Step(Named("AppropriateProtocolRule", boardProperty),
              [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
                auto allowed = [&](int32_t protocol) {
                  return std::find(protocols.begin(), protocols.end(), protocol) != protocols.end();
                };
                EachRow(table, criteria, [&](const RowPtr& row) {
                  const bool fails = Fails([&] {
                    auto board = row->GetValue(boardProperty).Row();
                    auto serial = board ? Boards().SerialRow(*board) : nullptr;
                    if (!serial)
                      return true;
                    if (portProperty == PROP_NONE) {
                      for (int16_t pair = 1; pair <= 8; ++pair) {
                        if (allowed(Boards().Protocol(*serial, pair)))
                          return false;
                      }
                      return true;
                    }
                    const auto port = static_cast<int16_t>(ToLong(row->GetValue(portProperty)));
                    const int16_t pair = PortPairByPort(port, UsesPortPairs(Boards().BoardType(*board)));
                    return pair == 0 || !allowed(Boards().Protocol(*serial, pair));
                  });
                  if (!fails)
                    return;
                  Report(errors, message, table, row, boardProperty, ERROR_TYPE_APPROPRIATEPROTOCOL);
                  if (portProperty != PROP_NONE)
                    Report(errors, message, table, row, portProperty, ERROR_TYPE_APPROPRIATEPROTOCOL);
                });
              });
}

ValidationStep CreateUseCountAcrossPropertiesRule(std::vector<TableSource> tables, std::vector<int32_t> properties,
                                                  int32_t criteria, int32_t count, bool caseSensitive,
                                                  std::string message, std::optional<Value> blank) {
  const std::string name = Named("UseCountAcrossPropertiesRule", properties.empty() ? PROP_NONE : properties[0]);
  return Step(name, [=](const TablePtr& validated, std::vector<ErrorInfo>& errors) {
    // Every (table, property) cell in walk order: column by column, rows in table order.
    std::vector<std::pair<TablePtr, std::vector<RowPtr>>> columns;
    size_t cells = 0;
    for (size_t i = 0; i < properties.size(); ++i) {
      const TablePtr table = tables.at(tables.size() == 1 ? 0 : i).Resolve(validated);
      columns.emplace_back(table, table->Rows());
      cells += columns.back().second.size();
    }
    // One read of each cell: the index of its key, -1 for a cell that is not counted.
    Tally tally(cells);
    std::vector<int32_t> counted;
    counted.reserve(cells);
    for (size_t i = 0; i < properties.size(); ++i) {
      for (const auto& row : columns[i].second) {
        Key k = KeyOf(row->GetValue(properties[i]), caseSensitive);
        counted.push_back(IsEmptyReference(k) || (blank && IsBlank(k, *blank)) ? -1 : tally.Add(std::move(k)));
      }
    }
    size_t cell = 0;
    for (size_t i = 0; i < properties.size(); ++i) {
      for (const auto& row : columns[i].second) {
        const int32_t index = counted[cell++];
        if (index >= 0 && tally.CountAt(index) > count && row->MeetsCriteria(criteria))
          Report(errors, message, columns[i].first, row, properties[i], ERROR_TYPE_USECOUNTACROSSPROPERTIES);
      }
    }
  });
}

ValidationStep CreateYNSelectedRule(int32_t property, int32_t criteria, std::string message) {
  return Step(Named("YNSelectedRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      if (Fails([&] { return TextOf(row->GetValue(property)).find('Y') == std::string::npos; }))
        Report(errors, message, table, row, property, ERROR_TYPE_YNSELECTED);
    });
  });
}

ValidationStep CreateIllegalValueRule(int32_t property, Value illegalValue, std::string description, int32_t criteria) {
  return Step(Named("IllegalValueRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      if (IsEqual(row->GetValue(property), illegalValue))
        Report(errors, description, table, row, property, ERROR_TYPE_NOTLEGALVALUE);
    });
  });
}

ValidationStep CreateDifferingPropertiesRule(int32_t propertyOne, int32_t propertyTwo, std::string description,
                                             int32_t criteria) {
  return Step(Named("DifferingPropertiesRule", propertyOne),
              [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
                EachRow(table, criteria, [&](const RowPtr& row) {
                  if (IsEqual(row->GetValue(propertyOne), row->GetValue(propertyTwo)))
                    Report(errors, description, table, row, propertyOne, ERROR_TYPE_DIFFERINGPROPERTIES);
                });
              });
}

ValidationStep CreateNotAllPropValuesRule(std::vector<int32_t> properties, Value value, std::string description,
                                          int32_t criteria) {
  const std::string name = Named("NotAllPropValuesRule", properties.empty() ? PROP_NONE : properties[0]);
  return Step(name, [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      for (int32_t p : properties) {
        if (!IsEqual(row->GetValue(p), value))
          return;
      }
      for (int32_t p : properties) Report(errors, description, table, row, p, ERROR_TYPE_NOTALLPROPVALUES);
    });
  });
}

ValidationStep CreateRequiredValueRule(int32_t property, Value requiredValue, std::string description,
                                       int32_t criteria) {
  return Step(Named("RequiredValueRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      if (!IsEqual(row->GetValue(property), requiredValue))
        Report(errors, description, table, row, property, ERROR_TYPE_NOTREQUIREDVALUE);
    });
  });
}

ValidationStep CreateNumericRangeRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      bool canBeBlank, std::optional<Value> blank, int32_t criteria) {
  return Step(Named("NumericRangeRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      const bool fails = Fails([&] {
        const Value v = row->GetValue(property);
        if (EqualsBlank(v, blank))
          return !canBeBlank;
        const auto n = NumberOf(v);
        return n && (*n > maxValue || *n < minValue);
      });
      if (fails)
        Report(errors, description, table, row, property, ERROR_TYPE_NOTINNUMERICRANGE);
    });
  });
}

ValidationStep CreateStringLengthRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      int32_t criteria) {
  return Step(Named("StringLengthRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria, [&](const RowPtr& row) {
      const bool fails = Fails([&] {
        const Value v = row->GetValue(property);
        if (v.IsNull())
          return false;
        const auto length = static_cast<int64_t>(TextOf(v).size());
        return length > maxValue || length < minValue;
      });
      if (fails)
        Report(errors, description, table, row, property, ERROR_TYPE_NOTVALIDSTRINGLENGTH);
    });
  });
}

namespace {
// One finding per listed property, or one row finding for an empty list.
void ReportOn(std::vector<ErrorInfo>& errors, const std::string& text, const TablePtr& table, const RowPtr& row,
              const std::vector<int32_t>& properties, ErrorTypes type) {
  if (properties.empty())
    return Report(errors, text, table, row, PROP_NONE, type);
  for (int32_t p : properties) Report(errors, text, table, row, p, type);
}
}  // namespace

ValidationStep CreateDependentCriteriaRule(int32_t criteria1, int32_t criteria2, std::vector<int32_t> properties,
                                           std::string description) {
  return Step(Named("DependentCriteriaRule", criteria1), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    EachRow(table, criteria1, [&](const RowPtr& row) {
      if (!row->MeetsCriteria(criteria2))
        ReportOn(errors, description, table, row, properties, ERROR_TYPE_DEPENDENTCRITERIA);
    });
  });
}

ValidationStep CreateForeignRowRule(TableSource tableOne, TableSource tableTwo, int32_t criteria1, int32_t criteria2,
                                    std::string description) {
  return Step(Named("ForeignRowRule", criteria1), [=](const TablePtr& validated, std::vector<ErrorInfo>& errors) {
    const TablePtr one = tableOne.Resolve(validated), two = tableTwo.Resolve(validated);
    const auto rows = one->Rows();
    if (std::none_of(rows.begin(), rows.end(), [&](const RowPtr& r) { return r->MeetsCriteria(criteria1); }))
      return;
    const auto others = two->Rows();
    if (std::none_of(others.begin(), others.end(), [&](const RowPtr& r) { return r->MeetsCriteria(criteria2); }))
      Report(errors, description, one, nullptr, PROP_NONE, ERROR_TYPE_FOREIGNROW);
  });
}

ValidationStep CreateNecessaryRowRule(int32_t criteria1, int32_t criteria2, std::vector<int32_t> properties,
                                      std::string description) {
  return Step(Named("NecessaryRowRule", criteria1), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    std::vector<RowPtr> subjects;
    EachRow(table, criteria1, [&](const RowPtr& row) { subjects.push_back(row); });
    if (subjects.empty())
      return;
    const auto rows = table->Rows();
    if (std::any_of(rows.begin(), rows.end(), [&](const RowPtr& r) { return r->MeetsCriteria(criteria2); }))
      return;
    for (const auto& row : subjects) ReportOn(errors, description, table, row, properties, ERROR_TYPE_NECESSARYROW);
  });
}

namespace {
int32_t Meeting(const TablePtr& table, int32_t criteria) {
  int32_t n = 0;
  EachRow(table, criteria, [&](const RowPtr&) { ++n; });
  return n;
}
}  // namespace

ValidationStep CreateMinRowsRule(int32_t count, int32_t criteria, std::string description) {
  return Step(Named("MinRowsRule", criteria), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    if (Meeting(table, criteria) < count)
      Report(errors, description, table, nullptr, PROP_NONE, ERROR_TYPE_MINROWS);
  });
}

ValidationStep CreateConditionalMinRowsRule(TableSource tableOne, TableSource tableTwo, int32_t criteria1,
                                            int32_t criteria2, int32_t count, std::string description) {
  return Step(Named("ConditionalMinRowsRule", criteria1),
              [=](const TablePtr& validated, std::vector<ErrorInfo>& errors) {
                const TablePtr one = tableOne.Resolve(validated), two = tableTwo.Resolve(validated);
                if (Meeting(one, criteria1) > 0 && Meeting(two, criteria2) < count)
                  Report(errors, description, two, nullptr, PROP_NONE, ERROR_TYPE_CONDITIONALMINROWS);
              });
}

ValidationStep CreateHexRangeRule(int32_t property, std::string minValue, std::string maxValue, std::string description,
                                  bool mustBeEven, bool canBeBlank, Value blankValue, int32_t criteria) {
  return Step(Named("HexRangeRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    const int64_t low = ReadHex(minValue), high = ReadHex(maxValue);
    EachRow(table, criteria, [&](const RowPtr& row) {
      const Value v = row->GetValue(property);
      auto report = [&] { Report(errors, description, table, row, property, ERROR_TYPE_HEXRANGE); };
      if (!canBeBlank && VariantsEqual(v, blankValue))
        report();
      int64_t n = 0;
      if (Fails([&] {
            n = ReadHex(TrimSpaces(TextOf(v)));
            return false;
          })) {
        report();
        return;
      }
      if (mustBeEven && n % 2 != 0)
        return report();
      if (n < low || n > high)
        report();
    });
  });
}

ValidationStep CreateMatchingPropertyRule(TableSource tableOne, TableSource tableTwo, int32_t propertyOne,
                                          int32_t propertyTwo, std::string description, int32_t criteria1,
                                          int32_t criteria2) {
  return Step(Named("MatchingPropertyRule", propertyOne),
              [=](const TablePtr& validated, std::vector<ErrorInfo>& errors) {
                const TablePtr one = tableOne.Resolve(validated), two = tableTwo.Resolve(validated);
                const auto candidates = two->Rows();
                // A non-empty text equals only the same text: those are looked up in
                // an index of the last row per text, built once; other values are
                // compared with every candidate.
                std::unordered_map<std::string, RowPtr> lastByText;
                std::vector<std::pair<RowPtr, Value>> values;
                values.reserve(candidates.size());
                for (const auto& other : candidates) {
                  if (other->Id() == 0)
                    continue;
                  Value theirs = other->GetValue(propertyTwo);
                  if (theirs.IsText() && !theirs.Text().empty())
                    lastByText[theirs.Text()] = other;
                  values.emplace_back(other, std::move(theirs));
                }
                EachRow(one, criteria1, [&](const RowPtr& row) {
                  const Value mine = row->GetValue(propertyOne);
                  RowPtr last;  // the last matching row decides
                  if (mine.IsText() && !mine.Text().empty()) {
                    if (auto it = lastByText.find(mine.Text()); it != lastByText.end())
                      last = it->second;
                  } else {
                    for (const auto& [other, theirs] : values) {
                      if (IsEqual(theirs, mine))
                        last = other;
                    }
                  }
                  if (!last || !last->MeetsCriteria(criteria2))
                    Report(errors, description, one, row, propertyOne, ERROR_TYPE_NP_NAMES_DIFFER);
                });
              });
}

void NPAddressRule::Execute(const TablePtr& validated, std::vector<ErrorInfo>& errors) {
  const TablePtr one = tableOne.Resolve(validated), two = tableTwo.Resolve(validated);
  EachRow(one, criteria1, [&](const RowPtr& row) {
    const bool fails = Fails([&] {
      auto target = two->Item(Value(ToLong(row->GetValue(6))));
      return !target || !target->MeetsCriteria(criteria2);
    });
    if (fails)
      Report(errors, description, one, row, 6, ERROR_TYPE_NP_ADDRESS);
  });
}

}  // namespace orin::model
