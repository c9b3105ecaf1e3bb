// The boards of the control network, each with its redundant partner's record right after
// its own, and the serial ports of each board.
#include "Orin/Translator/router/NetDescTranslator.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/network/SerialProtocolTable.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/router/RouterDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::router {

using namespace orin::model;
using describe::Description;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

bool IsHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool AllHex(const std::string& text) {
  for (char c : text)
    if (!IsHexDigit(c))
      return false;
  return true;
}

}  // namespace

std::optional<std::string> IPToHEX(const std::string& address) {
  if (address.find('.') == std::string::npos)
    return address;
  std::string out = "0000";
  size_t start = 0;
  int parts = 0;
  while (true) {
    const size_t dot = address.find('.', start);
    const std::string part = address.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty() || part.size() > 3 || ++parts > 4)
      return std::nullopt;
    for (char c : part)
      if (!std::isdigit(static_cast<unsigned char>(c)))
        return std::nullopt;
    const int n = std::stoi(part);
    if (n > 255)
      return std::nullopt;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", n);
    out += digits;
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  return parts == 4 ? std::optional<std::string>(out) : std::nullopt;
}

std::optional<std::string> HexToIP(const std::string& address) {
  if (address.empty())
    return address;
  if (address.size() != 12 || !AllHex(address))
    return std::nullopt;
  if (address.compare(0, 4, "0000") != 0)
    return address;  // an Ethernet address
  std::string out;
  for (size_t i = 4; i < 12; i += 2) {
    if (!out.empty())
      out += '.';
    out += std::to_string(std::stoi(address.substr(i, 2), nullptr, 16));
  }
  return out;
}

namespace {

bool IsIPType(int32_t type) {
  return type == NETDESC_TYPE_PC || type == NETDESC_TYPE_MN || type == NETDESC_TYPE_NP || type == NETDESC_TYPE_ES ||
         type == NETDESC_TYPE_NPO;
}

int32_t TypeOf(const IRow& row) {
  return CLong(row.GetValue(NETDESC_PROP_TYPE));
}

// The address of a record in the object model's form, with the table's warning for a text
// that is neither form.
std::string ImportAddress(TranslationRun& run, const IRow& row, const std::string& text) {
  if (!IsIPType(TypeOf(row)))
    return text;
  if (auto ip = HexToIP(text))
    return *ip;
  run.Message("The address \"" + text + "\" of board \"" + ToText(row.GetValue(NETDESC_PROP_NAME)) +
                  "\" is not twelve hexadecimal digits in the Network Description table. It was kept as written.",
              Message_Warning);
  return text;
}

std::string ExportAddress(TranslationRun& run, const IRow& row, const std::string& text) {
  if (!IsIPType(TypeOf(row)))
    return text;
  if (auto hex = IPToHEX(text))
    return *hex;
  run.Message("The address \"" + text + "\" of board \"" + ToText(row.GetValue(NETDESC_PROP_NAME)) +
                  "\" is not an IP address of four parts from 0 to 255. It was written as it stands.",
              Message_Warning);
  return text;
}

class BoardTypeField final : public describe::CodeField {
 public:
  explicit BoardTypeField(const Document& document)
      : types_(CreateEnumerationConverter(document, ENUM_NETDESC_BOARDTYPES, false)) {}

  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const Value text = FromLegacy(record.field("Type"));
    if (types_ && types_->CanBeImported(text)) {
      bool error = false;
      run.Store(row, NETDESC_PROP_TYPE, types_->Import(text, error));
      return;
    }
    run.Message("Illegal board type \"" + FieldText(record, "Type") + "\" for \"" +
                    ToText(row->GetValue(NETDESC_PROP_NAME)) + "\" in the Network Description table.",
                Message_Warning, row);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    bool error = false;
    record.setField("Type", types_ ? ToLegacy(types_->Export(row->GetValue(NETDESC_PROP_TYPE), error))
                                   : orin::classic::Value(std::string()));
  }

 private:
  std::shared_ptr<const PairedValueConverter> types_;
};

class AddressField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    run.Store(row, NETDESC_PROP_ADDRESS, Value(ImportAddress(run, *row, FieldText(record, "Address"))));
  }
  void Export(TranslationRun& run, Record& record, const RowPtr& row) override {
    record.setField("Address", ExportAddress(run, *row, ToText(row->GetValue(NETDESC_PROP_ADDRESS))));
  }
};

class RedundantFlag final : public describe::CodeField {
 public:
  void Import(TranslationRun&, const Record&, const RowPtr&) override {}
  void Export(TranslationRun&, Record& record, const RowPtr&) override { record.setField("Redundant", false); }
};

bool IsRedundant(const Record& record) {
  const auto v = record.field("Redundant");
  return v.isBool() && v.asBool();
}

// The redundant pass after the boards are in, and the redundant record after its board's.
class NetDescHooks final : public describe::Hooks {
 public:
  bool TakesRecord(const Record& record) override { return !IsRedundant(record); }

