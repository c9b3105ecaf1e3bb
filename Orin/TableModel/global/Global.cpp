#include "Orin/TableModel/global/Global.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/StringFunctions.h"
#include "Orin/TableModel/core/values/TimeFunctions.h"
#include "Orin/TableModel/global/DeviceTypeMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/global/SerialPortDefaults.h"
#include "Orin/TableModel/global/SetFolders.h"
#include "Orin/TableModel/global/TimeConversions.h"

namespace orin::model {
namespace {

constexpr std::string_view kGlobalModule = "Global";

// One member's boundary: its answer comes only from a completed call.
template <class F>
auto Forward(std::string_view routine, F&& body) {
  using R = std::decay_t<decltype(body())>;
  return trace::Guard(kGlobalModule, routine, R{}, std::forward<F>(body));
}

}  // namespace

void Global::SetVariant(Value& vDestination, const Value& vSource) {
  trace::Guard(kGlobalModule, "Sub SetVariant", [&] { orin::model::SetVariant(vDestination, vSource); });
}

bool Global::VariantsEqual(const Value& v1, const Value& v2) {
  return Forward("Function VariantsEqual", [&] { return orin::model::VariantsEqual(v1, v2); });
}

TablePtr Global::AsITable(const TablePtr& oTable) {
  return Forward("Function AsITable", [&] { return oTable; });
}

RowPtr Global::AsIRow(const RowPtr& oRow) {
  return Forward("Function AsIRow", [&] { return oRow; });
}

void Global::Pause(int16_t nSeconds) {
  trace::Guard(kGlobalModule, "Sub Pause", [&] {
    if (nSeconds > 0)
      std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
  });
}

int32_t Global::BaudRateProperty(int16_t nPortPair) {
  return Forward("Function BaudRateProperty", [&] { return orin::model::BaudRateProperty(nPortPair); });
}

int32_t Global::ProtocolProperty(int16_t nPortPair) {
  return Forward("Function ProtocolProperty", [&] { return orin::model::ProtocolProperty(nPortPair); });
}

int32_t Global::GetRowId(const RowPtr& oRow) {
  return orin::model::GetRowId(oRow);
}  // its own boundary

std::string Global::TableTypeString(int32_t eTableType) {
  return Forward("Function TableTypeString", [&] { return orin::model::TableTypeString(eTableType); });
}

std::string Global::EventSourceString(int32_t eEventSource) {
  return Forward("Function EventSourceString", [&] { return orin::model::EventSourceString(eEventSource); });
}

int16_t Global::GetCategoryLimit(int32_t eType) {
  return Forward("Function GetCategoryLimit", [&] { return orin::model::GetCategoryLimit(eType); });
}

int16_t Global::GetCategorySetMnemonicLength(int32_t eType) {
  return Forward("Function GetCategorySetMnemonicLength",
                 [&] { return orin::model::GetCategorySetMnemonicLength(eType); });
}

int16_t Global::GetInputSetMnemonicLength(int32_t eType) {
  return Forward("Function GetInputSetMnemonicLength", [&] { return orin::model::GetInputSetMnemonicLength(eType); });
}

int16_t Global::GetLevelSetMnemonicLength(int32_t eType) {
  return Forward("Function GetLevelSetMnemonicLength", [&] { return orin::model::GetLevelSetMnemonicLength(eType); });
}

int16_t Global::GetOutputSetMnemonicLength(int32_t eType) {
  return Forward("Function GetOutputSetMnemonicLength", [&] { return orin::model::GetOutputSetMnemonicLength(eType); });
}

int16_t Global::GetOverrideSetMnemonicLength(int32_t eType) {
  return Forward("Function GetOverrideSetMnemonicLength",
                 [&] { return orin::model::GetOverrideSetMnemonicLength(eType); });
}

int16_t Global::GetSequenceSetMnemonicLength(int32_t eType) {
  return Forward("Function GetSequenceSetMnemonicLength",
                 [&] { return orin::model::GetSequenceSetMnemonicLength(eType); });
}

std::shared_ptr<IMultiTable> Global::AsIMultiTable(const TablePtr& oObject) {
  return Forward("Function AsIMultiTable", [&] { return orin::model::AsIMultiTable(oObject); });
}

int32_t Global::GetRowIndex(const TablePtr& oTable, const RowPtr& oRowToFind) {
  return Forward("Function GetRowIndex", [&] { return orin::model::GetRowIndex(oTable, oRowToFind); });
}

TableTypes Global::GetTableTypeFromMCType(int32_t eMachineControlDeviceType) {
  return Forward("Function GetTableTypeFromMCType",
                 [&] { return orin::model::GetTableTypeFromMCType(eMachineControlDeviceType); });
}

MachineDeviceTypes Global::MCTypeToMachineType(int32_t eMachineControlDeviceType) {
  return Forward("Function MCTypeToMachineType",
                 [&] { return orin::model::MCTypeToMachineType(eMachineControlDeviceType); });
}

ProtoDependDeviceTypes Global::MCTypeToProtoDependType(int32_t eMachineControlDeviceType) {
  return Forward("Function MCTypeToProtoDependType",
                 [&] { return orin::model::MCTypeToProtoDependType(eMachineControlDeviceType); });
}

MachineControlDeviceTypes Global::KPDTypeToMCType(int32_t ePanelType, bool bExpansion) {
  return Forward("Function KPDTypeToMCType", [&] { return orin::model::KPDTypeToMCType(ePanelType, bExpansion); });
}

int32_t Global::CLong(const Value& vValue) {
  return Forward("Function CLong", [&] { return orin::model::CLong(vValue); });
}

Value Global::CData(const Value& vValue) {
  return Forward("Function CData", [&] { return orin::model::CData(vValue); });
}

SerProtRowPortPairs Global::GetNumberOfPortPairs(int32_t eType) {
  return Forward("Function GetNumberOfPortPairs", [&] { return orin::model::GetNumberOfPortPairs(eType); });
}

int16_t Global::ConvertSecondsFramesStringToFrames(const std::string& sSecondsFrames, int16_t nDefaultValue,
                                                   bool bNoColonAssumeFrames, int16_t nMaxFrames) {
  return Forward("Function ConvertSecondsFramesStringToFrames", [&] {
    return orin::model::ConvertSecondsFramesStringToFrames(sSecondsFrames, nDefaultValue, bNoColonAssumeFrames,
                                                           nMaxFrames);
  });
}

std::string Global::ConvertFramesToSecondsFramesString(const Value& nTotalFrames, int16_t nMaxFrames) {
  return Forward("Function ConvertFramesToSecondsFramesString",
                 [&] { return orin::model::ConvertFramesToSecondsFramesString(nTotalFrames, nMaxFrames); });
}

int16_t Global::ConvertHoursMinutesStringToMinutes(const std::string& sHoursMinutes) {
  return Forward("Function ConvertHoursMinutesStringToMinutes",
                 [&] { return orin::model::ConvertHoursMinutesStringToMinutes(sHoursMinutes); });
}

std::string Global::ConvertMinutesToHoursMinutesString(const Value& nTotalMinutes) {
  return Forward("Function ConvertMinutesToHoursMinutesString",
                 [&] { return orin::model::ConvertMinutesToHoursMinutesString(nTotalMinutes); });
}

std::string Global::Append_i(std::string& sName) {
  return Forward("Function Append_i", [&] { return orin::model::Append_i(sName); });
}

void Global::AddToDictionaryCollection(DictionaryCollection& oDictionary, const Value& vKey, const Value& vItem) {
  trace::Guard(kGlobalModule, "Sub AddToDictionaryCollection",
               [&] { orin::model::AddToDictionaryCollection(oDictionary, vKey, vItem); });
}

std::string Global::TableInfoString(const TablePtr& oTable) {
  return Forward("Function TableInfoString", [&] { return orin::model::TableInfoString(oTable); });
}

std::string Global::ErrorTypeString(int32_t eErrorType) {
  return Forward("Function ErrorTypeString", [&] { return orin::model::ErrorTypeString(eErrorType); });
}

std::string Global::TrimLeadingZeroes(const std::string& sText) {
  return Forward("Function TrimLeadingZeroes", [&] { return orin::model::TrimLeadingZeroes(sText); });
}

std::string Global::ConvertMinutesToTimeOffset(int16_t nMinutes) {
  return Forward("Function ConvertMinutesToTimeOffset",
                 [&] { return orin::model::ConvertMinutesToTimeOffset(nMinutes); });
}

std::string Global::GetCorvaneFolder() {
  return Forward("Function GetCorvaneFolder", [] { return orin::model::GetCorvaneFolder(); });
}

bool Global::DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile,
                              std::string& sErrorMessage) {
  return Forward("Function DeCompressFolder",
                 [&] { return orin::model::DeCompressFolder(sSetName, sCompressedFile, sErrorMessage); });
}

