#include "Orin/Application/fields/modFields.h"

#include <cstdio>

#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"

namespace orin::editor::modFields {

namespace {

constexpr std::string_view kModFieldsModule = "modFields";

template <class F, class Body>
std::shared_ptr<F> make(std::string_view routine, Body&& body) {
  return detail::Member(kModFieldsModule, routine, std::shared_ptr<F>(), [&] {
    auto field = std::make_shared<F>();
    body(*field);
    return field;
  });
}

template <class F>
void addMapItems(F& field, const EnumerationMapPtr& oMap) {
  for (const auto& item : oMap->Items()) field.AddItem(item->TableText, orin::model::Value(item->EnumeratedValue));
}

const orin::model::EnumerationMap& mapOf(const EnumerationMapPtr& oMap) {
  if (!oMap)
    detail::Fail("Object variable not set");
  return *oMap;
}

}  // namespace

std::shared_ptr<CharacterToggleField> CreateCharacterToggleField(const TablePtr& oSwitcherTable,
                                                                 const TablePtr& oThisTable) {
  return make<CharacterToggleField>("Function CreateCharacterToggleField", [&](CharacterToggleField& f) {
    f.SetSwitcherTable(oSwitcherTable);
    f.SetThisTable(oThisTable);
  });
}

std::shared_ptr<CheckedField> CreateCheckedField(bool bChecked) {
  return make<CheckedField>("Function CreateCheckedField", [&](CheckedField& f) { f.SetDefaultValue(bChecked); });
}

std::shared_ptr<ListField> CreateEnumerationField(const EnumerationMapPtr& oMap,
                                                  const std::optional<orin::model::Value>& vDefault, bool bSorted) {
  return make<ListField>("Function CreateEnumerationField", [&](ListField& f) {
    f.SetSorted(bSorted);
    f.SetDefaultValue(vDefault ? orin::model::CLong(*vDefault) : mapOf(oMap).DefaultValue());
    addMapItems(f, oMap);
  });
}

std::shared_ptr<NumericField> CreateNumericField(int16_t nMaxLength) {
  return make<NumericField>("Function CreateNumericField", [&](NumericField& f) { f.SetMaxLength(nMaxLength); });
}

std::shared_ptr<MachineControlField> CreateMachineControlField(bool bSorted) {
  return make<MachineControlField>("Function CreateMachineControlField",
                                   [&](MachineControlField& f) { f.SetSorted(bSorted); });
}

std::shared_ptr<OverloadedField> CreateOverloadedField(bool bSorted) {
  return make<OverloadedField>("Function CreateOverloadedField", [&](OverloadedField& f) { f.SetSorted(bSorted); });
}

std::shared_ptr<RowAndConstantListField> CreateRowAndEnumerationListField(const EnumerationMapPtr& oMap,
                                                                          const TablePtr& oTable, int32_t nCriteria) {
  return make<RowAndConstantListField>("Function CreateRowAndEnumerationListField", [&](RowAndConstantListField& f) {
    f.SetDefaultValue(mapOf(oMap).DefaultValue());
    addMapItems(f, oMap);
    f.SetTable(oTable);
    f.SetCriteria(nCriteria);
  });
}

std::shared_ptr<RowComboField> CreateRowComboField(const TablePtr& oTable, int32_t nCriteria, int16_t nMaxLength,
                                                   const std::string& sInputMask, bool bSorted) {
  return make<RowComboField>("Function CreateRowComboField", [&](RowComboField& f) {
    f.SetTable(oTable);
    f.SetCriteria(nCriteria);
    f.SetMaxLength(nMaxLength);
    f.SetInputMask(sInputMask);
    f.SetSorted(bSorted);
  });
}

std::shared_ptr<SwitcherInputTextAndComboField> CreateSwitcherInputTextAndComboField(const TablePtr& oTable,
                                                                                     int32_t nCriteria,
                                                                                     int16_t nMaxLength,
                                                                                     const std::string& sInputMask) {
  return make<SwitcherInputTextAndComboField>("Function CreateSwitcherInputTextAndComboField",
                                              [&](SwitcherInputTextAndComboField& f) {
                                                f.SetTable(oTable);
                                                f.SetCriteria(nCriteria);
                                                f.SetMaxLength(nMaxLength);
                                                f.SetInputMask(sInputMask);
                                              });
}

std::shared_ptr<RowListField> CreateRowListField(const TablePtr& oTable, int32_t nCriteria, bool bSorted) {
  return make<RowListField>("Function CreateRowListField", [&](RowListField& f) {
    f.SetTable(oTable);
    f.SetCriteria(nCriteria);
    f.SetSorted(bSorted);
  });
}

std::shared_ptr<StringField> CreateStringField(int16_t nMaxLength, const std::string& sInputMask, bool bTrim) {
  return make<StringField>("Function CreateStringField", [&](StringField& f) {
    f.SetMaxLength(nMaxLength);
    f.SetInputMask(sInputMask);
    f.SetCanTrim(bTrim);
  });
}

std::shared_ptr<TableListField> CreateTableListField(int32_t eTable, int32_t nCriteriaId, bool bSorted) {
  return make<TableListField>("Function CreateTableListField", [&](TableListField& f) {
    f.SetTableType(eTable);
    f.SetCriteria(nCriteriaId);
    f.SetSorted(bSorted);
  });
}

std::shared_ptr<ListField> CreateTransitionTimesField(int16_t nDefault) {
  return make<ListField>("Function CreateTransitionTimesField", [&](ListField& f) {
    f.SetDefaultValue(nDefault);
    for (int32_t i = 0; i < 300; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "%02d:%02d", i / 30, i % 30);
      f.AddItem(text, orin::model::Value(i));
    }
  });
}

}  // namespace orin::editor::modFields
