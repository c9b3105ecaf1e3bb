// The time standard of each timing board, the set's video reference, and the options of the
// control processor's system command page.
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modCreateVgaOptionFile.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/router/RouterDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::router {

using namespace orin::model;
using describe::Description;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

// A day or an hour: leading zeros go before the map is asked ("05" is "5", "00" is blank).
class ZerosTrimmed final : public IValueConverter {
 public:
  explicit ZerosTrimmed(std::shared_ptr<const PairedValueConverter> map) : map_(std::move(map)) {}
  Value Export(const Value& value, bool& error) const override { return map_->Export(value, error); }
  Value Import(const Value& value, bool& error) const override {
    return map_->Import(value.IsText() ? Value(TrimLeadingZeroes(value.Text())) : value, error);
  }
  std::string Describe() const override { return "leading zeros removed, then " + map_->Describe(); }

 private:
  std::shared_ptr<const PairedValueConverter> map_;
};

describe::ConverterSpec TrimmedMap(int32_t map) {
  return {.rule = describe::ConverterRule::Custom,
          .map = map,
          .make = [map](const Document& document) -> ConverterPtr {
            auto inner = CreateEnumerationConverter(document, map, false);
            return inner ? std::make_shared<ZerosTrimmed>(inner) : nullptr;
          },
          .label = map == ENUM_DAYS ? "leading zeros removed, then enumeration ENUM_DAYS"
                                    : "leading zeros removed, then enumeration ENUM_HOURS"};
}

std::string TimedBoardName(const IRow& row) {
  const RowPtr board = RowOf(row, TIMESTANDARD_PROP_BOARD);
  return board ? ToText(board->GetValue(NETDESC_PROP_NAME)) : std::string();
}

class TimeBoardField final : public describe::CodeField {
 public:
  void Import(TranslationRun&, const Record&, const RowPtr&) override {}
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    record.setField("Board", orin::classic::txt::upper(TimedBoardName(*row)));
  }
};

// The rows by their board's name in upper case; the later row takes a shared key.
class TimeStandardHooks final : public describe::Hooks {
 public:
  RowPtr FindRow(TranslationRun& run, const Record& record) override {
    if (!indexed_) {
      indexed_ = true;
      if (auto table = run.Document().Table(TABLE_TIMESTANDARD))
        for (const auto& row : table->Rows()) rows_[orin::classic::txt::upper(TimedBoardName(*row))] = row;
    }
    const std::string board = orin::classic::txt::upper(FieldText(record, "Board"));
    auto it = rows_.find(board);
    if (it != rows_.end())
      return it->second;
    run.Message("Time Standard: The board \"" + board + "\" is not an Ravelin board and cannot appear in this table.",
                Message_Error);
    return nullptr;
  }

 private:
  bool indexed_ = false;
  std::unordered_map<std::string, RowPtr> rows_;
};

// The hosts are boards of type RV or MX only, narrower than what the column accepts (an SB
// board keeps its own time standard but reads no timecode for others).
describe::ConverterSpec RvMxBoards() {
  return {.rule = describe::ConverterRule::Custom,
          .make = [](const Document& document) -> ConverterPtr {
            auto boards = const_cast<Document&>(document).Table(TABLE_NETWORKDESCRIPTION);
            if (!boards)
              return std::make_shared<RowConverter>(NETDESC_PROP_NAME, true);
            return std::make_shared<RowConverter>(NETDESC_PROP_NAME, true, *boards, NETDESC_CRIT_IS_RV_MX);
          },
          .label = "row of the boards of type RV or MX (NETDESC_CRIT_IS_RV_MX), blanks allowed"};
}

describe::FieldSpec Host(std::string_view field, int32_t column, std::string_view before) {
  return {.field = field,
          .column = column,
          .converter = RvMxBoards(),
          .warn = WarnWhen::NonEmptyText,
          .warningCarriesRow = false,
          .warning = WarningText{before, " is not an Ravelin board."}};
}

describe::FieldSpec Coded(std::string_view field, int32_t column, describe::ConverterSpec converter,
                          std::string_view before) {
  return {.field = field,
          .column = column,
          .converter = std::move(converter),
          .warn = WarnWhen::NonEmptyText,
          .warningCarriesRow = false,
          .warning = WarningText{before, " is not valid."}};
}

describe::FieldSpec Text(std::string_view field, int32_t column) {
  return {.field = field, .column = column, .converter = describe::Plain()};
}

class VideoReferenceHooks final : public describe::Hooks {
 public:
  bool AfterImport(TranslationRun& run, const Imported& imported) override {
    if (imported.empty())
      return true;
    TraceAssert(run.Document().Table(TABLE_VIDEOREFERENCE)->Count() == 1,
                "There should be one row in the Video Reference table");
    if (run.Legacy().table(LegacyTable::VideoReference)->count() > 1)
      run.Message("Video Reference: Only the first line of the table will be loaded.", Message_Warning);
    return true;
  }
  bool AfterExport(TranslationRun& run) override {
    const auto count = run.Document().Table(TABLE_VIDEOREFERENCE)->Count();
    if (count > 0)
      TraceAssert(count == 1, "There should never be more than one row in the Video Reference table");
    return true;
  }
};

// The name is the row's own: an import compares it, an export writes it.
class OptionNameField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const std::string name = FieldText(record, "Name");
    const std::string expected = ToText(row->GetValue(KXVGAOPTION_PROP_NAME));
    if (name != expected)
      run.Message("KX VGA Options: Imported option name \"" + name + "\" doesn't match expected name \"" + expected +
                      "\". Verify all options in the table.",
                  Message_Warning);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    record.setField("Name", ToLegacy(row->GetValue(KXVGAOPTION_PROP_NAME)));
  }
};