  bool AfterImport(TranslationRun& run, const Imported&) override {
    auto* legacy = run.Legacy().table(LegacyTable::NetworkDescription);
    auto table = run.Document().Table(TABLE_NETWORKDESCRIPTION);
    RowLookup boards;
    boards.Populate(*table, NETDESC_PROP_NAME);
    int16_t line = 0;
    for (const auto& record : legacy->records()) {
      ++line;
      if (!IsRedundant(record))
        continue;
      const std::string name = FieldText(record, "Board");
      RowPtr board = boards.Lookup(name);
      if (!board) {
        run.Message("The redundant board \"" + name +
                        "\" does not have a corresponding non-redundant board in the Network Description table.",
                    Message_Warning);
        continue;
      }
      if (auto described = std::dynamic_pointer_cast<DescribedRow>(board))
        described->SetCell(NETDESC_HIDDEN_REDUNDANTLINENUMBER, Value(line));
      run.Store(board, NETDESC_PROP_REDUNDANTADDRESS, Value(ImportAddress(run, *board, FieldText(record, "Address"))));
      board->Update(EVENTSOURCE_TRANSLATOR);
    }
    return true;
  }

  void AfterExportRow(TranslationRun& run, Record& own, const RowPtr& row) override {
    const std::string partner = ToText(row->GetValue(NETDESC_PROP_REDUNDANTADDRESS));
    if (partner.empty())
      return;
    Record record = own.table()->createRecord(0);
    record.setField("Board", own.table()->fieldValue("Board", own.index()));
    record.setField("Redundant", true);
    record.setField("Type", own.table()->fieldValue("Type", own.index()));
    record.setField("Address", ExportAddress(run, *row, partner));
  }
};

template <class T>
std::function<std::shared_ptr<describe::CodeField>(const Document&)> Make() {
  return [](const Document& document) -> std::shared_ptr<describe::CodeField> {
    if constexpr (std::is_constructible_v<T, const Document&>)
      return std::make_shared<T>(document);
    else
      return std::make_shared<T>();
  };
}

// --- serial ports ---

// The pairs a board of `type` has; nothing for a type without a limit.
std::optional<int16_t> PairsInUse(int32_t type) {
  switch (type) {
    case NETDESC_TYPE_S:
      return SERPROT_PORTPAIRS_S;
    case NETDESC_TYPE_LX:
      return SERPROT_PORTPAIRS_LX;
    case NETDESC_TYPE_M:
    case NETDESC_TYPE_V:
    case NETDESC_TYPE_PL:
    case NETDESC_TYPE_A:
    case NETDESC_TYPE_AV:
    case NETDESC_TYPE_DV:
    case NETDESC_TYPE_HD:
      return SERPROT_PORTPAIRS_VIDEO_AUDIO_PL;
    default:
      return std::nullopt;
  }
}

std::string SerialProtocolFieldName(std::string_view prefix, int16_t pair) {
  return std::string(prefix) + " " + std::to_string(2 * pair - 1) + "/" + std::to_string(2 * pair);
}

// The sixteen field names, alive as long as the program.
const std::vector<std::string>& SerialFieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int16_t pair = 1; pair <= SERPROT_PORTPAIRS; ++pair) {
      n.push_back(SerialProtocolFieldName("Baud", pair));
      n.push_back(SerialProtocolFieldName("Protocol", pair));
    }
    return n;
  }();
  return names;
}

std::string BoardNameOf(const IRow& serialRow) {
  const RowPtr board = RowOf(serialRow, SERPROT_PROP_BOARD);
  return board ? ToText(board->GetValue(NETDESC_PROP_NAME)) : std::string();
}

class SerialBoardName final : public describe::CodeField {
 public:
  void Import(TranslationRun&, const Record&, const RowPtr&) override {}
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    if (RowOf(*row, SERPROT_PROP_BOARD))
      record.setField("Name", BoardNameOf(*row));
  }
};

class SerialHooks final : public describe::Hooks {
 public:
  RowPtr FindRow(TranslationRun& run, const Record& record) override {
    if (!indexed_)
      Index(run);
    const std::string name = FieldText(record, "Name");
    const bool repeated = !seen_.insert(name).second;
    if (!repeated)
      fileOrder_.push_back(name);
    auto it = rows_.find(name);
    if (it == rows_.end()) {
      run.Message("Serial Protocol: Unrecognized board \"" + name + "\".", Message_Error);
      return nullptr;
    }
    if (repeated) {
      run.Message("Serial Protocol: The board \"" + name +
                      "\" has more than one record. Only the first was read; this one is ignored.",
                  Message_Warning);
      return nullptr;
    }
    if (shared_.erase(name))
      run.Message(
          "Serial Protocol: More than one board is named \"" + name + "\". Its record was read into the first of them.",
          Message_Warning);
    return it->second;
  }

