// The accessor engine in process, where a table object can be missing: the checks stop at
// the first that fails, values written before them stay, and a description with a range
// check before its table check is refused.
#include "suite/servers/SetupServer/TableAccessor.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "suite/schema/setup.capnp.h"

#include <stdexcept>

namespace suite::setup {
namespace {

using schema::ICompositeFile;
using File = crvtabs::CompositeFile;
using FindList = capnp::CallContext<ICompositeFile::FindListParams, ICompositeFile::FindListResults>;
using R = ICompositeFile::FindListResults::Builder;

// A component over no file, answering findList by the accessor it is given.
class NoFile final : public ICompositeFile::Server {
 public:
  explicit NoFile(const Accessor<File, FindList>& a) : accessor_(a) {}
  kj::Promise<void> findList(FindListContext context) override {
    accessor_.Run(nullptr, context);
    return kj::READY_NOW;
  }

 private:
  const Accessor<File, FindList>& accessor_;
};

TEST(SetupServerAccessorEngine, ChecksStopAtTheFirstFailureAndKeepWhatWasWrittenBefore) {
  common::SetErrorRecordWriter([](const std::string&) { return true; });
  kj::AsyncIoContext io = kj::setupAsyncIo();
  auto member = [](const File&, const auto&) -> long { throw std::logic_error("called without a table"); };
  struct Case {
    const char* what;
    Accessor<File, FindList> accessor;
    const char* text;
    std::int32_t listLength;
  };
  const Case cases[] = {
      {"the table check fails first; the range check after it is not made",
       Accessor<File, FindList>()
           .Before(&R::setListLength, -1)
           .Given("list_name")
           .Table("compositefile")
           .Range("never reached", [](const File&, const auto&) -> bool { throw std::logic_error("reached"); })
           .Number(&R::setListLength, member),
       "Condition (compositefile)", -1},
      {"nothing written before the checks",
       Accessor<File, FindList>().Table("compositefile").Number(&R::setListLength, member), "Condition (compositefile)",
       0},
  };
  for (const auto& c : cases) {
    ICompositeFile::Client client = kj::heap<NoFile>(c.accessor);
    auto reply = client.findListRequest().send().wait(io.waitScope);
    EXPECT_EQ(reply.getStatus().getCode(), platform::com::E_FAIL) << c.what;
    EXPECT_EQ(std::string(reply.getStatus().getErrorText()).rfind(c.text, 0), 0u) << c.what;
    EXPECT_EQ(reply.getListLength(), c.listLength) << c.what;
  }
  common::SetErrorRecordWriter(common::WriteErrorRecord);
}

TEST(SetupServerAccessorEngine, ARangeCheckBeforeTheTableCheckIsRefused) {
  auto rangeFirst = [] {
    return Accessor<File, FindList>().Range("index < count", [](const File&, const auto&) { return true; });
  };
  EXPECT_THROW(rangeFirst(), std::logic_error);
}

}  // namespace
}  // namespace suite::setup
