#pragma once
// The product's registry control: the installation folder and the known application
// images (name, size, code CRC-16 and date) that the product's Code key lists, from the
// configuration server. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/setup.capnp.h"

namespace suite::controls {

class CrvRegCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "CRVREGCTL.CrvRegCtlCtrl.1";

  CrvRegCtl();

  std::string Path();        // 1: the installation folder
  std::int16_t NumImages();  // 6
  struct Image {
    std::string name;
    std::int32_t size = 0;
    std::int16_t crc = 0;
    double date = 0;  // OLE date
  };
  Image GetImage(std::int16_t index);  // 8

  // Not on the automation interface: creates the server's component now rather than at the
  // first call, for a program that connects to its servers at start; raises its failure.
  void Connect();

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ICorvaneRegistry> server_;
};

}  // namespace suite::controls
