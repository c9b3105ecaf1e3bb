#pragma once
// The protocol-independent device behind one control panel, automation port or LAN client:
// it turns its translator's commands into actors of the routing engine's accumulator, answers
// through its response and keeps the panel's events, password level and destination bitmaps.
// One command runs at a time: DoCommand and FinishMessage hold the router observer's mutex,
// then the device's.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/protocols/device/devIOInterface.h"
#include "RouterControl/protocols/protocolDevice.h"
#include "RouterControl/protocols/response.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/status/routerObserver.h"

namespace rc {

class LogicalStatus;
class RCData;
class SwitcherDescriptionImage;
class SwitcherOutputImage;
class SwitcherInputImage;

// Shell switches of the device's trace lines.
extern std::int32_t commandDebug;
extern std::int32_t finishDebug;
extern std::int32_t passwordDebug;
extern std::int32_t controlDebug;
extern std::int32_t observerDebug;
extern std::int32_t subscribeDebug;
extern std::int32_t notifyDebug;

class RouterDevice : public ProtocolDevice {
 public:
  using PT = ProtocolTranslator;
  static constexpr int kAudioPairs = 8;
  enum BITMAP { CHANGED = 0, SUBSCRIBED_INDEX, CHANGED_INDEX, SUBSCRIBED_NAME, CHANGED_NAME, BITMAPS };

  RouterDevice(ProtocolTranslator* translator, Response* response, std::uint16_t deviceNumber,
               std::uint16_t logicalPanel);
  ~RouterDevice() override;
  RouterDevice(const RouterDevice&) = delete;
  RouterDevice& operator=(const RouterDevice&) = delete;

  PT::Outcome DoCommand(const PT::Request& request, BoundaryInt::BoundaryMessage* message) override;
  void FinishMessage(const BoundaryInt::BoundaryMessage* message, Acknowledge acknowledge) override;
  void SwitchNotification(RouterStatusList& list) override;
  int InitializeConfiguration() override;
  // A watched output changed (the router observer, under its mutex): unsolicited replies
  // and the destination marked changed.
  void UpdateStatus(RouterStatus& status, std::uint16_t destinationIndex) override;
  // Ends a batch: a native translator's subscription updates, then the reply is closed.
  void CloseResponse() override;
  void Show() override;
  // Registers the debug switches with the target shell.
  static void CommandsAdd();

  std::uint16_t PasswordLevel() const { return passwordLevel; }
  std::uint16_t LogicalPanel() const { return logicalPanel; }
  std::uint32_t BitmapWords() const { return bitmapWords; }
  const std::vector<std::uint32_t>& Bitmap(BITMAP which) const { return bitmaps[which]; }
  std::uint8_t EventId() const { return eventId; }
  DevIOInterface* SetAccess() const { return io.get(); }
  std::size_t Exclusions(std::uint16_t level) const { return level < exclusions.size() ? exclusions[level].size() : 0; }
  std::uint16_t AudioPairCount() const { return audioPairCount; }
  std::pair<std::uint16_t, std::uint16_t> AudioPair(int i) const { return audioPairs[static_cast<std::size_t>(i)]; }

  // Destination bitmaps (indexes beyond them are ignored).
  void SetDestChanged(std::uint16_t destination);
  void ClrDestChanged(std::uint16_t destination);
  bool TstDestChanged(std::uint16_t destination) const;
  void SetAllDestChanged();

 private:
  // No index (an unmapped one, or every one in a request); a take's plain switch mode.
  static constexpr std::uint16_t kRouterDeviceNone = 0xFFFF;
  static constexpr std::uint16_t kPlainSwitch = 0x0001;
  // InitializeConfiguration's work, with the observer's mutex and the device's held.
  void ConfigureLocked();
  using Operation = int (RouterDevice::*)();

