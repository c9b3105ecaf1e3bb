#include "suite/servers/SetupServer/tables/SwitcherDescriptionTable.h"

namespace suite::setup {

namespace {

using Description = crvtabs::SwitcherDescription;
constexpr const char* kDescriptionTable = "switcherdescription";

// An accessor of one value of a logical level: the table, the out-parameter, the member.
template <typename Context, typename Set, typename Member>
Accessor<Description, Context> LevelValue(const char* out, Set set, Member member) {
  return Accessor<Description, Context>().Table(kDescriptionTable).Given(out).Number(
      set, [member](const Description& t, const auto& p) { return (t.*member)(Record(p.getLevel())); });
}

// A name of a logical level: length 9, the 8 characters stripped of their blanks.
template <typename Context, typename SetLength, typename SetText, typename Member>
Accessor<Description, Context> LevelName(const char* size, const char* out, const char* allocation, SetLength setLength,
                               SetText setText, Member member) {
  return Accessor<Description, Context>().Table(kDescriptionTable).Given(size).Given(out).Text(
      setLength, setText, 9, allocation,
      [member](const Description& t, const auto& p) { return StrippedName((t.*member)(Record(p.getLevel()))); });
}

}  // namespace

kj::Promise<void> SwitcherDescriptionTable::getTotalLevels(GetTotalLevelsContext context) {
  static const auto accessor = Describe<GetTotalLevelsContext>()
                                   .Table(kDescriptionTable)
                                   .Given("levelcnt")
                                   .Number(&ResultsOf<GetTotalLevelsContext>::setLevelCnt,
                                           [](const Description& t, const auto&) { return t.GetNumElements(); });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getNumLevels(GetNumLevelsContext context) {
  static const auto accessor = Describe<GetNumLevelsContext>()
                                   .Table(kDescriptionTable)
                                   .Given("switchername")
                                   .Given("levelcnt")
                                   .Number(&ResultsOf<GetNumLevelsContext>::setLevelCnt, [](const Description& t, const auto& p) {
                                     return t.GetNumLevels(NameIn(p.getNameLength(), p.getSwitcherName()));
                                   });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getLogLevel(GetLogLevelContext context) {
  static const auto accessor = Describe<GetLogLevelContext>()
                                   .Table(kDescriptionTable)
                                   .Given("switchername")
                                   .Given("levelname")
                                   .Given("loglev")
                                   .Number(&ResultsOf<GetLogLevelContext>::setLogLev, [](const Description& t, const auto& p) {
                                     return t.GetLogLevel(NameIn(p.getSwitcherNameLength(), p.getSwitcherName()),
                                                          NameIn(p.getLevelNameLength(), p.getLevelName()));
                                   });
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getLevelName(GetLevelNameContext context) {
  using R = ResultsOf<GetLevelNameContext>;
  static const auto accessor = LevelName<GetLevelNameContext>("levsize", "levelname", "*levelname", &R::setLevSize,
                                                              &R::setLevelName, &Description::GetLevelName);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getSwitcherName(GetSwitcherNameContext context) {
  using R = ResultsOf<GetSwitcherNameContext>;
  static const auto accessor = LevelName<GetSwitcherNameContext>(
      "snsize", "switchername", "*switchername", &R::setSnSize, &R::setSwitcherName, &Description::GetSwitcherName);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getNumInputs(GetNumInputsContext context) {
  static const auto accessor =
      LevelValue<GetNumInputsContext>("numin", &ResultsOf<GetNumInputsContext>::setNumIn, &Description::GetNumInputs);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getNumOutputs(GetNumOutputsContext context) {
  static const auto accessor =
      LevelValue<GetNumOutputsContext>("numout", &ResultsOf<GetNumOutputsContext>::setNumOut, &Description::GetNumOutputs);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getBoardNum(GetBoardNumContext context) {
  static const auto accessor =
      LevelValue<GetBoardNumContext>("boardnum", &ResultsOf<GetBoardNumContext>::setBoardNum, &Description::GetBoardNum);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getVerticalInterval(GetVerticalIntervalContext context) {
  static const auto accessor = LevelValue<GetVerticalIntervalContext>(
      "vi", &ResultsOf<GetVerticalIntervalContext>::setVi, &Description::GetVerticalInterval);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getReverseAudio(GetReverseAudioContext context) {
  static const auto accessor = LevelValue<GetReverseAudioContext>(
      "reverse_audio", &ResultsOf<GetReverseAudioContext>::setReverseAudio, &Description::GetReverseAudio);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getMachineControl(GetMachineControlContext context) {
  static const auto accessor = LevelValue<GetMachineControlContext>(
      "machine_control", &ResultsOf<GetMachineControlContext>::setMachineControl, &Description::GetMachineControl);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getPhysicalLevel(GetPhysicalLevelContext context) {
  static const auto accessor = LevelValue<GetPhysicalLevelContext>(
      "physical_level", &ResultsOf<GetPhysicalLevelContext>::setPhysicalLevel, &Description::GetPhysicalLevel);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getFollowLevel(GetFollowLevelContext context) {
  static const auto accessor = LevelValue<GetFollowLevelContext>(
      "follow_level", &ResultsOf<GetFollowLevelContext>::setFollowLevel, &Description::GetFollowLevel);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getDriver(GetDriverContext context) {
  static const auto accessor =
      LevelValue<GetDriverContext>("driver", &ResultsOf<GetDriverContext>::setDriver, &Description::GetDriver);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getThreeStage(GetThreeStageContext context) {
  static const auto accessor = LevelValue<GetThreeStageContext>(
      "three_stage", &ResultsOf<GetThreeStageContext>::setThreeStage, &Description::GetThreeStage);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getThreeStageIn(GetThreeStageInContext context) {
  static const auto accessor =
      LevelValue<GetThreeStageInContext>("numin", &ResultsOf<GetThreeStageInContext>::setNumIn, &Description::GetThreeStageIn);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getThreeStageOut(GetThreeStageOutContext context) {
  static const auto accessor = LevelValue<GetThreeStageOutContext>(
      "numout", &ResultsOf<GetThreeStageOutContext>::setNumOut, &Description::GetThreeStageOut);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getQL700OffTime(GetQL700OffTimeContext context) {
  static const auto accessor = LevelValue<GetQL700OffTimeContext>(
      "ql700_off_time", &ResultsOf<GetQL700OffTimeContext>::setQl700OffTime, &Description::GetQL700OffTime);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getOption(GetOptionContext context) {
  static const auto accessor =
      LevelValue<GetOptionContext>("option", &ResultsOf<GetOptionContext>::setOption, &Description::GetOption);
  return Serve(context, accessor);
}

kj::Promise<void> SwitcherDescriptionTable::getAudioMode(GetAudioModeContext context) {
  static const auto accessor =
      LevelValue<GetAudioModeContext>("audio_mode", &ResultsOf<GetAudioModeContext>::setAudioMode, &Description::GetAudioMode);
  return Serve(context, accessor);
}

}  // namespace suite::setup