// The five switches and the user's text go to the display-option file, by row position.
class KXVgaOptionHooks final : public describe::Hooks {
 public:
  bool AfterExport(TranslationRun& run) override {
    bool on[5] = {false, false, false, false, false};
    std::string text;
    const auto rows = run.Document().Table(TABLE_KXVGAOPTION)->Rows();
    for (size_t i = 0; i < rows.size() && i < 5; ++i) {
      on[i] = ToBoolean(rows[i]->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN));
      if (i == 4)
        text = ToText(rows[i]->GetValue(KXVGAOPTION_PROP_OPTIONTEXT));
    }
    SetVgaOptions(run, on[0], on[1], on[2], on[3], on[4], text);
    return true;
  }
};

}  // namespace

const Description& TimeStandardTranslator() {
  static const Description d{
      .type = TRANSLATOR_TIMESTANDARD,
      .className = "TimeStandardTranslator",
      .legacy = LegacyTable::TimeStandard,
      .table = TABLE_TIMESTANDARD,
      .fields =
          {
              {.field = "Board",
               .column = TIMESTANDARD_PROP_BOARD,
               .code = [](const Document&) { return std::make_shared<TimeBoardField>(); }},
              Text("NTP Host", TIMESTANDARD_PROP_NTPHOST),
              Text("NTP Address", TIMESTANDARD_PROP_NTPADDRESS),
              Host("TCR Host", TIMESTANDARD_PROP_TCRHOST, "Time Standard: The TCR host "),
              Text("TCR Address", TIMESTANDARD_PROP_TCRADDRESS),
              Host("RTC Host", TIMESTANDARD_PROP_RTCHOST, "Time Standard: The RTC host "),
              Text("RTC Address", TIMESTANDARD_PROP_RTCADDRESS),
              Text("Time zone", TIMESTANDARD_PROP_TIMEZONE),
              Text("GMT offset", TIMESTANDARD_PROP_GMTOFFSET),
              Coded("DST start month", TIMESTANDARD_PROP_DSTSTARTMONTH, describe::Enumeration(ENUM_MONTHS),
                    "Time Standard: The start month "),
              Coded("DST start day", TIMESTANDARD_PROP_DSTSTARTDAY, TrimmedMap(ENUM_DAYS),
                    "Time Standard: The start day "),
              Coded("DST start hour", TIMESTANDARD_PROP_DSTSTARTHOUR, TrimmedMap(ENUM_HOURS),
                    "Time Standard: The start hour "),
              Coded("DST end month", TIMESTANDARD_PROP_DSTENDMONTH, describe::Enumeration(ENUM_MONTHS),
                    "Time Standard: The end month "),
              Coded("DST end day", TIMESTANDARD_PROP_DSTENDDAY, TrimmedMap(ENUM_DAYS), "Time Standard: The end day "),
              Coded("DST end hour", TIMESTANDARD_PROP_DSTENDHOUR, TrimmedMap(ENUM_HOURS),
                    "Time Standard: The end hour "),
          },
      .matching = describe::Matching::ByKey,
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<TimeStandardHooks>(); },
  };
  return d;
}

const Description& VideoReferenceTranslator() {
  static const Description d{
      .type = TRANSLATOR_VIDEOREFERENCE,
      .className = "VideoReferenceTranslator",
      .legacy = LegacyTable::VideoReference,
      .table = TABLE_VIDEOREFERENCE,
      .fields =
          {
              {.field = "Sync standard",
               .column = VIDEOREFERENCE_PROP_SYNCSTANDARD,
               .converter = describe::Enumeration(ENUM_SYNCSTANDARD),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Video Reference: The sync standard ", " was not recognized."}},
              {.field = "Horizontal",
               .column = VIDEOREFERENCE_PROP_HORIZONTAL,
               .converter = describe::Enumeration(ENUM_HORIZONTAL),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Video Reference: The horizontal value ", " was not recognized."}},
          },
      .matching = describe::Matching::FirstRow,
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<VideoReferenceHooks>(); },
      .updateFoundRow = false,
      .recordLimit = 1,
  };
  return d;
}

const Description& KXVgaOptionTranslator() {
  static const Description d{
      .type = TRANSLATOR_KXVGAOPTIONS,
      .className = "KXVgaOptionTranslator",
      .legacy = LegacyTable::KXVgaOption,
      .table = TABLE_KXVGAOPTION,
      .fields =
          {
              {.field = "Name",
               .column = KXVGAOPTION_PROP_NAME,
               .code = [](const Document&) { return std::make_shared<OptionNameField>(); }},
              {.field = "Option Enabled/Disabled",
               .column = KXVGAOPTION_PROP_OPTIONBOOLEAN,
               .converter = describe::Plain()},
              {.field = "Option Text Value", .column = KXVGAOPTION_PROP_OPTIONTEXT, .converter = describe::Plain()},
          },
      .matching = describe::Matching::ByPosition,
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<KXVgaOptionHooks>(); },
  };
  return d;
}

std::vector<const Description*> RouterDescriptions() {
  return {&NetDescTranslator(),        &SerialProtocolTranslator(),    &SwitcherDescTranslator(),
          &PathFindingTranslator(),    &PathFindingNonSeqTranslator(), &YLineTranslator(),
          &PLLevelTranslator(),        &StatusLevelTranslator(),       &TimeStandardTranslator(),
          &VideoReferenceTranslator(), &KXVgaOptionTranslator()};
}

}  // namespace orin::translator::router
