#include "Orin/Translator/describe/Description.h"

#include <sstream>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/describe/FamilyDescription.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterDescriptions.h"

namespace orin::translator::describe {

ConverterSpec Plain() {
  return {.rule = ConverterRule::Plain};
}

ConverterSpec Enumeration(int32_t map, bool caseSensitive) {
  return {.rule = ConverterRule::Enumeration, .map = map, .caseSensitive = caseSensitive};
}

ConverterSpec RowBy(orin::model::TableTypes target, int32_t namingProperty, int32_t criterion, bool allowBlanks,
                    std::string_view criterionName) {
  return {.rule = ConverterRule::Row,
          .target = target,
          .namingProperty = namingProperty,
          .criterion = criterion,
          .allowBlanks = allowBlanks,
          .label = criterionName};
}

ConverterSpec ConverterFromFacts(const orin::model::Column& column) {
  const auto& facts = column.facts;
  if (facts.enumerationMap >= 0)
    return Enumeration(facts.enumerationMap, facts.caseSensitiveCodes);
  if (facts.target != orin::model::TABLE_NONE)
    return RowBy(facts.target, facts.namingProperty, facts.criterion, facts.blankAllowed);
  return Plain();
}

ConverterSpec EffectiveConverter(const FieldSpec& field, const orin::model::Column* column) {
  if (field.converter && field.converter->rule != ConverterRule::FromColumn)
    return *field.converter;
  return column ? ConverterFromFacts(*column) : Plain();
}

namespace {

std::string ConverterText(const ConverterSpec& spec, const orin::model::TableCatalog& catalog) {
  switch (spec.rule) {
    case ConverterRule::FromColumn:
    case ConverterRule::Plain:
      return "plain";
    case ConverterRule::Enumeration:
      return "enumeration " + EnumerationMapName(spec.map) + (spec.caseSensitive ? ", case-sensitive" : "");
    case ConverterRule::Row: {
      std::string text = "row of " + catalog.TableClass(spec.target);
      if (const auto* d = catalog.Description(spec.target))
        if (const auto* c = d->FindColumn(spec.namingProperty))
          text += " by \"" + std::string(c->name) + "\"";
      if (spec.criterion != orin::model::CRIT_NONE)
        text += ", criterion " + (spec.label.empty()
                                      ? std::to_string(spec.criterion)
                                      : std::string(spec.label) + " (" + std::to_string(spec.criterion) + ")");
      text += spec.allowBlanks ? ", blanks allowed" : ", no blanks";
      return text;
    }
    case ConverterRule::Custom:
      return spec.label.empty() ? std::string("own converter") : std::string(spec.label);
  }
  return {};
}

}  // namespace

bool IsTranslatedFile(const std::string& fileName) {
  namespace txt = orin::classic::txt;
  const std::string upper = txt::upper(fileName);
  for (const auto* d : Descriptions()) {
    if (txt::upper(orin::classic::singleTableSpec(d->legacy).file) == upper)
      return true;
    for (auto companion : d->companions)
      if (txt::upper(orin::classic::singleTableSpec(companion).file) == upper)
        return true;
  }
  for (auto [table, type] : {std::pair{orin::classic::LegacyTable::KPDDevice, TRANSLATOR_KPDDEVICES},
                             std::pair{orin::classic::LegacyTable::MachineControl, TRANSLATOR_MACHINECONTROL}})
    if (panels::IsPanelTranslatorType(type) && txt::upper(orin::classic::singleTableSpec(table).file) == upper)
      return true;
  for (auto [table, type] :
       {std::pair{orin::classic::LegacyTable::MasterControlDescription, TRANSLATOR_MASTERCONTROLDESC},
        std::pair{orin::classic::LegacyTable::VantorSystemDelegation, TRANSLATOR_SYSTEMDELEGATION},
        std::pair{orin::classic::LegacyTable::VantorSystem, TRANSLATOR_VANTORSYSTEM},
        std::pair{orin::classic::LegacyTable::VantorUMD, TRANSLATOR_VANTORUMD}})
    if (mastercontrol::IsMasterControlTranslatorType(type) &&
        txt::upper(orin::classic::singleTableSpec(table).file) == upper)
      return true;
  const auto dot = upper.rfind('.');
  if (dot == std::string::npos)
    return false;
  const std::string extension = upper.substr(dot + 1);
  const std::pair<orin::classic::LegacyTables, int32_t> families[] = {
      {orin::classic::LegacyTables::SwitcherInputs, TRANSLATOR_SWITCHERINPUTS},
      {orin::classic::LegacyTables::SwitcherOutputs, TRANSLATOR_SWITCHEROUTPUTS},
      {orin::classic::LegacyTables::VantorTransitionTypeSets, TRANSLATOR_VANTORTRANSTYPESET},
      {orin::classic::LegacyTables::VantorLevelSets, TRANSLATOR_VANTORLEVELSET},
      {orin::classic::LegacyTables::VantorInputSets, TRANSLATOR_VANTORINPUTSET},
      {orin::classic::LegacyTables::VantorDVESets, TRANSLATOR_VANTORINPUTSET},
      {orin::classic::LegacyTables::VantorOutputSets, TRANSLATOR_VANTOROUTPUTSET},
      {orin::classic::LegacyTables::VantorFillKeySets, TRANSLATOR_VANTORFILLKEYSET},
      {orin::classic::LegacyTables::VantorQuickPickSets, TRANSLATOR_QUICKPICKSET},
      {orin::classic::LegacyTables::MachineControlSets, TRANSLATOR_MACHINECONTROLSET}};
  for (const auto& [family, type] : families)
    if (txt::upper(orin::classic::familySpec(family).extension) == extension &&
        (router::IsSwitcherListType(type) || mastercontrol::IsMasterControlTranslatorType(type)))
      return true;
  for (const auto* family : FamilyDescriptions())
    if (txt::upper(orin::classic::familySpec(family->family).extension) == extension)
      return true;
  return false;
}

std::string DescribeText(const Description& d, const orin::model::TableCatalog& catalog) {
  std::ostringstream out;
  const auto& spec = orin::classic::singleTableSpec(d.legacy);
  out << d.type << " \"" << TranslatorName(d.type) << "\" (" << d.className << ")\n";
  out << "  set file:  \"" << spec.name << "\" (file " << spec.file << ")\n";
  out << "  model:     " << catalog.TableClass(d.table) << " (table type " << d.table << ")\n";
  const char* matching[] = {"append one row per record", "fill the first row (made when empty)",
                            "fill the row the record's key finds", "fill the row at the record's position"};
  out << "  matching:  " << matching[static_cast<int>(d.matching)] << "\n";
  out << "  yields:    " << (d.checkpoints == Checkpoints::AfterEachRecord ? "after each record" : "never") << "\n";
  const auto* table = catalog.Description(d.table);
  out << "  fields (import order, export order):\n";
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const auto& f = d.fields[i];
    const auto* column = table ? table->FindColumn(f.column) : nullptr;
    const int in = f.importOrder < 0 ? static_cast<int>(i) : f.importOrder;
    const int ex = f.exportOrder < 0 ? static_cast<int>(i) : f.exportOrder;
    out << "    \"" << f.field << "\" -> "
        << (column ? std::string(column->name) : "property " + std::to_string(f.column)) << " (" << f.column
        << "): " << (f.code ? std::string("own code") : ConverterText(EffectiveConverter(f, column), catalog))
        << (f.converter || f.code ? "" : " (from the column)") << "; orders " << in << ", " << ex;
    if (f.writeOnlyWhenSet)
      out << "; written only when set";
    if (f.warn == WarnWhen::NonEmptyText)
      out << "; warns only for a non-empty text";
    if (f.warn == WarnWhen::Never)
      out << "; no field warning";
    out << "\n";
  }
  for (auto companion : d.companions) {
    const auto& other = orin::classic::singleTableSpec(companion);
    out << "  also:      \"" << other.name << "\" (file " << other.file << ")\n";
  }
  if (d.beforeWalk || d.afterWalk || d.afterRecord || d.hooks)
    out << "  code:      " << (d.beforeWalk ? "before the walk " : "") << (d.afterRecord ? "after each record " : "")
        << (d.afterWalk ? "after the walk" : "") << (d.hooks ? "own hooks" : "") << "\n";
  return out.str();
}

}  // namespace orin::translator::describe
