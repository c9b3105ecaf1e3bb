// The database control through the real suite data server: the database object made on
// demand, handles as entries of the control's own table, and the texts of its failures.
#include "suite/clients/TKSDataCtl/CTKSDataCtlCtrl.h"

#include "tests/suite/ControlFixture.h"

namespace suite::testing {
namespace {

using clientkit::kInvalidPropertyValue;
using clientkit::MemberKind;
using clientkit::VarType;
using tksdatactl::CTKSDataCtlCtrl;

constexpr const char* kDataServer = "suite/servers/TKSDataServer/tksdataserver";

bool startsWith(const std::string& text, const std::string& head) {
  return text.rfind(head, 0) == 0;
}

class DataControl : public ControlFixture {
 protected:
  CTKSDataCtlCtrl& control() { return host().place<CTKSDataCtlCtrl>("TKSData" + std::to_string(++placed_)); }
  int placed_ = 0;
};

TEST_F(DataControl, MakesItsDatabaseObjectOnDemandAndTriesAgainAfterAFailure) {
  ASSERT_EQ(runProgram(kDataServer, {"-UnregServer"}), 0);
  auto& data = control();
  EXPECT_EQ(data.InitializeCtrl(), -2147467259);
  auto [code, text] = Raised([&] { data.DatabaseExists("demo"); });
  EXPECT_EQ(code, kInvalidPropertyValue);
  EXPECT_TRUE(startsWith(text, "Error creating a TKS DAO database object (Failed to initialize a database object.: "))
      << text;
  EXPECT_LE(text.size(), std::string("Error creating a TKS DAO database object ()").size() + 99);
  // The workspace of CompactDatabase fails by itself; it makes no database object.
  EXPECT_TRUE(
      startsWith(Raised([&] { data.CompactDatabase("demo"); }).second, "Failed to initialize a database workspace."));

  ASSERT_EQ(runProgram(kDataServer, {"-RegServer"}), 0);
  EXPECT_EQ(data.InitializeCtrl(), 0);
  EXPECT_EQ(data.InitializeCtrl(), 0);
  EXPECT_FALSE(data.DatabaseExists("demo"));
  EXPECT_TRUE(eventually([&] {
    auto ps = processes();
    return ps.find("components 1,") != std::string::npos;
  })) << processes();
}

TEST_F(DataControl, HandlesAreTheControlsOwnAndCheckedBeforeTheServerSeesThem) {
  auto& data = control();
  data.DatabaseCreate("demo");
  auto created = data.TableCreate("Boards");
  data.CreateField(created, "Name", 10, 8, 0);
  data.TableAppend(created);
  data.TableClose(created);

  // Handle 0 to each close: the condition naming the argument.
  struct Case {
    std::function<void()> call;
    const char* argument;
  };
  const Case zeros[] = {{[&] { data.TableClose(0); }, "tableHandle"},
                        {[&] { data.RecordSetClose(0); }, "recordSetHandle"},
                        {[&] { data.QueryDefClose(0); }, "queryHandle"}};
  for (const auto& c : zeros) {
    auto [code, text] = Raised(c.call);
    EXPECT_EQ(code, kInvalidPropertyValue);
    EXPECT_TRUE(startsWith(text, std::string("Condition (") + c.argument + ") failed in file ")) << text;
  }

  // A failed open leaves nothing behind; two opens of one table are two handles.
  EXPECT_EQ(Raised([&] { data.TableOpen("NoSuchTable"); }).first, kInvalidPropertyValue);
  EXPECT_EQ(data.openHandles(), 0u);
  auto first = data.TableOpen("Boards");
  auto second = data.TableOpen("Boards");
  EXPECT_NE(first, second);
  EXPECT_NE(first, 0);
  data.TableClose(first);
  auto records = data.RecordSetOpenTable(second, 2, 0);
  // BOF and EOF of an empty record set, as -1 and 0 through late binding.
  auto table = data.dispatch();
  std::vector<clientkit::Variant> arg{clientkit::Variant::long_(records)};
  EXPECT_EQ(table.invoke("BOF", MemberKind::Get, arg).as(VarType::Integer).toInteger(), -1);
  EXPECT_EQ(table.invoke("33", MemberKind::Get, arg).as(VarType::Integer).toInteger(), -1);
  data.AddNew(records);
  data.SetFieldValue(records, 0, clientkit::Variant::text("STUDIO"));
  data.Update(records);
  data.MoveFirst(records);
  EXPECT_FALSE(data.IsEOF(records));

  // A closed handle, a handle of another kind, an invented one: refused as the argument.
  for (std::int32_t bad : {first, second, 12345}) {
    auto [code, text] = Raised([&] { data.MoveNext(bad); });
    EXPECT_EQ(code, kInvalidPropertyValue);
    EXPECT_TRUE(startsWith(text, "Condition (recordSetHandle) failed in file ")) << text;
  }
  data.RecordSetClose(records);

  // A close the server refuses keeps the handle: a second close reaches the server again.
  data.DatabaseClose();
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto [code, text] = Raised([&] { data.TableClose(second); });
    EXPECT_EQ(code, kInvalidPropertyValue);
    EXPECT_TRUE(startsWith(text, "Could not close a table.: ")) << text;
  }
  EXPECT_EQ(data.openHandles(), 1u);

  // The server's refusal of a table index, with its own text after the condition.
  data.DatabaseOpen("demo");
  EXPECT_EQ(data.TableDefCount(), 1);
  EXPECT_EQ(data.TableName(0), "Boards");
  EXPECT_TRUE(data.TableExists("Boards"));
  EXPECT_FALSE(data.QueryDefExists("Nothing"));
  auto [code, text] = Raised([&] { data.TableName(7); });
  EXPECT_EQ(code, kInvalidPropertyValue);
  EXPECT_TRUE(startsWith(text, "Could not get a table name from a database.: Condition (")) << text;
  EXPECT_LT(text.find(") failed in file "), text.size());
}

}  // namespace
}  // namespace suite::testing
