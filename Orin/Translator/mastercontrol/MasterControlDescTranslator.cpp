// The master-control channels: one description record each, and for a channel with a
// control address or a delegation group a "Vantor" record in the machine-control table,
// put back at the line it was read from.
#include <unordered_map>
#include <vector>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

std::string NameOf(const RowPtr& row) {
  return row ? ToText(row->GetValue(0)) : std::string();
}

// "UND" (trimmed, exact case) stands for no processor.
std::string SetBlankName(const std::string& name) {
  const auto first = name.find_first_not_of(' ');
  const std::string trimmed =
      first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  return trimmed == "UND" ? std::string() : name;
}

const int32_t kTimes[] = {MASTERCONTROLDESC_PROP_TRANSITIONCUT, MASTERCONTROLDESC_PROP_TRANSITIONFAST,
                          MASTERCONTROLDESC_PROP_TRANSITIONMED, MASTERCONTROLDESC_PROP_TRANSITIONSLOW,
                          MASTERCONTROLDESC_PROP_TRANSITIONSILENT};
const char* const kTimeFields[] = {"Cut", "Fast", "Medium", "Slow", "Silent"};
const int32_t kAudio[] = {MASTERCONTROLDESC_PROP_AUDIO12, MASTERCONTROLDESC_PROP_AUDIO34,
                          MASTERCONTROLDESC_PROP_AUDIO56};
const char* const kAudioFields[] = {"Audio 1/2", "Audio 3/4", "Audio 5/6"};
const int32_t kKeys[] = {MASTERCONTROLDESC_PROP_KEY1, MASTERCONTROLDESC_PROP_KEY2, MASTERCONTROLDESC_PROP_KEY3};
const char* const kKeyFields[] = {"Key 1", "Key 2", "Key 3"};

class MasterControlDescTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "MasterControlDescTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun&) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::MasterControlDescription);
          auto* machines = legacy.table(LegacyTable::MachineControl);
          auto channels = document.Table(TABLE_MASTERCONTROLDESC);
          const Maps maps(document);
          if (!out || !machines || !channels || !maps)
            return false;
          std::vector<RowPtr> listed;
          for (const auto& channel : channels->Rows()) {
            Record record = out->createRecord(0);
            if (!ToText(channel->GetValue(MASTERCONTROLDESC_PROP_ADDRESS)).empty() ||
                router::RowOf(*channel, MASTERCONTROLDESC_PROP_DELEGATIONGROUP))
              listed.push_back(channel);
            bool error = false;
            record.setField("MCS Name", ToLegacy(channel->GetValue(MASTERCONTROLDESC_PROP_NAME)));
            record.setField("Video", NameOf(router::RowOf(*channel, MASTERCONTROLDESC_PROP_VIDEOPROCESSOR)));
            for (size_t i = 0; i < 3; ++i) {
              const RowPtr audio = router::RowOf(*channel, kAudio[i]);
              record.setField(kAudioFields[i], audio ? NameOf(audio) : std::string("UND"));
            }
            record.setField("End Transition",
                            ToLegacy(maps.end->Export(channel->GetValue(MASTERCONTROLDESC_PROP_ENDTRANSITION), error)));
            for (size_t i = 0; i < 5; ++i)
              record.setField(kTimeFields[i],
                              Global::ConvertFramesToSecondsFramesString(channel->GetValue(kTimes[i]), 299));
            for (size_t i = 0; i < 3; ++i)
              record.setField(kKeyFields[i], ToLegacy(maps.keys->Export(channel->GetValue(kKeys[i]), error)));
            record.setField("Audio config",
                            ToLegacy(maps.audio->Export(channel->GetValue(MASTERCONTROLDESC_PROP_AUDIOCONFIG), error)));
            for (const char* iso : {"ISO 1", "ISO 2", "ISO 3", "ISO 4"}) record.setField(iso, "ADD");
            record.setField("Preset select",
                            ToBoolean(channel->GetValue(MASTERCONTROLDESC_PROP_PRESETSELECT)) ? "R_PST" : "NR_PST");
            // No same-background transition is written as 0, which files and boards expect.
            const RowPtr order = router::RowOf(*channel, MASTERCONTROLDESC_PROP_SAMEBKGDTRANS);
            record.setField("Same bkgnd trans", order ? ToLegacy(order->GetValue(VANTORTRANSTYPEORDER_PROP_NAME))
                                                      : orin::classic::Value(int32_t{0}));
            record.setField("Same background play", ToBoolean(channel->GetValue(MASTERCONTROLDESC_PROP_SAMEBKGDPLAY)));
          }
          // Each channel's record goes back to the line it was read from, in ascending order.
          WriteByLine(
              listed, MASTERCONTROLDESC_HIDDEN_MACHINECONTROLLINENUMBER, [&](const RowPtr& channel, int32_t line) {
                Record record = machines->createRecord(line);
                record.setField("Device Name", ToLegacy(channel->GetValue(MASTERCONTROLDESC_PROP_NAME)));
                record.setField("Device Type", "Vantor");
                record.setField("Board", NameOf(router::RowOf(*channel, MASTERCONTROLDESC_PROP_VIDEOPROCESSOR)));
                record.setField("Port", int32_t{1});
                record.setField("Address", ToLegacy(channel->GetValue(MASTERCONTROLDESC_PROP_ADDRESS)));
                record.setField("Group", NameOf(router::RowOf(*channel, MASTERCONTROLDESC_PROP_DELEGATIONGROUP)));
                record.setField("I/O", "In");
              });
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded([&] { return DoImport(document, legacy, run); }, false);
  }

 private:
  struct Maps {
    explicit Maps(const Document& document)
        : end(CreateEnumerationConverter(document, ENUM_END_TRANSITION, false)),
          keys(CreateEnumerationConverter(document, ENUM_SHADOW_BORDER_STYLE, false)),
          audio(CreateEnumerationConverter(document, ENUM_AUDIO_CONFIGURATION, false)) {}
    explicit operator bool() const { return end && keys && audio; }
    std::shared_ptr<const PairedValueConverter> end, keys, audio;
  };

  static std::unordered_map<std::string, RowPtr> Index(const ITable& channels) {
    std::unordered_map<std::string, RowPtr> index;
    for (const auto& channel : channels.Rows())
      index[NameOf(router::RowOf(*channel, MASTERCONTROLDESC_PROP_VIDEOPROCESSOR))] = channel;
    return index;
  }

  bool DoImport(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) {
    auto* source = legacy.table(LegacyTable::MasterControlDescription);
    auto* machines = legacy.table(LegacyTable::MachineControl);
    auto channels = document.Table(TABLE_MASTERCONTROLDESC);
    const Maps maps(document);
    if (!source || !machines || !channels || !maps)
      return false;
    auto converter = [&](TableTypes type) {
      auto table = document.Table(type);
      return table ? RowConverter(0, true, *table) : RowConverter(0, true);
    };
    const RowConverter boards = converter(TABLE_NETWORKDESCRIPTION), groups = converter(TABLE_DELEGATIONGROUPS),
                       orders = converter(TABLE_VANTORTRANSTYPEORDER);
    auto index = Index(*channels);
    for (const auto& record : source->records()) {
      const std::string video = record.field("Video").toText();
      const std::string name = record.field("MCS Name").toText();
      auto it = index.find(video);
      if (it == index.end()) {
        run.Message("Master Control Description: The video processor \"" + video + "\" for channel \"" + name +
                        "\" does not exist.",
                    Message_Error);
        continue;
      }
      const RowPtr channel = it->second;
      run.Store(channel, MASTERCONTROLDESC_PROP_NAME, Value(name));
      for (size_t i = 0; i < 3; ++i) {
        const std::string text = record.field(kAudioFields[i]).toText();
        const std::string wanted = SetBlankName(text);
        bool missing = false;
        const Value board = boards.Import(Value(wanted), missing);
        if (missing && !wanted.empty())
          run.Message("Master Control Description: The Audio processor \"" + text +
                          "\" could not be found in the Network Description table.",
                      Message_Warning);
        run.Store(channel, kAudio[i], board);
      }
      bool error = false;
      run.Store(channel, MASTERCONTROLDESC_PROP_ENDTRANSITION,
                maps.end->Import(Value(record.field("End Transition").toText()), error));
      for (int32_t property : {MASTERCONTROLDESC_PROP_TRANSITIONFAST, MASTERCONTROLDESC_PROP_TRANSITIONMED,
                               MASTERCONTROLDESC_PROP_TRANSITIONSLOW, MASTERCONTROLDESC_PROP_TRANSITIONCUT,
                               MASTERCONTROLDESC_PROP_TRANSITIONSILENT}) {
        const size_t i = static_cast<size_t>(std::find(std::begin(kTimes), std::end(kTimes), property) - kTimes);
        run.Store(
            channel, property,
            Value(Global::ConvertSecondsFramesStringToFrames(record.field(kTimeFields[i]).toText(), 0, true, 299)));
      }
      for (size_t i = 0; i < 3; ++i)
        run.Store(channel, kKeys[i], maps.keys->Import(Value(record.field(kKeyFields[i]).toText()), error));
      run.Store(channel, MASTERCONTROLDESC_PROP_AUDIOCONFIG,
                maps.audio->Import(Value(record.field("Audio config").toText()), error));
      run.Store(channel, MASTERCONTROLDESC_PROP_PRESETSELECT, Value(record.field("Preset select").toText() == "R_PST"));
      // "0" and a blank field mean no same-background transition: 0 is what export writes
      // for none, and no order row a file can name is numbered 0.
      const std::string order = record.field("Same bkgnd trans").toText();
      Value found;
      if (!order.empty() && order != "0")
        found = orders.Import(Value(order), error);
      run.Store(channel, MASTERCONTROLDESC_PROP_SAMEBKGDTRANS, found.IsEmpty() ? Value(RowPtr()) : found);
      const auto play = record.field("Same background play");
      run.Store(channel, MASTERCONTROLDESC_PROP_SAMEBKGDPLAY, Value(play.isBool() && play.asBool()));
      if (auto described = std::dynamic_pointer_cast<DescribedTable>(channels))
        described->MoveToBottom(channel);
      index.erase(it);
      channel->Update(EVENTSOURCE_TRANSLATOR);
    }
    index = Index(*channels);
    int32_t line = 0;
    for (const auto& record : machines->records()) {
      ++line;
      if (record.field("Device Type").toText() != "Vantor")
        continue;
      auto it = index.find(record.field("Board").toText());
      if (it == index.end()) {
        run.Message("Machine Control: The Vantor entry \"" + record.field("Device Name").toText() +
                        "\" does not correspond to a Vantor channel.",
                    Message_Warning);
        continue;
      }
      const RowPtr channel = it->second;
      run.Store(channel, MASTERCONTROLDESC_PROP_ADDRESS, Value(record.field("Address").toText()));
      const std::string groupName = record.field("Group").toText();
      bool missing = false;
      const Value group = groups.Import(Value(groupName), missing);
      if (missing && !groupName.empty())
        run.Message(
            "Machine Control: The delegation group \"" + groupName + "\" was not found in the Delegation Groups table.",
            Message_Warning);
      run.Store(channel, MASTERCONTROLDESC_PROP_DELEGATIONGROUP, group);
      KeepLine(channel, MASTERCONTROLDESC_HIDDEN_MACHINECONTROLLINENUMBER, line);
      channel->Update(EVENTSOURCE_TRANSLATOR);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateMasterControlDescTranslator() {
  return std::make_unique<MasterControlDescTranslator>();
}

}  // namespace orin::translator::mastercontrol
