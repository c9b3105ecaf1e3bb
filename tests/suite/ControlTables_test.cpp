// The member and event tables of the controls: DISPIDs, names and kinds as their hosts call
// them late-bound.
#include <gtest/gtest.h>

#include "platform/registry/test/TempRoot.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/PassGuard/PassGuardObject.h"
#include "suite/clients/TKSDataCtl/CTKSDataCtlCtrl.h"

namespace suite::testing {
namespace {

using clientkit::Dispatch;
using clientkit::MemberKind;

std::string describe(const Dispatch& d) {
  std::string out;
  for (const auto& m : d.members()) {
    out += std::to_string(m.dispid) + " " + m.name + " " + std::string(clientkit::kindName(m.kind));
    for (const auto& p : m.params) out += " " + p.name;
    out += "\n";
  }
  for (const auto& e : d.events()) out += "event " + std::to_string(e.dispid) + " " + e.name + "\n";
  return out;
}

TEST(ControlTables, AsTheirHostsCallThem) {
  platform::registry::testing::TempRoot root;
  commanddeckctl::CommandDeckCtl deck;
  tksdatactl::CTKSDataCtlCtrl data;
  passguard::PassGuardObject guard;
  struct Case {
    Dispatch table;
    const char* expected;
  };
  const Case cases[] = {
      {deck.dispatch(),
       "1 BackupExists get\n2 IsSetChanging get\n3 ActiveSetName get\n4 BackupSetName get\n5 ActiveSetExists get\n"
       "6 GetConfigFiles method\n7 SelectSet method setname\n8 RestoreBackup method\n"
       "9 SendCommand method command numboards boardnums\n10 SetClientTimeout method seconds\n"
       "11 StartNotify method description\n12 StopNotify method cookie\n13 ReadyForConfigChange method cookie\n"
       "14 InitializeCtrl method\n15 StartBootpNotify method\n16 StopBootpNotify method cookie\n"
       "17 SelectAndReboot method setname requested\n"
       "event 1 SelectSetComplete\nevent 2 RestoreSetComplete\nevent 3 AllClientsReady\nevent 4 ClientTimedOut\n"
       "event 5 ConfigChangeStarted\nevent 6 ConfigChangeCompleted\nevent 7 Fatal\nevent 8 NonFatal\nevent 9 Info\n"},
      {data.dispatch(),
       "1 TableDefCount get\n2 DatabaseCreate method dbname\n3 DatabaseOpen method dbname\n4 DatabaseClose method\n"
       "5 TableOpen method TableName\n6 TableCreate method TableName\n7 TableClose method tableHandle\n"
       "8 CreateField method tableHandle fieldname fieldtype fieldsize fieldattributes\n"
       "9 TableAppend method tableHandle\n10 RecordSetOpenTable method tableHandle nOpenType nOptions\n"
       "11 RecordSetOpenQuery method queryHandle nOpenType nOptions\n12 RecordSetClose method recordSetHandle\n"
       "13 AddNew method recordSetHandle\n14 Delete method recordSetHandle\n15 MoveFirst method recordSetHandle\n"
       "16 MoveLast method recordSetHandle\n17 MoveNext method recordSetHandle\n18 MovePrev method recordSetHandle\n"
       "19 QueryDefCreate method queryName sqlstring\n20 QueryDefOpen method queryName\n"
       "21 QueryDefClose method queryHandle\n22 QueryDefAppend method queryHandle\n"
       "23 QueryDefExecute method queryHandle nOptions\n24 SetFieldValue method recordSetHandle nOrdinal varValue\n"
       "25 CompactDatabase method dbname\n26 Update method recordSetHandle\n27 InitializeCtrl method\n"
       "28 DatabaseExists get dbname\n29 TableName get tableIndex\n30 TableExists get TableName\n"
       "31 QueryDefExists get queryName\n32 BOF get recordSetHandle\n33 EOF get recordSetHandle\n"},
      {guard.dispatch(),
       "1 Level get index\n1 Level put index newVal\n2 InitializeObject method\n3 Password get index\n"
       "3 Password put index newVal\n4 NumPasswords get\n4 NumPasswords put newVal\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.table), c.expected);
}

}  // namespace
}  // namespace suite::testing
