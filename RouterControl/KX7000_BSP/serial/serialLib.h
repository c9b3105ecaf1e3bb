#pragma once
// serialLib: the serial-processor cards of the board. Finds and installs the
// cards, maps their dual-port memory windows, fans the shared card interrupt
// out to registered routines and drives each card's reset, transmitters, host
// interrupt, watchdog and interrupt configuration.
//
// Per-card operations check the I/O base first (installed, or present where
// noted) and otherwise report 0x1F80002 and return -1, 0, 0xFF or 0xFFFF.

#include <cstdint>

namespace bsp {

inline constexpr int MAX_SERIAL_CARDS = 3;
using SerialSvcRoutine = void (*)(std::uint16_t reason, std::uint32_t window);

int serialAutoInstall();
int serialInit(std::uint32_t ioBase, std::uint32_t window);
bool serialIsCardPresent(std::uint32_t ioBase);
bool serialIsIoBasePresent(std::uint32_t ioBase);
std::uint32_t serialIoAddrsGet(int card);
std::uint32_t serialDpramAddrsGet(int card);
int serialCardNumGet(std::uint32_t window);
int serialNumOfCardsGet();
std::uint32_t serialIoBaseFromDpramAdrs(std::uint32_t window);
int serialAddSvcRoutine(SerialSvcRoutine routine);
int serialRemoveSvcRoutine(SerialSvcRoutine routine);
int serialReset(std::uint32_t ioBase, int reset);
int serialResetWithoutInit(std::uint32_t ioBase, int reset);
int serialTransmitterStateSet(std::uint32_t ioBase, int off);
int serialHostIntAssert(std::uint32_t ioBase);
bool serialIsHostIntServiced(std::uint32_t ioBase);
int serialWatchDogEnable(std::uint32_t ioBase);
int serialWatchDogDisable(std::uint32_t ioBase);
int serialWatchDog(std::uint32_t ioBase);
std::uint16_t serialWatchDogGet(std::uint32_t ioBase);
int serialWatchDogGetTo(std::uint32_t ioBase, std::uint16_t* word);
std::uint8_t serialFpgaRevisionGet(std::uint32_t ioBase);
int serialDpramAdrsSet(std::uint32_t ioBase, std::uint32_t window);
int serialIntConnect(int line);
int serialIntConfigSet(std::uint32_t ioBase, int line, int mode, int enable);
int serialIntStateSet(std::uint32_t ioBase, int enable);
bool serialIsSerialIntPending(std::uint32_t ioBase);
std::uint16_t serialIntReasonGet(std::uint32_t ioBase);
int serialShow();
void serialLibReset();  // no card installed (a fresh board)

}  // namespace bsp
