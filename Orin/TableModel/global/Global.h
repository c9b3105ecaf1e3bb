#pragma once

// The object model's helpers for the other components, called without creating
// anything: Global::TableTypeString(40). Each member reports its step-in and
// step-out under "Global", passes its arguments on (by reference where the
// helper changes them) and returns the helper's answer; an error that reaches
// the member is reported and the member answers its result type's empty value
// (no object, 0, false, the empty text, Empty). Nothing is kept between calls.
// Inside the library the helpers are called directly, never through Global.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/Value.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"

namespace orin::model {

class Global {
 public:
  Global() = delete;

  static void SetVariant(Value& vDestination, const Value& vSource);
  static bool VariantsEqual(const Value& v1, const Value& v2);
  static TablePtr AsITable(const TablePtr& oTable);
  static RowPtr AsIRow(const RowPtr& oRow);
  // Returns once at least `nSeconds` have passed (at once for 0 or less).
  static void Pause(int16_t nSeconds);
  static int32_t BaudRateProperty(int16_t nPortPair);
  static int32_t ProtocolProperty(int16_t nPortPair);
  static int32_t GetRowId(const RowPtr& oRow);
  static std::string TableTypeString(int32_t eTableType);
  static std::string EventSourceString(int32_t eEventSource);
  static int16_t GetCategoryLimit(int32_t eType);
  static int16_t GetCategorySetMnemonicLength(int32_t eType);
  static int16_t GetInputSetMnemonicLength(int32_t eType);
  static int16_t GetLevelSetMnemonicLength(int32_t eType);
  static int16_t GetOutputSetMnemonicLength(int32_t eType);
  static int16_t GetOverrideSetMnemonicLength(int32_t eType);
  static int16_t GetSequenceSetMnemonicLength(int32_t eType);
  static std::shared_ptr<IMultiTable> AsIMultiTable(const TablePtr& oObject);
  static int32_t GetRowIndex(const TablePtr& oTable, const RowPtr& oRowToFind);
  static TableTypes GetTableTypeFromMCType(int32_t eMachineControlDeviceType);
  static MachineDeviceTypes MCTypeToMachineType(int32_t eMachineControlDeviceType);
  static ProtoDependDeviceTypes MCTypeToProtoDependType(int32_t eMachineControlDeviceType);
  static MachineControlDeviceTypes KPDTypeToMCType(int32_t ePanelType, bool bExpansion);
  static int32_t CLong(const Value& vValue);
  static Value CData(const Value& vValue);
  static SerProtRowPortPairs GetNumberOfPortPairs(int32_t eType);
  static int16_t ConvertSecondsFramesStringToFrames(const std::string& sSecondsFrames, int16_t nDefaultValue = 0,
                                                    bool bNoColonAssumeFrames = true, int16_t nMaxFrames = 299);
  static std::string ConvertFramesToSecondsFramesString(const Value& nTotalFrames, int16_t nMaxFrames = 299);
  static int16_t ConvertHoursMinutesStringToMinutes(const std::string& sHoursMinutes);
  static std::string ConvertMinutesToHoursMinutesString(const Value& nTotalMinutes);
  static std::string Append_i(std::string& sName);
  static void AddToDictionaryCollection(DictionaryCollection& oDictionary, const Value& vKey, const Value& vItem);
  static std::string TableInfoString(const TablePtr& oTable);
  static std::string ErrorTypeString(int32_t eErrorType);
  static std::string TrimLeadingZeroes(const std::string& sText);
  static std::string ConvertMinutesToTimeOffset(int16_t nMinutes);
  static std::string GetCorvaneFolder();
  static bool DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile,
                               std::string& sErrorMessage);
  static bool DeCompressFolder(const std::string& sSetName, const std::string& sCompressedFile);
  static bool CompressFolder(const std::string& sFolder, const std::string& sCompressedFile,
                             std::string& sErrorMessage);
  static bool CompressFolder(const std::string& sFolder, const std::string& sCompressedFile);
  // An empty `sTime` stands for the current time of day, which it then receives.
  static int16_t GetTimeHour(std::string& sTime);
  static int16_t GetTimeHour();
  static int16_t GetTimeMinute(std::string& sTime);
  static int16_t GetTimeMinute();
  static int16_t GetTimeSecond(std::string& sTime);
  static int16_t GetTimeSecond();
  static std::string GetStrtok(const std::string& str, const std::string& separators, int16_t& startidx);
  static std::string GetShortName(std::string sLongFileName);
  static RowPtr GetTransformedCategory(const RowPtr& oOriginalCategory, const TablePtr& oOriginalCategorySet,
                                       const TablePtr& oNewlyAssignedCategorySet);
};

}  // namespace orin::model