  void AfterRecord(TranslationRun& run, const Record&, const RowPtr& row) override {
    SetUndefinedBaudsAndProtocols(run, row);
  }

  bool AfterImport(TranslationRun& run, const Imported&) override {
    const size_t n = std::min(tableOrder_.size(), fileOrder_.size());
    for (size_t i = 0; i < n; ++i)
      if (tableOrder_[i] != fileOrder_[i]) {
        run.Message("Serial Protocol: Row order corrected to match the row order of the Network Description table.",
                    Message_Warning);
        break;
      }
    return true;
  }

 private:
  void Index(TranslationRun& run) {
    indexed_ = true;
    auto table = run.Document().Table(TABLE_SERIALPROTOCOL);
    if (!table)
      return;
    for (const auto& row : table->Rows()) {
      const std::string name = BoardNameOf(*row);
      tableOrder_.push_back(name);
      if (!rows_.emplace(name, row).second)
        shared_.insert(name);
    }
  }

  static void SetUndefinedBaudsAndProtocols(TranslationRun& run, const RowPtr& row) {
    const RowPtr board = RowOf(*row, SERPROT_PROP_BOARD);
    if (!board)
      return;
    const auto pairs = PairsInUse(TypeOf(*board));
    if (!pairs)
      return;
    bool cleared = false;
    for (int32_t pair = *pairs + 1; pair <= SERPROT_PORTPAIRS; ++pair) {
      for (int32_t property : {SERPROT_PROP_BAUDRATE1 + pair - 1, SERPROT_PROP_PROTOCOL1 + pair - 1}) {
        if (CLong(row->GetValue(property)) != 0) {
          row->SetValue(property, Value(int32_t{0}));
          cleared = true;
        }
      }
    }
    if (cleared)
      run.Message("Board  \"" + ToText(board->GetValue(NETDESC_PROP_NAME)) + "\" only has " + std::to_string(*pairs) +
                      " defined port pairs. Any baud rates set for other ports will be ignored.",
                  Message_Warning);
  }

  bool indexed_ = false;
  std::unordered_map<std::string, RowPtr> rows_;  // the first row of each board name
  std::set<std::string> shared_;                  // board names of more than one row, not yet reported
  std::vector<std::string> tableOrder_, fileOrder_;
  std::set<std::string> seen_;
};

std::vector<describe::FieldSpec> SerialFields() {
  std::vector<describe::FieldSpec> fields{
      {.field = "Name", .column = SERPROT_PROP_BOARD, .code = Make<SerialBoardName>()}};
  const auto& names = SerialFieldNames();
  for (int32_t pair = 1; pair <= SERPROT_PORTPAIRS; ++pair) {
    fields.push_back({.field = names[2 * (pair - 1)],
                      .column = SERPROT_PROP_BAUDRATE1 + pair - 1,
                      .converter = describe::Enumeration(ENUM_SERPROT_BAUDRATE),
                      .warn = describe::WarnWhen::NonEmptyText,
                      .warningCarriesRow = false,
                      .warning = describe::WarningText{"Baud Rate ", " is not in the list of valid baud rates."}});
    fields.push_back({.field = names[2 * (pair - 1) + 1],
                      .column = SERPROT_PROP_PROTOCOL1 + pair - 1,
                      .converter = describe::Enumeration(ENUM_SERPROT_PROTOCOL),
                      .warn = describe::WarnWhen::NonEmptyText,
                      .warningCarriesRow = false,
                      .warning = describe::WarningText{"Protocol ", " is not in the list of valid protocols."}});
  }
  return fields;
}

}  // namespace

const Description& NetDescTranslator() {
  static const Description d{
      .type = TRANSLATOR_NETWORKDESCRIPTION,
      .className = "NetDescTranslator",
      .legacy = LegacyTable::NetworkDescription,
      .table = TABLE_NETWORKDESCRIPTION,
      .fields = {{.field = "Board", .column = NETDESC_PROP_NAME, .converter = describe::Plain()},
                 {.field = "Redundant", .column = NETDESC_PROP_REDUNDANTADDRESS, .code = Make<RedundantFlag>()},
                 {.field = "Type", .column = NETDESC_PROP_TYPE, .code = Make<BoardTypeField>()},
                 {.field = "Address", .column = NETDESC_PROP_ADDRESS, .code = Make<AddressField>()}},
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<NetDescHooks>(); },
  };
  return d;
}

const Description& SerialProtocolTranslator() {
  static const Description d{
      .type = TRANSLATOR_SERIALPORTS,
      .className = "SerialProtocolTranslator",
      .legacy = LegacyTable::SerialProtocol,
      .table = TABLE_SERIALPROTOCOL,
      .fields = SerialFields(),
      .matching = describe::Matching::ByKey,
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<SerialHooks>(); },
      .updateFoundRow = false,
  };
  return d;
}

}  // namespace orin::translator::router
