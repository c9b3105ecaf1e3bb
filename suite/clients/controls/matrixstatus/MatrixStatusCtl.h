#pragma once
// The router status control: the routed input and status flags of every output on every
// level of the active set, read from the router status server, and its changes as events:
// event 1 RouterStatusChanged for every status change, event 2 for the answer to a request
// that a board refused (its response code). Events come on the user-interface loop after
// StartNotifyAll, until StopNotifyAll with the same cookie or the control goes. Times are
// OLE dates. Used on the user-interface thread.

#include <cstdint>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::controls {

class MatrixStatusCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "MATRIXSTATUSCTL.MatrixStatusCtlCtrl.1";
  static constexpr const char* kServerProgId = "Corvane.Router.Status.Server";

  MatrixStatusCtl();
  ~MatrixStatusCtl() override;

  std::int16_t NumOutputs();                // DISPID 1
  std::int16_t NumLevels();                 // DISPID 2
  std::int32_t StartNotifyAll();            // DISPID 5: the cookie
  void StopNotifyAll(std::int32_t cookie);  // DISPID 6
  struct Status {
    std::int16_t input = -1, flags = 0, panel = 0, rsp = 0;
    double time = 0;
  };
  Status GetStatus(std::int16_t output, std::int16_t level);          // DISPID 8
  std::int16_t RoutedInput(std::int16_t output, std::int16_t level);  // DISPID 10: -1 none
  std::int16_t StatusFlags(std::int16_t output, std::int16_t level);  // DISPID 11

  // Not on the automation interface: for a program that reads the router through this
  // control.
  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();
  // The routed input and the status flags of DISPIDs 10 and 11 in one question.
  struct Route {
    std::int16_t input = -1, flags = 0;
  };
  Route RoutedStatus(std::int16_t output, std::int16_t level);
  // Asks the boards for the physical status of a physical output on a level; the answer
  // comes as RouterStatusChanged with the cookie returned here (no StartNotifyAll needed).
  std::int32_t RequestPhysicalStatus(std::int16_t physicalOutput, std::int16_t level);

  struct Events {
    // cookie, output, input, level, flags, panel, response code, time
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t, double>
        RouterStatusChanged;
    // cookie, output, input, level, a value, panel, response code, a value, time
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t, std::int16_t, double>
        SwitchResponse;
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  void raise(const RouterNotice& n);

  clientkit::ServerLink<schema::IRouterStatus> server_;
  NotifyObject<RouterNotice> sink_;
};

}  // namespace suite::controls
