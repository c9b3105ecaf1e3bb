#include "Orin/TableModel/rules/Rules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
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

// The rows that meet the criteria, in table order; the walk takes no snapshot of the rows (a
// rule only reads).
template <class F>
void EachRow(const TablePtr& table, int32_t criteria, F&& f) {
  table->ForEachRow([&](const RowPtr& row) {
    if (row->MeetsCriteria(criteria))
      f(row);
  });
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

// A step that tests each row meeting `criteria` by itself: its run walks the rows in place, and
// its per-row form lets a validation test a row for several such steps in one walk.
template <class Check>
ValidationStep RowStep(std::string name, int32_t criteria, Check check) {
  RowCheck perRow = [criteria, check = std::move(check)](const TablePtr& table, const RowPtr& row,
                                                          std::vector<ErrorInfo>& errors) {
    if (row->MeetsCriteria(criteria))
      check(table, row, errors);
  };
  ValidationStep step = Step(std::move(name), [perRow](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    table->ForEachRow([&](const RowPtr& row) { perRow(table, row, errors); });
  });
  step.perRow = std::move(perRow);
  return step;
}

const BoardReader& Boards() {
  const BoardReader* reader = InstalledBoardReader();
  if (!reader)
    throw std::runtime_error("No board reader is installed");
  return *reader;
}

// The keys of one run's cells, written end to end into one buffer and then counted
// together. A key is the kind of its value, then what the kind compares by: a number's
// value whatever its width (-0 as 0), a text's bytes (lower-cased unless case counts,
// after their length when another key follows), a reference's identity. Equal values give
// equal keys and a number is never a text; a number that equals nothing, not even itself
// (NaN), gets a serial of its own. Counting runs over the written keys with the next
// cells' slots already on their way from memory, so a large table costs little more per
// cell than a small one.
class KeyCounter {
 public:
  KeyCounter(bool caseSensitive, size_t cells) : caseSensitive_(caseSensitive) {
    cells_.reserve(cells);
    bytes_.reserve(cells * 12);
  }
  ~KeyCounter() { buffers_.Release(); }
  KeyCounter(const KeyCounter&) = delete;
  KeyCounter& operator=(const KeyCounter&) = delete;

  // A cell that is not counted.
  void Skip() { cells_.push_back({0, kSkipped}); }
  // A cell whose key is that of `v`, or of the pair `v`, `w`.
  void Add(const Value& v) {
    const size_t at = bytes_.size();
    Write(v, false);
    Close(at);
  }
  void Add(const Value& v, const Value& w) {
    const size_t at = bytes_.size();
    Write(v, true);
    Write(w, false);
    Close(at);
  }

  // Counts every cell's key; then Count answers.
  void Tally() {
    const size_t n = cells_.size();
    size_t capacity = 16;
    while (capacity * 3 < n * 4) capacity <<= 1;  // at most three quarters full
    std::vector<Slot>& slots = buffers_.slots;
    slots.assign(capacity, Slot{});
    const size_t mask = capacity - 1;
    // The hashes of the next few cells, whose slots are fetched while this one is counted.
    constexpr size_t kAhead = 8;
    uint64_t ahead[kAhead];
    const auto hash = [&](size_t c) {
      const uint64_t h = cells_[c].length == kSkipped ? 0 : std::hash<std::string_view>()(KeyOf(c));
      __builtin_prefetch(&slots[h & mask]);
      ahead[c % kAhead] = h;
    };
    for (size_t c = 0; c < std::min(n, kAhead); ++c) hash(c);
    group_.resize(n);
    first_.reserve(n);
    counts_.reserve(n);
    for (size_t c = 0; c < n; ++c) {
      const uint64_t h = ahead[c % kAhead];
      if (c + kAhead < n)
        hash(c + kAhead);
      group_[c] = -1;
      if (cells_[c].length == kSkipped)
        continue;
      const auto tag = static_cast<uint32_t>(h >> 32);
      for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& slot = slots[i];
        if (slot.group < 0) {
          slot = {tag, static_cast<int32_t>(counts_.size())};
          first_.push_back(static_cast<uint32_t>(c));
          counts_.push_back(0);
        } else if (slot.tag != tag || KeyOf(first_[static_cast<size_t>(slot.group)]) != KeyOf(c)) {
          continue;
        }
        group_[c] = slot.group;
        ++counts_[static_cast<size_t>(slot.group)];
        break;
      }
    }
  }
  // The number of counted cells with the key of `cell`; 0 for a cell that is not counted.
  int32_t Count(size_t cell) const {
    const int32_t group = group_[cell];
    return group < 0 ? 0 : counts_[static_cast<size_t>(group)];
  }

 private:
  enum Kind : char { Empty, Null, Number, Text, Object, Other, Unequal };
  static constexpr uint32_t kSkipped = UINT32_MAX;
  struct Cell {
    uint32_t offset;
    uint32_t length;
  };
  struct Slot {
    uint32_t tag = 0;
    int32_t group = -1;
  };

  // Writes the key of `v`; a text that another key follows is written with its length.
  void Write(const Value& v, bool followed) {
    if (v.IsText()) {
      const std::string& text = v.Text();
      if (followed)
        Put(Text, static_cast<uint32_t>(text.size()));
      else
        bytes_ += Text;
      const size_t at = bytes_.size();
      bytes_ += text;
      if (!caseSensitive_) {
        for (size_t i = at; i < bytes_.size(); ++i)
          bytes_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes_[i])));
      }
    } else if (v.IsNumber()) {
      const double n = v.Number() + 0.0;  // -0 and 0 are one value
      if (n != n)
        Put(Unequal, ++unequal_);
      else
        Put(Number, n);
    } else if (v.IsObject()) {
      Put(Object, v.Object());
    } else if (v.IsNull()) {
      bytes_ += Null;
    } else {
      bytes_ += v.IsEmpty() ? Empty : Other;
    }
  }
  template <class T>
  void Put(Kind kind, const T& field) {
    bytes_ += kind;
    bytes_.append(reinterpret_cast<const char*>(&field), sizeof field);
  }
  void Close(size_t at) {
    if (bytes_.size() >= kSkipped)
      throw std::length_error("Too many keys to count");
    cells_.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(bytes_.size() - at)});
  }
  std::string_view KeyOf(size_t cell) const {
    return std::string_view(bytes_).substr(cells_[cell].offset, cells_[cell].length);
  }

  // A run's buffers. One set per thread is kept from run to run, emptied but with its
  // memory, so that a validation's many counting runs do not each fault in fresh pages;
  // a run that starts while the thread's set is in use has its own.
  struct Buffers {
    std::string bytes;
    std::vector<Cell> cells;
    std::vector<int32_t> group;
    std::vector<uint32_t> first;
    std::vector<int32_t> counts;
    std::vector<Slot> slots;
    bool busy = false;

    void Release() {
      // Memory past what a large set needs is given back rather than kept.
      constexpr size_t kKept = size_t{32} << 20;
      const size_t held = bytes.capacity() + cells.capacity() * sizeof(Cell) + group.capacity() * sizeof(int32_t) +
                          first.capacity() * sizeof(uint32_t) + counts.capacity() * sizeof(int32_t) +
                          slots.capacity() * sizeof(Slot);
      if (held > kKept)
        *this = Buffers{};
      bytes.clear();
      cells.clear();
      group.clear();
      first.clear();
      counts.clear();
      slots.clear();
      busy = false;
    }
  };
  static Buffers& Borrow(std::unique_ptr<Buffers>& own) {
    thread_local Buffers kept;
    if (kept.busy) {
      own = std::make_unique<Buffers>();
      return *own;
    }
    kept.busy = true;
    return kept;
  }

  bool caseSensitive_;
  uint64_t unequal_ = 0;
  std::unique_ptr<Buffers> own_;
  Buffers& buffers_ = Borrow(own_);
  std::string& bytes_ = buffers_.bytes;
  std::vector<Cell>& cells_ = buffers_.cells;
  std::vector<int32_t>& group_ = buffers_.group;   // each cell's key, -1 for a cell not counted
  std::vector<uint32_t>& first_ = buffers_.first;  // each key's first cell
  std::vector<int32_t>& counts_ = buffers_.counts;  // each key's count
};

