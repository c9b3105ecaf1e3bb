#include "Orin/Translator/router/RouterFields.h"

#include "Orin/ClassicSet/table/Table.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/Translator/ValueBridge.h"

namespace orin::translator::router {

using orin::model::Value;

std::string FieldText(const orin::classic::Record& record, std::string_view field) {
  return record.field(field).toText();
}

RowPtr RowOf(const orin::model::IRow& row, int32_t property) {
  const Value v = row.GetValue(property);
  return v.IsRow() ? v.Row() : nullptr;
}

LevelLookup::LevelLookup(const orin::model::Document& document) {
  auto table = const_cast<orin::model::Document&>(document).Table(orin::model::TABLE_SWITCHERDESCRIPTION);
  if (!table)
    return;
  for (const auto& row : table->Rows()) {
    const std::string switcher = orin::model::ToText(row->GetValue(orin::model::SWITDESC_PROP_SWITCHER));
    const std::string level = orin::model::ToText(row->GetValue(orin::model::SWITDESC_PROP_LEVEL));
    levels_.try_emplace({switcher, level}, row);  // the first in table order stays
  }
}

RowPtr LevelLookup::Find(const std::string& switcher, const std::string& level) const {
  auto it = levels_.find({switcher, level});
  return it == levels_.end() ? nullptr : it->second;
}

GroupPositions::GroupPositions(const orin::model::Document& document) {
  auto table = const_cast<orin::model::Document&>(document).Table(orin::model::TABLE_PATHFINDINGSEQ);
  if (!table)
    return;
  rows_ = table->Rows();
  for (size_t i = 0; i < rows_.size(); ++i) positions_.emplace(rows_[i].get(), static_cast<int32_t>(i));
}

RowPtr GroupPositions::At(int64_t position) const {
  return position >= 0 && position < static_cast<int64_t>(rows_.size()) ? rows_[static_cast<size_t>(position)]
                                                                        : nullptr;
}

int32_t GroupPositions::PositionOf(const RowPtr& row) const {
  auto it = row ? positions_.find(row.get()) : positions_.end();
  return it == positions_.end() ? -1 : it->second;
}

namespace {

class LevelPairCode final : public describe::CodeField {
 public:
  LevelPairCode(LevelPair pair, const orin::model::Document& document) : pair_(pair), levels_(document) {}

  void Import(TranslationRun& run, const orin::classic::Record& record, const RowPtr& row) override {
    const std::string level = FieldText(record, pair_.levelField);
    if (RowPtr found = levels_.Find(FieldText(record, pair_.switcherField), level))
      run.Store(row, pair_.property, Value(found));
    else
      run.Message(Prefix(record) + "\"" + level + "\" couldn't be found in the Switcher Description Table.",
                  Message_Warning);
  }

  void Export(TranslationRun&, orin::classic::Record& record, const RowPtr& row) override {
    const RowPtr level = RowOf(*row, pair_.property);
    if (!level)
      return;
    const auto switcher = ToLegacy(level->GetValue(orin::model::SWITDESC_PROP_SWITCHER));
    const auto name = ToLegacy(level->GetValue(orin::model::SWITDESC_PROP_LEVEL));
    if (pair_.levelFirst) {
      record.setField(pair_.levelField, name);
      record.setField(pair_.switcherField, switcher);
    } else {
      record.setField(pair_.switcherField, switcher);
      record.setField(pair_.levelField, name);
    }
  }

 private:
  std::string Prefix(const orin::classic::Record& record) const {
    if (!pair_.namesSet || !record.table())
      return std::string(pair_.warning);
    return std::string(pair_.warning) + orin::classic::txt::upper(record.table()->name()) + ":  Level ";
  }

  LevelPair pair_;
  LevelLookup levels_;
};

class NumberWhenSetCode final : public describe::CodeField {
 public:
  NumberWhenSetCode(std::string_view field, int32_t property, int32_t whenSet)
      : field_(field), property_(property), whenSet_(whenSet) {}

  void Import(TranslationRun& run, const orin::classic::Record& record, const RowPtr& row) override {
    run.Store(row, property_, Value(record.field(field_).toNumber().value_or(0)));
  }
  void Export(TranslationRun&, orin::classic::Record& record, const RowPtr& row) override {
    if (RowOf(*row, whenSet_))
      record.setField(field_, ToLegacy(row->GetValue(property_)));
  }

 private:
  std::string_view field_;
  int32_t property_;
  int32_t whenSet_;
};

class ZeroWhenBlankConverter final : public IValueConverter {
 public:
  Value Export(const Value& value, bool&) const override { return value; }
  Value Import(const Value& value, bool& error) const override {
    if (IsBlank(value))
      return Value(int32_t{0});
    try {
      return Value(orin::model::ToLong(value));
    } catch (const orin::model::ConversionError&) {
      error = true;
      return Value(int32_t{0});
    }
  }
  std::string Describe() const override { return "whole number, 0 when blank"; }
};

}  // namespace

std::function<std::shared_ptr<describe::CodeField>(const orin::model::Document&)> LevelPairField(LevelPair pair) {
  return [pair](const orin::model::Document& document) { return std::make_shared<LevelPairCode>(pair, document); };
}

std::function<std::shared_ptr<describe::CodeField>(const orin::model::Document&)> NumberWhenSet(std::string_view field,
                                                                                                int32_t property,
                                                                                                int32_t whenSet) {
  return [=](const orin::model::Document&) { return std::make_shared<NumberWhenSetCode>(field, property, whenSet); };
}

describe::ConverterSpec ZeroWhenBlank() {
  return {
      .rule = describe::ConverterRule::Custom,
      .make = [](const orin::model::Document&) -> ConverterPtr { return std::make_shared<ZeroWhenBlankConverter>(); },
      .label = "whole number, 0 when blank"};
}

}  // namespace orin::translator::router