bool Global::DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile) {
  std::string message;
  return DeCompressFolder(sSetName, sCompressedFile, message);
}

bool Global::CompressFolder(const std::string& sFolder, const std::string& sCompressedFile,
                            std::string& sErrorMessage) {
  return Forward("Function CompressFolder",
                 [&] { return orin::model::CompressFolder(sFolder, sCompressedFile, sErrorMessage); });
}

bool Global::CompressFolder(const std::string& sFolder, const std::string& sCompressedFile) {
  std::string message;
  return CompressFolder(sFolder, sCompressedFile, message);
}

int16_t Global::GetTimeHour(std::string& sTime) {
  return Forward("Function GetTimeHour", [&] { return orin::model::TimeHour(sTime, true); });
}

int16_t Global::GetTimeHour() {
  std::string time;
  return GetTimeHour(time);
}

int16_t Global::GetTimeMinute(std::string& sTime) {
  return Forward("Function GetTimeMinute", [&] { return orin::model::TimeMin(sTime); });
}

int16_t Global::GetTimeMinute() {
  std::string time;
  return GetTimeMinute(time);
}

int16_t Global::GetTimeSecond(std::string& sTime) {
  return Forward("Function GetTimeSecond", [&] { return orin::model::TimeSec(sTime); });
}

int16_t Global::GetTimeSecond() {
  std::string time;
  return GetTimeSecond(time);
}

std::string Global::GetStrtok(const std::string& str, const std::string& separators, int16_t& startidx) {
  return Forward("Function GetStrtok", [&] { return orin::model::strtok(str, separators, startidx); });
}

std::string Global::GetShortName(std::string sLongFileName) {
  return Forward("Function GetShortName", [&] { return orin::model::GetShortName(sLongFileName); });
}

RowPtr Global::GetTransformedCategory(const RowPtr& oOriginalCategory, const TablePtr& oOriginalCategorySet,
                                      const TablePtr& oNewlyAssignedCategorySet) {
  return Forward("Function GetTransformedCategory", [&] {
    return orin::model::GetTransformedCategory(oOriginalCategory, oOriginalCategorySet, oNewlyAssignedCategorySet);
  });
}

}  // namespace orin::model
