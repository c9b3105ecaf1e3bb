#include "Orin/TableModel/tables/panelsets/DefaultCategorySets.h"

#include <initializer_list>
#include <string_view>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"

namespace orin::model {
namespace {

using List = std::initializer_list<std::string_view>;

const List kList1Tail = {"VTR",  "CG",    "NET",    "SAT",  "A",   "VCR",  "CAM",  "REM",   "EMER",  "B",
                         "FILM", "PATCH", "STUDIO", "FRST", "AUX", "TEST", "MISC", "STILL", "config"};
const List kList2 = {"VTR",  "CG",   "NET", "SAT", "A", "VCR", "CAM",  "REM",  "EJ", "B",
                     "FILM", "PTCH", "STU", "FS",  "C", "AUX", "TEST", "MISC", "SS", "D"};
const List kList3 = {"VTR",  "CG",    "NET",    "SAT",  "A", "VCR", "CAM",  "REM",  "EMER",  "B",
                     "FILM", "PATCH", "STUDIO", "FRST", "C", "AUX", "TEST", "MISC", "STILL", "D"};
const List kList5 = {"VTR", "CG",   "NET",  "VCR", "CAM",  "AUX", "EJ", "SS",
                     "REM", "FILM", "PTCH", "STU", "TEST", "SAT", "FS", "MISC"};
const List kList6 = {"VTR",    "CAM",  "SAT", "EJ", "VCR",  "NET",  "REM",  "FILM",
                     "STUDIO", "MISC", "AUX", "FS", "CGEN", "TEST", "PTCH", "STILL"};
const List kList7 = {"VTR",  "CG",   "NET", "VCR",  "CAM", "AUX", "SS",  "REM",
                     "FILM", "PTCH", "STU", "TEST", "SAT", "FS",  "MISC"};
const List kList8 = {"VTR", "GFX", "STUDIO", "ENG", "REM", "NET", "EC", "POST", "XMSN", "AUX", "TEST", "NUM"};
const List kList9 = {"VTR", "CGEN", "CART", "A", "E", "CAM",   "MISC", "T/C",  "B", "F",
                     "FDL", "AUX",  "NET",  "C", "G", "STILL", "TEST", "GRFX", "D", "H"};
const List kDefault = {"default"};
const List kDflt = {"dflt"};

// How a default's categories are made.
enum class Make { Listed, First5206B, Extended };

struct DefaultRow {
  int32_t key;      // the panel input or output set type
  int32_t setType;  // the category set type of the default
  Make make;
  const List* list;
};

const DefaultRow kInputs[] = {
    {CPINPSETTYPE_5206B, CPCATSETTYPE_5206B_IN, Make::First5206B, &kList1Tail},
    {CPINPSETTYPE_6100, CPCATSETTYPE_6100_IN, Make::Listed, &kList2},
    {CPINPSETTYPE_6108, CPCATSETTYPE_6108_IN, Make::Listed, &kList3},
    {CPINPSETTYPE_560, CPCATSETTYPE_560_IN, Make::Listed, &kList5},
    {CPINPSETTYPE_6300, CPCATSETTYPE_6300_IN, Make::Listed, &kList2},
    {CPINPSETTYPE_568, CPCATSETTYPE_568_IN, Make::Listed, &kList5},
    {CPINPSETTYPE_7100, CPCATSETTYPE_7100_IN, Make::Listed, &kList3},
    {CPINPSETTYPE_ESXTND, CPCATSETTYPE_ESXTND_IN, Make::Extended, &kList3},
    {CPINPSETTYPE_7108, CPCATSETTYPE_7108_IN, Make::Listed, &kList6},
    {CPINPSETTYPE_7124, CPCATSETTYPE_7124_IN, Make::Listed, &kList7},
    {CPINPSETTYPE_7130, CPCATSETTYPE_7130_IN, Make::Listed, &kList8},
    {CPINPSETTYPE_7132, CPCATSETTYPE_7132_IN, Make::Listed, &kDefault},
    {CPINPSETTYPE_ZUDE, CPCATSETTYPE_ZUDE_IN, Make::Listed, &kDflt},
    {CPINPSETTYPE_VANTOR, CPCATSETTYPE_VANTOR_IN, Make::Listed, &kList9},
    {CPINPSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_IN, Make::Listed, &kDflt},
    {CPINPSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_IN, Make::Listed, &kList2},
};

const DefaultRow kOutputs[] = {
    {CPOUTSETTYPE_5206B, CPCATSETTYPE_5206B_OUT, Make::First5206B, &kList1Tail},
    {CPOUTSETTYPE_6100, CPCATSETTYPE_6100_OUT, Make::Listed, &kList2},
    {CPOUTSETTYPE_6108, CPCATSETTYPE_6108_OUT, Make::Listed, &kList3},
    {CPOUTSETTYPE_540, CPCATSETTYPE_540_OUT, Make::Listed, &kDflt},
    {CPOUTSETTYPE_560, CPCATSETTYPE_560_OUT, Make::Listed, &kList5},
    {CPOUTSETTYPE_6300, CPCATSETTYPE_6300_OUT, Make::Listed, &kList2},
    {CPOUTSETTYPE_568, CPCATSETTYPE_568_OUT, Make::Listed, &kList5},
    {CPOUTSETTYPE_7100, CPCATSETTYPE_7100_OUT, Make::Listed, &kList3},
    {CPOUTSETTYPE_ESXTND, CPCATSETTYPE_ESXTND_OUT, Make::Extended, &kList3},
    {CPOUTSETTYPE_7108, CPCATSETTYPE_7108_OUT, Make::Listed, &kList6},
    {CPOUTSETTYPE_7124, CPCATSETTYPE_7124_OUT, Make::Listed, &kList7},
    {CPOUTSETTYPE_7130, CPCATSETTYPE_7130_OUT, Make::Listed, &kList8},
    {CPOUTSETTYPE_7132, CPCATSETTYPE_7132_OUT, Make::Listed, &kDefault},
    {CPOUTSETTYPE_VANTOR, CPCATSETTYPE_VANTOR_OUT, Make::Listed, &kList9},
    {CPOUTSETTYPE_ZUDE, CPCATSETTYPE_ZUDE_OUT, Make::Listed, &kDflt},
    {CPOUTSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_OUT, Make::Listed, &kDflt},
    {CPOUTSETTYPE_UMD7C, CPCATSETTYPE_UMD7C_OUT, Make::Listed, &kList2},
};

template <size_t N>
std::shared_ptr<ITable> MakeOne(const DefaultRow (&rows)[N], int32_t type, const char* first, const char* routine) {
  std::shared_ptr<ITable> made;
  trace::Guard("modDefaultCategorySets", routine, [&] {
    for (const auto& row : rows) {
      if (row.key != type)
        continue;
      auto set = CreateCategorySet(row.setType);
      if (row.make == Make::First5206B)
        AddCategory(set, first);
      for (auto name : *row.list) AddCategory(set, std::string(name));
      if (row.make == Make::Extended) {
        for (int32_t n = 21; n <= 98; ++n) AddCategory(set, "CAT_" + std::to_string(n));
      }
      made = std::move(set);
      return;
    }
  });
  return made;
}

}  // namespace

std::shared_ptr<ITable> MakeDefaultInputCategorySet(int32_t type) {
  return MakeOne(kInputs, type, "ALL SRC", "Sub SetupDefaultInputCategorySets");
}

std::shared_ptr<ITable> MakeDefaultOutputCategorySet(int32_t type) {
  return MakeOne(kOutputs, type, "ALL DEST", "Sub SetupDefaultOutputCategorySets");
}

std::shared_ptr<ITable> CreateCategorySet(int32_t categorySetType) {
  auto set = DescribedTable::Create(CategorySetTableDescription());
  set->SetValue(CATEGORYSET_TPROP_CPSETTYPE, categorySetType);
  return set;
}

void AddCategory(const std::shared_ptr<ITable>& set, const std::string& category) {
  trace::Guard("modDefaultCategorySets", "Sub AddCategory", [&] {
    auto row = set->CreateRow();
    row->SetValue(CATEGORYSET_PROP_NAME, category);
    set->AddRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

}  // namespace orin::model
