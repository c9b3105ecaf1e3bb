#pragma once
// The active-set information control: the boards of the active set as its active.ini lists
// them (count, names, Ethernet and IP addresses, the CRC of each board's configuration) and
// the set's name, from the configuration server; Refresh re-reads the set. Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/setup.capnp.h"

namespace suite::controls {

class ActiveSetInfoCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "ACTIVESETINFOCTL.ActiveSetInfoCtlCtrl.1";
  static constexpr std::int32_t kRefreshDispid = -550;  // the standard Refresh

  ActiveSetInfoCtl();

  void Refresh();
  std::int16_t NumBoards();     // 1
  std::string ActiveSetName();  // 2
  // 3: the board address of DISPID 10 in the byte order of the transfer events and back
  // (the byte order reversed, so applying it twice gives the value it started from).
  std::int32_t ConvertAddress(std::int32_t address);
  std::string EthernetAddress(std::int16_t board);  // 5: 12 hexadecimal digits
  std::int16_t BoardCRC(std::int16_t board);        // 7: the set's configuration CRC for the board
  std::string BoardName(std::int16_t board);        // 9
  std::int32_t BoardAddress(std::int16_t board);    // 10: the IP address as a 32-bit value

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IActiveIni> server_;
};

}  // namespace suite::controls
