#pragma once
// The driver error report of the board layer: the error number goes into the
// task's errno and one line names the routine, source file and line with the
// error text ("Errno 0x..." at interrupt level).

namespace bsp {

// Board error numbers: module x 0x10000 + number.
inline constexpr int kErrBoardNotPresent = 0x1F50001;
inline constexpr int kErrXptTooManyTakes = 0x1F60002;
inline constexpr int kErrXptBankNotFree = 0x1F60003;
inline constexpr int kErrXptBankMovedOn = 0x1F60004;
inline constexpr int kErrXptStandby = 0x1F60005;
inline constexpr int kErrSerialNoCard = 0x1F80001;
inline constexpr int kErrSerialBadCard = 0x1F80002;
inline constexpr int kErrSerialNoList = 0x1F80003;
inline constexpr int kErrNoBootDisk = 0x1F90001;
inline constexpr int kErrNoAuxDisk = 0x1F90002;
inline constexpr int kErrNoFloppy = 0x1F90003;

const char* driverErrorText(int code);
void driverErrorReport(const char* routine, const char* file, int line, int code);

}  // namespace bsp

#define DRIVER_ERROR(code) ::bsp::driverErrorReport(__func__, __FILE_NAME__, __LINE__, (code))
