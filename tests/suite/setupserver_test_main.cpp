// A test copy of the configuration server with one table class over "networkd" added, to
// test the pattern of the table classes and their accessors.
#include "Orin/crvtabs32/tables/NetworkDescription.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/SetupServer/SetupClasses.h"
#include "suite/servers/SetupServer/TableComponent.h"
#include "tests/suite/schema/nettable.capnp.h"

namespace {

using namespace suite::setup;
using suite::crvtabs::NetworkDescription;
using suite::testing::schema::ITestNetTable;

class TestNetTable final : public TableComponent<ITestNetTable, NetworkDescription> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getNumBoards(GetNumBoardsContext context) override {
    using R = ITestNetTable::GetNumBoardsResults::Builder;
    static const auto accessor =
        Accessor<NetworkDescription, GetNumBoardsContext>()
            .Table("netdesctable")
            .Given("numboards")
            .Number(&R::setNumBoards, [](const auto& t, const auto&) { return t.GetNumElements(); });
    return Serve(context, accessor);
  }
  kj::Promise<void> getBoardName(GetBoardNameContext context) override {
    using R = ITestNetTable::GetBoardNameResults::Builder;
    static const auto accessor =
        Accessor<NetworkDescription, GetBoardNameContext>()
            .Table("netdesctable")
            .Given("namelen")
            .Given("boardname")
            .Text(&R::setNameLen, &R::setBoardName, 9, "*boardname",
                  [](const auto& t, const auto& p) { return std::string_view(t.GetBoardName(p.getBoardNum()), 8); });
    return Serve(context, accessor);
  }
  kj::Promise<void> getBoardAddress(GetBoardAddressContext context) override {
    using R = ITestNetTable::GetBoardAddressResults::Builder;
    static const auto accessor = Accessor<NetworkDescription, GetBoardAddressContext>()
                                     .Table("netdesctable")
                                     .Given("addrlen")
                                     .Given("addr")
                                     .Bytes(&R::setAddrLen, &R::setAddr, 6, [](const auto& t, const auto& p) {
                                       return t.GetBoardAddress(p.getBoardNum());
                                     });
    return Serve(context, accessor);
  }
  kj::Promise<void> getBoardType(GetBoardTypeContext context) override {
    using R = ITestNetTable::GetBoardTypeResults::Builder;
    static const auto accessor =
        Accessor<NetworkDescription, GetBoardTypeContext>()
            .Table("netdesctable")
            .Given("boardtype")
            .Number(&R::setBoardType, [](const auto& t, const auto& p) { return t.GetBoardType(p.getBoardNum()); });
    return Serve(context, accessor);
  }
  kj::Promise<void> isRedundant(IsRedundantContext context) override {
    using R = ITestNetTable::IsRedundantResults::Builder;
    static const auto accessor =
        Accessor<NetworkDescription, IsRedundantContext>()
            .Table("netdesctable")
            .Given("isredundant")
            .Flag(&R::setIsRedundant, [](const auto& t, const auto& p) { return t.IsRedundant(p.getBoardNum()); });
    return Serve(context, accessor);
  }
  kj::Promise<void> getBoardTypeChecked(GetBoardTypeCheckedContext context) override {
    using R = ITestNetTable::GetBoardTypeCheckedResults::Builder;
    static const auto accessor =
        Accessor<NetworkDescription, GetBoardTypeCheckedContext>()
            .Before(&R::setBoardType, -1)
            .Table("netdesctable")
            .Given("boardtype")
            .Range("boardnum < GetNumElements()",
                   [](const auto& t, const auto& p) { return p.getBoardNum() < t.GetNumElements(); })
            .Number(&R::setBoardType, [](const auto& t, const auto& p) { return t.GetBoardType(p.getBoardNum()); });
    return Serve(context, accessor);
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
