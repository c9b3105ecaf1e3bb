#include "RouterControl/protocols/tnp/npConnectionTable.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace rc {
namespace {

using Panel = NpConnectionTable::Panel;

constexpr std::uint32_t A = 0x0A00000A, B = 0x0B00000A, C = 0x0C00000A;
NpLanCtrl* const ctrlA = reinterpret_cast<NpLanCtrl*>(0x1000);

TEST(NpConnectionTable, AdmitsOnlyPanelAddressesAndAReconnectReplaces) {
  std::vector<int> shut;
  NpConnectionTable table([&](int s) { shut.push_back(s); });
  const Panel panels[] = {{7, 0, A}, {9, 1, B}, {11, 2, A}, {12, 3, 0}};
  EXPECT_TRUE(table.Configure(panels).empty());
  EXPECT_EQ(table.Entries().size(), 3u);  // a panel without an address is not served

  EXPECT_FALSE(table.ConnectionAllowed(C));
  EXPECT_FALSE(table.Admit(C, 5));

  // Two panels of one address: the first in table order serves it.
  auto first = table.Admit(A, 5);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->panel, (Panel{7, 0, A}));
  EXPECT_EQ(first->replaced, 0);
  EXPECT_TRUE(table.SetCtrl(7, 5, ctrlA));
  EXPECT_EQ(table.GetConnectionIndex(5, 7), 0);

  auto second = table.Admit(A, 6);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->replaced, 5);
  EXPECT_EQ(shut, std::vector<int>{5});  // by the table, before its task can close it
  EXPECT_FALSE(table.GetConnectionIndex(5, 7));  // the replaced connection is no longer served
  EXPECT_FALSE(table.SetCtrl(7, 5, ctrlA));
  EXPECT_FALSE(table.WithConnection(0, [](NpLanCtrl&) {}));  // no connection object yet
  EXPECT_TRUE(table.SetCtrl(7, 6, ctrlA));
  bool sent = false;
  EXPECT_TRUE(table.WithConnection(0, [&](NpLanCtrl& c) { sent = &c == ctrlA; }));
  EXPECT_TRUE(sent);

  table.CloseConnection(5);  // the replaced task's close leaves the new connection
  EXPECT_EQ(table.GetConnectionIndex(6, 7), 0);
  table.CloseConnection(6);
  EXPECT_FALSE(table.WithConnection(0, [](NpLanCtrl&) {}));
  EXPECT_EQ(table.Entries()[0].socket, 0);
  EXPECT_EQ(shut, std::vector<int>{5});  // a task's own close shuts nothing down
}

TEST(NpConnectionTable, ANewSetKeepsOnlyUnchangedConnections) {
  std::vector<int> shut;
  NpConnectionTable table([&](int s) { shut.push_back(s); });
  const Panel before[] = {{7, 0, A}, {9, 1, B}, {11, 2, C}};
  table.Configure(before);
  table.Admit(A, 5);
  table.Admit(B, 6);
  table.Admit(C, 8);
  // Panel 9 is renumbered, panel 11 moves to another address, a panel is added.
  const Panel after[] = {{7, 0, A}, {3, 1, 0x0D00000A}, {9, 2, B}, {11, 3, 0x0E00000A}};
  EXPECT_EQ(table.Configure(after), (std::vector<int>{6, 8}));
  EXPECT_EQ(shut, (std::vector<int>{6, 8}));
  EXPECT_EQ(table.GetConnectionIndex(5, 7), 0);
  EXPECT_FALSE(table.GetConnectionIndex(6, 9));
  EXPECT_TRUE(table.ConnectionAllowed(0x0D00000A));
  EXPECT_EQ(table.Admit(B, 10)->panel, (Panel{9, 2, B}));

  std::vector<Panel> many;
  for (std::uint16_t i = 0; i < 17; ++i) many.push_back({i, i, 0x0A000000u + i + 1});
  table.Configure(many);
  EXPECT_EQ(table.Entries().size(), 16u);
  EXPECT_FALSE(table.ConnectionAllowed(0x0A000011));
  EXPECT_EQ(table.CloseAll(), std::vector<int>{});
}

// The sockets the table lets go are shut down by it, so that their connection tasks' reads end;
// the one it keeps stays open.
TEST(NpConnectionTable, TheSocketsItLetsGoAreShutDownAndTheOthersKeptOpen) {
  int kept[2], replaced[2], dropped[2], last[2];
  for (int* pair : {kept, replaced, dropped, last}) ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto ended = [](int peer) {
    char byte;
    return ::recv(peer, &byte, 1, MSG_DONTWAIT) == 0;
  };
  NpConnectionTable table;
  const Panel panels[] = {{7, 0, A}, {9, 1, B}};
  table.Configure(panels);
  table.Admit(A, replaced[0]);
  table.Admit(B, dropped[0]);
  table.Admit(A, kept[0]);
  EXPECT_TRUE(ended(replaced[1]));
  const Panel fewer[] = {{7, 0, A}};
  table.Configure(fewer);
  EXPECT_TRUE(ended(dropped[1]));
  EXPECT_FALSE(ended(kept[1]));
  table.Admit(A, last[0]);
  table.CloseAll();
  EXPECT_TRUE(ended(kept[1]));
  EXPECT_TRUE(ended(last[1]));
  for (int* pair : {kept, replaced, dropped, last})
    for (int i = 0; i < 2; ++i) ::close(pair[i]);
}

}  // namespace
}  // namespace rc
