// A test copy of the configuration server with one table class over "networkd" added, to
// test the pattern of the table classes.
#include "suite/SetupServer/SetupClasses.h"
#include "suite/SetupServer/TableComponent.h"
#include "suite/crvtabs32/tables/NetworkDescription.h"
#include "tests/suite/schema/nettable.capnp.h"

namespace {

using namespace suite::setup;
using suite::common::Check;
using suite::crvtabs::NetworkDescription;

class TestNetTable final : public TableComponent<suite::testing::schema::ITestNetTable, NetworkDescription> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getNumBoards(GetNumBoardsContext context) override {
    auto results = context.getResults();
    suite::common::Answer(results, [&] {
      Check(table() != nullptr, "networkdescription");
      results.setNumBoards(static_cast<std::uint16_t>(table()->GetNumElements()));
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> getBoardName(GetBoardNameContext context) override {
    auto results = context.getResults();
    suite::common::Answer(results, [&] {
      Check(table() != nullptr, "networkdescription");
      const auto board = context.getParams().getBoardNum();
      Check(board < table()->GetNumElements(), "boardnum < GetNumElements()");
      const std::string name(table()->GetBoardName(board), 8);
      results.setNameLen(static_cast<std::uint16_t>(name.size() + 1));
      results.setBoardName(name);
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> tableObjects(TableObjectsContext context) override {
    auto results = context.getResults();
    suite::common::Answer(results, [&] { results.setCount(static_cast<std::uint32_t>(Objects().Count())); });
    return kj::READY_NOW;
  }
};

}  // namespace

int main(int argc, char** argv) {
  return platform::com::ServerMain(argc, argv,
                                   SetupServerDescription({suite::common::Factory<TestNetTable>(
                                       {"{7E57AB1E-0000-4000-8000-00000000B0A2}",
                                        "Test Network Table",
                                        "Test.Network.Table.1",
                                        "Test.Network.Table",
                                        {},
                                        false},
                                       [](suite::common::CUnknown* o) { return kj::heap<TestNetTable>(o); })}));
}
