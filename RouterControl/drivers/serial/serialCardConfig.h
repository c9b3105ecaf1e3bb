#pragma once
// Maintenance of the serial-processor cards from the target shell: the card's
// configuration record, loading its software, starting and stopping port protocols with
// per-port defaults, its transmitters, per-port traffic, and the texts of control errors
// and card status codes. Every command but monitorMetrics acts on the selected card.
// Failure texts go to standard error; commands return 0 or the control error, the card
// status or -1.

#include <cstdint>
#include <string>

#include "RouterControl/drivers/serial/controlChannelLib.h"

namespace rc {

int setCard(int card);
int getCard();

int serialCache(int on);
int serialStack(int on);
int serialPurgeApp(int on);
int serialPurgeProtocol(int on);
int serialDebug(unsigned flags);
int serialIoChan(unsigned channel);
int serialIoLevel(unsigned level);
int serialDiag(int on);
int serialDirectoryBlock(unsigned block);
int serialWatchdog(unsigned count);
int serialConfigShow();

// Null sources take the defaults "serial" and "serload".
int serialLoad(const CardSource& application, const CardSource& loader);

struct PortParameters {
  CardSource protocol;
  int rate = 0, parity = 0, stop = 0, option1 = 0, option2 = 0;
};
// Ports 0 to 7 open one port, any other number all eight.
int startProtocol(int port, const CardSource& protocol, int rate, int parity, int stop, int option1, int option2,
                  int literal);
int stopProtocol(int port);
bool portActive(int port);
// Fills `p` for `port` from the defaults (-1 for a port above 7).
int getParameters(int port, PortParameters* p, int literal);
int startAProtocol(int port, const PortParameters& p);

int sSetDefaults(int port, const char* protocol, int rate, int parity, int stop, int option1, int option2);
int sGetDefaults(int port, std::string* protocol, int* rate, int* parity, int* stop, int* option1, int* option2);
int sShowDefaults(int port);
void serialDefaultsReset();  // the table's initial values, all ports idle, card 0

int transEnable();
int transDisable();
int monitorMetrics(int card, int port, int seconds);
int printMetricsDelta(const std::uint8_t* reference, const std::uint8_t* block, int port);

int decodeControlErrNo(int error);
int decodeStatus(int status);
int statusOrControl(int status);
bool asciiName(const char* text);

void serialCardConfigCommandsAdd();

}  // namespace rc
