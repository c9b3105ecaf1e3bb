#pragma once
// The router control server's component: IMatrixControl, the PC's switch, physical switch,
// security and restore requests to the control processors, sent on the request group
// through the control-network socket library. The requests carry the panel number (a switch
// list the one it names, if any) and the password level of the server's settings (key
// MatrixControlServer: "Panel", default 0;
// "Password Level", default 99). A request the library refuses (too many entries, lists of
// different lengths) fails with the library's text and sends nothing.
//
// Components live on the server's loop; they share one sending socket, opened by the first
// and closed with the last, and the 16-bit property.

#include <cstdint>
#include <memory>

#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/common/CUnknown.h"
#include "suite/schema/matrixcontrol.capnp.h"

namespace suite::matrixcontrol {

// What the PC's requests carry besides their entries.
struct RequestSettings {
  std::uint16_t panel = 0;
  std::uint16_t passwordLevel = 99;
  static RequestSettings Read();  // from the server's key; defaults where a value is missing
};

class MatrixControlComponent final : public suite::common::CvComponent<suite::schema::IMatrixControl> {
 public:
  MatrixControlComponent() = default;
  ~MatrixControlComponent() override;

  // Opens the shared socket for the first component; fails with the socket's text.
  platform::com::HRESULT Initialize() override;

  kj::Promise<void> getProperty(GetPropertyContext context) override;
  kj::Promise<void> putProperty(PutPropertyContext context) override;
  kj::Promise<void> switchList(SwitchListContext context) override;
  kj::Promise<void> physicalSwitch(PhysicalSwitchContext context) override;
  kj::Promise<void> securityRequests(SecurityRequestsContext context) override;
  kj::Promise<void> restoreList(RestoreListContext context) override;

 private:
  bool counted_ = false;
};

}  // namespace suite::matrixcontrol