  void InitParser();
  // The arguments of the command being run, as its translator decoded them: false when they
  // were cut short or out of range (`data` then holds the zeros of the undecoded record).
  bool Arguments(PT::GenericDataType& data) const;
  void FinishResponse(const BoundaryInt::BoundaryMessage* message, Acknowledge acknowledge);
  int RouterResetDevice();
  int RouterDefineEvent();
  int RouterClearEvent();
  int RouterSetPasswordLevel();
  int GangParametersRequest();
  int RouterSwitchBrakeawayRequest();
  int GangCommandMessage();
  void AudioPairInit();
  // Takes, locks, protects and the panel's exclusions.
  int RouterControl();
  int RouterSetExclusion();
  int RouterClearExclusion();
  void UnLockUnProtectOutputs();
  // The take, lock, protect or status arguments checked against the panel's sets (and, with
  // `switches`, mapped to the switcher's level, input and output); a bad one is reported
  // with code 4.
  int RouterArguments(PT::RouterParameters& params, ActorAccumulator::SwitchList* switches);
  int AddActor(ActorAccumulator::SwitchList& switches, const PT::RouterParameters& params);
  bool IsCommandLockProtect() const;
  std::uint16_t LevelsOf(std::uint16_t destination);
  // The destination a reported status names (COMMAND_ERROR_PARAMETERS' destination), in the
  // unit its report gives it: a take's screen of its output (lock, protect, breakaway) names the
  // logical output the take switches; every other status names the destination as the request
  // gave it, its index on this panel.
  class ReportedDestination {
   public:
    static ReportedDestination Requested(std::uint16_t index) { return ReportedDestination(index); }
    static ReportedDestination Screened(std::uint16_t logicalOutput) { return ReportedDestination(logicalOutput); }
    std::uint16_t Value() const { return value_; }

   private:
    explicit ReportedDestination(std::uint16_t value) : value_(value) {}
    std::uint16_t value_;
  };
  // Adds a status (code, destination) to the outcome of the command being run.
  void Report(PT::CommandError code, ReportedDestination destination);
  // A take refused by an exclusion goes to the status clients as every refused take does: the
  // take asked for, by this panel, with E_EXCLUDE; the legacy link's status group carries it.
  void ReportExcluded(const ActorAccumulator::SwitchList& switches) const;
  bool Excluded(std::uint16_t level, std::uint16_t source, std::uint16_t destination) const;
  int RouterReadExclusions();
  int RouterConnectWithAudioMode();
  int RouterControlByNameRequest();
  int RouterControlByIndexRequest();
  void ControlByIndexCmd(std::uint16_t source, std::uint16_t destination, std::uint32_t levelMask);
  int RouterSequenceConnect();
  int RouterSequenceConnectByName();
  void SequenceConnect(std::uint16_t sequence);
  int RouterOverrideConnect();
  int RouterPathManageCommand();
  // The first destination (source) index with a mapped output (input) whose name starts with
  // `name`; kNone when none.
  std::uint16_t DestinationByName(const char* name);
  std::uint16_t SourceByName(const char* name);

  // What a destination-status record carries besides the destination's valid statuses, one
  // entry per source with the mask of the panel levels it is routed on: the status queries
  // and the subscription updates, each by name and by index, differ only in these.
  struct StatusForm {
    bool names;        // the destination's name and each source's name
    bool panelLevels;  // the record's mask of every panel level
    bool unconfirmed;  // an unconfirmed status counts too
    // The protecting panel's name in an entry whose status has the protect bit: from each
    // level of the entry, or from the level that made the entry.
    enum Holder : std::uint8_t { HOLDER_EACH_LEVEL, HOLDER_NEW_ENTRY } holder;
    bool trace;  // notifyDebug traces each status that counts
  };
  // A query and the update of the same form carry the protecting panel's name alike, as
  // every TNP status reply of a protected entry shows it.
  static constexpr StatusForm kStatusByName{true, true, true, StatusForm::HOLDER_EACH_LEVEL, false};
  static constexpr StatusForm kStatusByIndex{false, false, false, StatusForm::HOLDER_NEW_ENTRY, false};
  static constexpr StatusForm kUpdateByName{true, false, false, StatusForm::HOLDER_EACH_LEVEL, true};
  static constexpr StatusForm kUpdateByIndex{false, false, false, StatusForm::HOLDER_NEW_ENTRY, true};
  // Fills the record of destination `d` (cleared, its counts set by the caller) in `form`,
  // from the panel levels `levelSelector` picks (-1: every level).
  void DestinationStatusRecord(PT::DestinationStatus& record, std::uint16_t d, std::int32_t levelSelector,
                               const StatusForm& form);

  // Status updates, observers and subscriptions.
  int LookUp(RCData& record);
  int AddStatusResponse(PT::RouterParameters& params, bool update);
  void SendRouterStatusUpdate(PT::RouterStatus& reply, std::uint16_t responseCode);
  int AddObserver(std::uint16_t level, std::uint16_t output, std::uint16_t destination);
  int DeleteObserver(std::uint16_t level, std::uint16_t output);
  bool Watchable(std::uint16_t level, std::uint16_t output) const;
  int RouterObserverRequest();
  int RouterObserverDelete();
  int RouterObserverDeleteAll();
  void RegisterAllOutputs();
  int RouterSubscribeByIndex();
  int RouterUnSubscribeByIndex();
  int SubscribeByIndex(bool set);
  int RouterSubscribeByName();
  int RouterUnSubscribeByName();
  int SubscribeByName(bool set);
  void SubscribeNotify();
  void Notify(bool byName);