// An empty reference holds no value that rows could share.
bool IsEmptyReference(const Value& v) {
  return v.IsObject() && v.Object() == nullptr;
}

// Whether a counted cell equals the blank value, as IsEqual compares values: a text as
// its key reads it, a number by its value, a reference by identity.
bool IsBlank(const Value& v, bool caseSensitive, const Value& blank) {
  if (v.IsText()) {
    if (caseSensitive)
      return IsEqual(v, blank);
    std::string text = v.Text();
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return IsEqual(Value(std::move(text)), blank);
  }
  if (v.IsNumber())
    return IsEqual(Value(v.Number()), blank);
  if (v.IsEmpty())
    return IsEqual(Value(), blank);
  if (v.IsObject())
    return blank.IsObject() && blank.Object() == v.Object();
  return false;
}

// A blank text, as the unique-combination rule lets it pass.
bool IsBlankText(const Value& v) {
  return v.IsText() && v.Text().empty();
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

bool IsValidIPAddress(const std::string& text, bool emptyPartPasses) {
  int16_t position = 1;
  for (int part = 1; part <= 4; ++part) {
    const std::string token = strtok(text, ".", position);
    // An empty part ends the test: the text passes only where empty parts do.
    if (token.empty())
      return emptyPartPasses;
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

ValidationStep CreateUseCountRule(int32_t property, int32_t criteria, int32_t count, std::string message,
                                  UseCountOptions options) {
  const bool caseSensitive = options.caseSensitive;
  return Step(Named("UseCountRule", property), [=](const TablePtr& table, std::vector<ErrorInfo>& errors) {
    const auto rows = table->Rows();
    // One read of each cell: the second pass looks at the count of the key the first one found.
    KeyCounter keys(caseSensitive, rows.size());
    for (const auto& row : rows) {
      if (!row->MeetsCriteria(criteria)) {
        keys.Skip();
        continue;
      }
      const Value v = row->GetValue(property);
      if (IsEmptyReference(v))
        keys.Skip();
      else
        keys.Add(v);
    }
    keys.Tally();
    for (size_t r = 0; r < rows.size(); ++r) {
      if (const int32_t n = keys.Count(r); n > 0 && n > count)
        Report(errors, message, table, rows[r], property, ERROR_TYPE_USECOUNT);
    }
  });
}

ValidationStep CreateUniqueCombinationRule(int32_t firstProperty, int32_t secondProperty, int32_t criteria,
                                           std::string message, UniqueCombinationOptions options) {
  const bool caseSensitive = options.caseSensitive, canBeBlank = options.canBeBlank;
  return Step(Named("UniqueCombinationRule", firstProperty), [=](const TablePtr& table,
                                                                 std::vector<ErrorInfo>& errors) {
    // The rows that meet the criteria with a full key, each with whether a part of it is blank.
    struct Counted {
      RowPtr row;
      bool blank;
    };
    std::vector<Counted> counted;
    counted.reserve(static_cast<size_t>(table->Count()));
    KeyCounter keys(caseSensitive, static_cast<size_t>(table->Count()));
    EachRow(table, criteria, [&](const RowPtr& row) {
      const Value first = row->GetValue(firstProperty), second = row->GetValue(secondProperty);
      if (IsEmptyReference(first) || IsEmptyReference(second))
        return;
      keys.Add(first, second);
      counted.push_back({row, IsBlankText(first) || IsBlankText(second)});
    });
    keys.Tally();
    for (size_t c = 0; c < counted.size(); ++c) {
      if ((canBeBlank && counted[c].blank) || keys.Count(c) <= 1)
        continue;
      Report(errors, message, table, counted[c].row, firstProperty, ERROR_TYPE_UNIQUECOMBINATION);
      Report(errors, message, table, counted[c].row, secondProperty, ERROR_TYPE_UNIQUECOMBINATION);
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
    // Each row's key made once, then counted in one hash table.
    const auto rows = table->Rows();
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    std::unordered_map<std::string_view, int32_t> tally;
    tally.reserve(rows.size());
    for (const auto& row : rows) keys.push_back(key(row));
    for (const auto& k : keys) {
      if (!k.empty())
        ++tally[k];
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!keys[r].empty() && tally[keys[r]] > 1) {
        Report(errors, kMessage, table, rows[r], 6, ERROR_TYPE_UNIQUECOMBINATION);  // the address
        Report(errors, kMessage, table, rows[r], 4, ERROR_TYPE_UNIQUECOMBINATION);  // the board
      }
    }
  });
}

ValidationStep CreateHexNumberRule(int32_t property, int32_t criteria, int32_t minLength, int32_t maxLength,
                                   std::string message, HexNumberOptions options) {
  const bool optionalAddress = options.optionalAddress;
  return RowStep(Named("HexNumberRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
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
}

ValidationStep CreateSelfReferenceRule(int32_t property, int32_t criteria, std::string message) {
  return RowStep(Named("SelfReferenceRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (row->GetValue(property).Row() == row)
      Report(errors, message, table, row, property, ERROR_TYPE_SELFREFERENCE);
                 });
}

ValidationStep CreateIPAddressRule(int32_t property, int32_t criteria, std::string message, IPAddressOptions options) {
  const bool emptyPartPasses = options.emptyPartPasses;
  return RowStep(
      Named("IPAddressRule", property), criteria,
      [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
        if (Fails([&] { return !IsValidIPAddress(TrimSpaces(TextOf(row->GetValue(property))), emptyPartPasses); }))
          Report(errors, message, table, row, property, ERROR_TYPE_IPADDRESS);
      });
}

ValidationStep CreateAppropriateBoardRule(int32_t property, int32_t criteria, std::vector<int32_t> boardTypes,
                                          std::string message) {
  return RowStep(Named("AppropriateBoardRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    auto board = row->GetValue(property).Row();
    if (!board)
      return;
    const int32_t type = Boards().BoardType(*board);
    if (std::find(boardTypes.begin(), boardTypes.end(), type) == boardTypes.end())
      Report(errors, message, table, row, property, ERROR_TYPE_APPROPRIATEBOARD);
                 });
}

ValidationStep CreateAppropriateProtocolRule(int32_t boardProperty, int32_t portProperty, int32_t criteria,
                                             std::vector<int32_t> protocols, std::string message) {
  return RowStep(Named("AppropriateProtocolRule", boardProperty), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
                   auto allowed = [&](int32_t protocol) {
                     return std::find(protocols.begin(), protocols.end(), protocol) != protocols.end();
                   };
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
}

ValidationStep CreateUseCountAcrossPropertiesRule(std::vector<TableSource> tables, std::vector<int32_t> properties,
                                                  int32_t criteria, int32_t count, std::string message,
                                                  UseCountAcrossOptions options) {
  const bool caseSensitive = options.caseSensitive;
  const std::optional<Value> blank = std::move(options.blank);
  const std::string name = Named("UseCountAcrossPropertiesRule", properties.empty() ? PROP_NONE : properties[0]);
  return Step(name, [=](const TablePtr& validated, std::vector<ErrorInfo>& errors) {
    // Every (table, property) cell in walk order: column by column, rows in table order.
    // Columns of one table share its row list.
    std::vector<std::pair<TablePtr, std::vector<RowPtr>>> lists;
    std::vector<size_t> listOf;
    size_t cells = 0;
    for (size_t i = 0; i < properties.size(); ++i) {
      const TablePtr table = tables.at(tables.size() == 1 ? 0 : i).Resolve(validated);
      auto same = std::find_if(lists.begin(), lists.end(), [&](const auto& list) { return list.first == table; });
      if (same == lists.end())
        same = lists.emplace(lists.end(), table, table->Rows());
      listOf.push_back(static_cast<size_t>(same - lists.begin()));
      cells += same->second.size();
    }
    // One read of each cell: the second pass looks at the count of the key the first one found.
    KeyCounter keys(caseSensitive, cells);
    for (size_t i = 0; i < properties.size(); ++i) {
      for (const auto& row : lists[listOf[i]].second) {
        const Value v = row->GetValue(properties[i]);
        if (IsEmptyReference(v) || (blank && IsBlank(v, caseSensitive, *blank)))
          keys.Skip();
        else
          keys.Add(v);
      }
    }
    keys.Tally();
    size_t cell = 0;
    for (size_t i = 0; i < properties.size(); ++i) {
      const auto& [table, rows] = lists[listOf[i]];
      for (const auto& row : rows) {
        const int32_t n = keys.Count(cell++);
        if (n > 0 && n > count && row->MeetsCriteria(criteria))
          Report(errors, message, table, row, properties[i], ERROR_TYPE_USECOUNTACROSSPROPERTIES);
      }
    }
  });
}

ValidationStep CreateYNSelectedRule(int32_t property, int32_t criteria, std::string message) {
  return RowStep(Named("YNSelectedRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (Fails([&] { return TextOf(row->GetValue(property)).find('Y') == std::string::npos; }))
      Report(errors, message, table, row, property, ERROR_TYPE_YNSELECTED);
                 });
}

ValidationStep CreateIllegalValueRule(int32_t property, Value illegalValue, std::string description, int32_t criteria) {
  return RowStep(Named("IllegalValueRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (IsEqual(row->GetValue(property), illegalValue))
      Report(errors, description, table, row, property, ERROR_TYPE_NOTLEGALVALUE);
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
  return RowStep(name, criteria, [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    for (int32_t p : properties) {
      if (!IsEqual(row->GetValue(p), value))
        return;
    }
    for (int32_t p : properties) Report(errors, description, table, row, p, ERROR_TYPE_NOTALLPROPVALUES);
  });
}

ValidationStep CreateRequiredValueRule(int32_t property, Value requiredValue, std::string description,
                                       int32_t criteria) {
  return RowStep(Named("RequiredValueRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (!IsEqual(row->GetValue(property), requiredValue))
      Report(errors, description, table, row, property, ERROR_TYPE_NOTREQUIREDVALUE);
                 });
}

ValidationStep CreateNumericRangeRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      NumericRangeOptions options, int32_t criteria) {
  const bool canBeBlank = options.canBeBlank;
  const std::optional<Value> blank = std::move(options.blank);
  return RowStep(Named("NumericRangeRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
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
}

ValidationStep CreateStringLengthRule(int32_t property, int32_t minValue, int32_t maxValue, std::string description,
                                      int32_t criteria) {
  return RowStep(Named("StringLengthRule", property), criteria,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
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
  return RowStep(Named("DependentCriteriaRule", criteria1), criteria1,
                 [=](const TablePtr& table, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (!row->MeetsCriteria(criteria2))
      ReportOn(errors, description, table, row, properties, ERROR_TYPE_DEPENDENTCRITERIA);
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
                                  HexRangeOptions options, int32_t criteria) {
  const bool mustBeEven = options.mustBeEven, canBeBlank = options.canBeBlank;
  const Value blankValue = std::move(options.blankValue);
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
