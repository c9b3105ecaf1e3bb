// The control defaults of each master-control channel. The set file exists in two layouts;
// either is read, and the later one is always written.
#include <string>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using describe::Description;
using describe::FieldSpec;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

const char* const kFields[] = {"MCS Name",   "Video standard", "Off air level", "Dim level",
                               "Over ratio", "Audio balance",  "Audio level",   "Audio meter gain"};

// The earlier layout's video standards in the current map's texts.
std::string ConvertVideoStandardField(const std::string& standard) {
  if (standard == "525      Componen")
    return "480I@59.94 (4x3, 270 Mbits)";
  if (standard == "625      Componen")
    return "575I@50 (4x3, 270 Mbits)";
  if (standard == "525      Composit")
    return "525 Composite (DVP/AVP only)";
  return standard;
}

class VideoStandard final : public IValueConverter {
 public:
  explicit VideoStandard(std::shared_ptr<const PairedValueConverter> map) : map_(std::move(map)) {}
  Value Export(const Value& value, bool& error) const override { return map_->Export(value, error); }
  Value Import(const Value& value, bool& error) const override {
    return map_->Import(value.IsText() ? Value(ConvertVideoStandardField(value.Text())) : value, error);
  }
  std::string Describe() const override { return "earlier texts rewritten, then " + map_->Describe(); }

 private:
  std::shared_ptr<const PairedValueConverter> map_;
};

// The first row whose channel bears the record's name exactly.
class ControlDefaultHooks final : public describe::Hooks {
 public:
  RowPtr FindRow(TranslationRun& run, const Record& record) override {
    const std::string name = record.field("MCS Name").toText();
    for (const auto& row : run.Document().Table(TABLE_VANTORCONTROLDEFAULTS)->Rows()) {
      const RowPtr channel = router::RowOf(*row, VANTORCONTROLDEFAULT_PROP_MCS);
      if (channel && ToText(channel->GetValue(MASTERCONTROLDESC_PROP_NAME)) == name)
        return row;
    }
    run.Message("A matching record for Van Control Default \"" + name +
                    "\" was not found in the Master Control Description table.",
                Message_Warning);
    return nullptr;
  }
};

// A file of the earlier layout is read through the later one: its records are copied over.
bool TakeEarlierLayout(TranslationRun& run) {
  auto* later = run.Legacy().table(LegacyTable::VantorControlDefaultPost61);
  auto* earlier = run.Legacy().table(LegacyTable::VantorControlDefaultPre61);
  if (!later || !earlier || later->count() > 0)
    return true;
  for (const auto& record : earlier->records()) {
    auto copy = later->createRecord(0);
    for (const char* field : kFields) copy.setField(field, record.field(field));
  }
  return true;
}

constexpr std::string_view kDefault = " is not valid. This field will be set to it's default value.";

}  // namespace

const Description& VanCntlDefaultTranslator() {
  static const Description d{
      .type = TRANSLATOR_VANTORCONTROLDEFAULT,
      .className = "VanCntlDefaultTranslator",
      .legacy = LegacyTable::VantorControlDefaultPost61,
      .table = TABLE_VANTORCONTROLDEFAULTS,
      .fields =
          {
              {.field = "MCS Name",
               .column = VANTORCONTROLDEFAULT_PROP_MCS,
               .code = [](const Document&) -> std::shared_ptr<describe::CodeField> {
                 class Channel final : public describe::CodeField {
                  public:
                   void Import(TranslationRun&, const Record&, const RowPtr&) override {}
                   void Export(TranslationRun&, Record& record, const RowPtr& row) override {
                     const RowPtr channel = router::RowOf(*row, VANTORCONTROLDEFAULT_PROP_MCS);
                     record.setField("MCS Name",
                                     channel ? ToText(channel->GetValue(MASTERCONTROLDESC_PROP_NAME)) : std::string());
                   }
                 };
                 return std::make_shared<Channel>();
               }},
              CodedField("Video standard", VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD,
                         {.rule = describe::ConverterRule::Custom,
                          .make = [](const Document& document) -> ConverterPtr {
                            auto map = CreateEnumerationConverter(document, ENUM_VANTORCONTROLDEFAULT_VS, false);
                            return map ? std::make_shared<VideoStandard>(map) : nullptr;
                          },
                          .label = "earlier texts rewritten, then enumeration ENUM_VANTORCONTROLDEFAULT_VS"},
                         "Vantor Control Defaults: The Video Standard ",
                         " is not valid in this version of Corvane. This field will be set to it's default value.", 7),
              CodedField("Off air level", VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_OFFAIRLEVEL),
                         "Vantor Control Defaults: The Off Air Level ", kDefault, 5),
              CodedField("Dim level", VANTORCONTROLDEFAULT_PROP_DIMLEVEL,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_DIMLEVEL),
                         "Vantor Control Defaults: The Dim Level ", kDefault, 3),
              CodedField("Over ratio", VANTORCONTROLDEFAULT_PROP_OVERRATIO,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_OVERRATIO),
                         "Vantor Control Defaults: The Over Ratio ", kDefault, 6),
              CodedField("Audio balance", VANTORCONTROLDEFAULT_PROP_AUDIOBALANCE,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE),
                         "Vantor Control Defaults: The Audio Balance ",
                         " is not valid. This field will have to be reset.", 1),
              CodedField("Audio level", VANTORCONTROLDEFAULT_PROP_AUDIOLEVEL,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL),
                         "Vantor Control Defaults: The Audio Level ", kDefault, 2),
              CodedField("Audio meter gain", VANTORCONTROLDEFAULT_PROP_METERGAIN,
                         describe::Enumeration(ENUM_VANTORCONTROLDEFAULT_METERGAIN),
                         "Vantor Control Defaults: The Meter Gain ", kDefault, 4),
          },
      .matching = describe::Matching::ByKey,
      .checkpoints = describe::Checkpoints::Never,
      .beforeWalk = TakeEarlierLayout,
      .hooks = [](const Document&) { return std::make_shared<ControlDefaultHooks>(); },
  };
  return d;
}

}  // namespace orin::translator::mastercontrol