  // Queries of names, sizes, configuration, locks, status, categories, sequences, overrides
  // and tie lines.
  int RouterSourceNameRequest();
  int RouterDestNameRequest();
  int RouterLevelNameRequest();
  int RouterPanelNameRequest();
  int NameAll(bool sources);
  int RouterSourceNameAllRequest();
  int RouterDestNameAllRequest();
  int RouterLevelNameAllRequest();
  std::uint32_t SetSourceLevelBits(std::uint16_t input);
  std::uint32_t SetDestLevelBits(std::uint16_t destination);
  int RouterConfigurationRequest();
  int RouterMatrixSizeRequest();
  int RouterAudioPairsRequest();
  int RouterPasswordLevelRequest();
  int RouterBoardInfoRequest();
  int RouterButtonConfigRequest();
  int RouterExpansionButtonRequest();
  int RouterConfigParametersRequest();
  int LockProtectFamily();
  int RouterLockedDestRequest() { return LockProtectFamily(); }
  int RouterLockedByPanelRequest() { return LockProtectFamily(); }
  int RouterProtectedDestRequest() { return LockProtectFamily(); }
  int RouterLockedByPanelNameRequest();
  int RouterStatusLPRequest();
  int RouterStatusRequest();
  int RouterStatusWithAudioModes();
  int RouterStatusRequestByName();
  int RouterStatusRequestByIndex();
  // The replies of a status query of destinations [first, last) (`all`: the query asked for
  // every destination, which counts and clears their changed marks), one per destination
  // (DestinationStatusRecord) in the by-name or the by-index form.
  void DestinationStatusReplies(std::uint16_t first, std::uint16_t last, bool all, std::int32_t levelSelector,
                                bool byName);
  int RouterCategorySizeRequest();
  int RouterCategoryInputRequest();
  int RouterCategoryOutputRequest();
  int CategoryElements(bool inputs, bool paced);
  int RouterCategoryInputElementRequest() { return CategoryElements(true, false); }
  int RouterCategoryOutputElementRequest() { return CategoryElements(false, false); }
  int RouterCatInputPacedRequest() { return CategoryElements(true, true); }
  int RouterCatOutputPacedRequest() { return CategoryElements(false, true); }
  int RouterCategoryLevelElementRequest();
  int RouterOverrideElementRequest();
  int RouterSequenceInfoRequest();
  int RouterSequenceNameRequest();
  int RouterSequenceNameAllRequest();
  int RouterPathConfigRequest();
  int RouterPathStatusRequest();
  void ExtendError(std::uint16_t destination);

  std::array<Operation, PT::PROTOCOL_COMMAND_COUNT> commandTable{};
  ActorAccumulator accumulator;
  LogicalStatus* logicalStatus = nullptr;
  std::unique_ptr<SwitchObserver> switchObserver;
  std::unique_ptr<DevIOInterface> io;
  rtos::SEM_ID mutex = nullptr;
  std::uint16_t logicalLevels = 0, logicalOutputs = 0, logicalInputs = 0, switcherLevels = 0;
  std::uint16_t logicalPanel;
  std::uint16_t localPanel = 0xFFFF;
  std::uint16_t equivalentBoard = 0;
  SwitcherDescriptionImage* description = nullptr;
  SwitcherOutputImage* switcherOutputs = nullptr;
  SwitcherInputImage* switcherInputs = nullptr;
  RouterObserver* observer;
  std::uint8_t eventId = 0;
  PT::PROTOCOL_COMMAND currentCommand = PT::NO_COMMAND;
  const PT::Request* running = nullptr;  // the request being run, during DoCommand
  PT::Outcome outcome;                   // of the request being run
  std::uint16_t audioPairCount = 0;
  std::array<std::pair<std::uint16_t, std::uint16_t>, kAudioPairs> audioPairs{};
  std::uint16_t passwordLevel = 0;
  std::uint32_t bitmapWords = 0;
  std::array<std::vector<std::uint32_t>, BITMAPS> bitmaps;
  bool wildLevel = false, wildDestination = false, wildSource = false;
  // Per switcher level the panel's own excluded (source index, destination index) pairs.
  std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> exclusions;
  std::uint16_t exclusionCapacity = 0;
  std::vector<std::uint16_t> exclusionReply;
};

}  // namespace rc
