// A server for the request tests, registered in place of the real servers of the interfaces
// whose requests both the servers' links and the programs' controls send: each of its
// components writes every call of its interface as one line "<interface>.<method> <parameters>" to
// $CORVANE_ROOT/requests.log and answers with success and empty results.
#include <capnp/dynamic.h>
#include <kj/string.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/com/server/Server.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/boardstat.capnp.h"
#include "suite/schema/commanddeck.capnp.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/machstat.capnp.h"
#include "suite/schema/routerstat.capnp.h"
#include "suite/schema/setup.capnp.h"
#include "suite/schema/tables.capnp.h"

namespace {

using namespace platform::com;
namespace ids = suite::ids;

template <typename I>
class Recorder final : public ComponentOf<I> {
 public:
  static bool answers(std::uint64_t iid) {
    return ComponentOf<I>::answers(iid) || iid == capnp::typeId<suite::schema::ICvErrorInfo>();
  }
  bool answersInterface(std::uint64_t iid) const override { return answers(iid); }

  capnp::Capability::Server::DispatchCallResult dispatchCall(
      std::uint64_t interfaceId, std::uint16_t methodId,
      capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer> context) override {
    if (interfaceId != capnp::typeId<I>())
      return ComponentOf<I>::dispatchCall(interfaceId, methodId, context);
    const auto method = capnp::Schema::from<I>().getMethods()[methodId];
    auto params = context.getParams().template getAs<capnp::DynamicStruct>(method.getParamType());
    const char* root = std::getenv("CORVANE_ROOT");
    std::ofstream(std::string(root ? root : ".") + "/requests.log", std::ios::app)
        << capnp::Schema::from<I>().getShortDisplayName().cStr() << "." << method.getProto().getName().cStr() << " "
        << kj::str(params).cStr() << "\n";
    context.getResults().template initAs<capnp::DynamicStruct>(method.getResultType());
    return {kj::READY_NOW, false};
  }
};

template <typename I>
FactoryEntry entry(const ids::Guid& clsid, const std::string& progId) {
  return factoryEntry<Recorder<I>>({clsid.capitals(), "Request Recorder " + progId, progId + ".1", progId, {}, false},
                                   [] { return kj::heap<Recorder<I>>(); });
}

}  // namespace

int main(int argc, char** argv) {
  ServerDescription description{
      "Corvane Request Recorder",
      {
          entry<suite::schema::IActiveIni>(ids::kActiveIniTable, "Corvane.Active.Ini.Table"),
          entry<suite::schema::IBoardStat>(ids::kBoardStatusServer, "Corvane.Board.Status.Server"),
          entry<suite::schema::ICommandDeck>(ids::kControlCenterServer, "Corvane.Control.Center.Server"),
          entry<suite::schema::ICorvaneRegistry>(ids::kRegistry, "Corvane.Registry"),
          entry<suite::schema::IErrStat>(ids::kErrorStatusServer, "Corvane.Error.Status.Server"),
          entry<suite::schema::IKPDDevices>(ids::kKPDDevicesTable, "Corvane.KPD.Devices.Table"),
          entry<suite::schema::IMachStat>(ids::kMachineStatusServer, "Corvane.Machine.Status.Server"),
          entry<suite::schema::IMachineControlTable>(ids::kMachineControlTable, "Corvane.Machine.Control.Table"),
          entry<suite::schema::INetDescTable>(ids::kNetworkDescriptionTable, "Corvane.Network.Description.Table"),
          entry<suite::schema::IRouterStatus>(ids::kRouterStatusServer, "Corvane.Router.Status.Server"),
          entry<suite::schema::ISwitcherDescription>(ids::kSwitcherDescriptionTable,
                                                     "Corvane.Switcher.Description.Table"),
          entry<suite::schema::ISwitcherInput>(ids::kSwitcherInputTable, "Corvane.Switcher.Input.Table"),
          entry<suite::schema::ISwitcherOutput>(ids::kSwitcherOutputTable, "Corvane.Switcher.Output.Table"),
      },
      standardCommandLine,
      {}};
  return ServerMain(argc, argv, description);
}
