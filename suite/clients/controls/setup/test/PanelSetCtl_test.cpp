#include "suite/clients/controls/setup/PanelSetCtl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/registry/test/TempRoot.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"

namespace suite::controls {
namespace {

using clientkit::Dispatch;

// "dispid kind name(param type, ...) result" per member, as late binding finds it.
std::string Signatures(const Dispatch& d) {
  std::string out;
  for (const auto& m : d.members()) {
    out += std::to_string(m.dispid) + " " + std::string(clientkit::kindName(m.kind)) + " " + m.name + "(";
    for (std::size_t i = 0; i < m.params.size(); ++i)
      out += (i ? ", " : "") + m.params[i].name + " " + std::string(clientkit::typeName(m.params[i].type));
    out += ") " + std::string(clientkit::typeName(m.result)) + "\n";
  }
  return out;
}

template <typename C>
std::string SignaturesOf() {
  C control;
  return Signatures(control.dispatch());
}

// The names, arguments and results that suitectl and scripts call the set controls by, and
// the ProgIDs the control host knows them by.
TEST(PanelSetCtl, EachKindOffersItsMembersByNameWithTheirTypes) {
  struct Case {
    std::string (*signatures)();
    const char* progId;
    const char* expectedProgId;
    std::string expected;
  };
  // What the input and output sets share: the name and the pages with their entries.
  const std::string pages =
      "1 put SetName(name String) Empty\n2 get NumEntries() Integer\n3 get NumPages() Integer\n"
      "6 method PageEntries(page Integer) Integer\n7 method PageName(page Integer) String\n"
      "8 method EntryName(page Integer, entry Integer) String\n";
  const Case cases[] = {
      {SignaturesOf<SourceSetTableCtl>, SourceSetTableCtl::kProgId, "SOURCESETTABLECTL.SourceSetTableCtlCtrl.1",
       pages + "11 method EntryInput(page Integer, entry Integer) Integer\n"},
      {SignaturesOf<DestSetTableCtl>, DestSetTableCtl::kProgId, "DESTSETTABLECTL.DestSetTableCtlCtrl.1",
       pages + "11 method EntryLevelSet(page Integer, entry Integer) String\n"
               "12 method EntryOutput(page Integer, entry Integer) Integer\n"},
      {SignaturesOf<LevelSetTableCtl>, LevelSetTableCtl::kProgId, "LEVELSETTABLECTL.LevelSetTableCtlCtrl.1",
       "1 get SetName() String\n1 put SetName(name String) Empty\n2 get NumLevels() Integer\n"
       "5 method LevelName(entry Integer) String\n6 method LogicalLevel(entry Integer) Integer\n"
       "8 method CanBreak(entry Integer) Boolean\n"},
      {SignaturesOf<VantorInputSetCtl>, VantorInputSetCtl::kProgId, "VANTORINPUTSETCTL.VantorInputSetCtlCtrl.1",
       "1 put SetName(name String) Empty\n2 get NumCategories() Integer\n3 get NumEntries() Integer\n"
       "5 method CategoryEntries(category Integer) Integer\n7 method FirstEntry(category Integer) Integer\n"
       "9 method EntryName(entry Integer) String\n10 method IsInternal(entry Integer, row Integer) Boolean\n"
       "11 method InputNumber(entry Integer, row Integer) Integer\n"},
      {SignaturesOf<VantorLevelSetCtl>, VantorLevelSetCtl::kProgId, "VANTORLEVELSETCTL.VantorLevelSetCtlCtrl.1",
       "1 put SetName(name String) Empty\n4 method RouterLevel(zero Integer, row Integer) Integer\n"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.progId, c.expectedProgId);
    EXPECT_EQ(c.signatures(), c.expected) << c.expectedProgId;
  }
}

std::string Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const clientkit::AutomationError& e) {
    return e.what();
  }
  return "nothing raised";
}

// What a control raises on loading a set and on asking `question`, then the name it has.
template <typename C, typename Q, typename... A>
std::vector<std::string> WithoutServer(const Q& question, A... args) {
  C control;
  return {Raised([&] { control.SetName("SET"); }), Raised([&] { control.ask(question, args...); }),
          control.GetSetName()};
}

// Without a configuration server to create, loading a set and asking a question both raise
// the creation failure that names the kind's server, and no set is taken as loaded.
TEST(PanelSetCtl, WithoutItsServerAKindNamesTheServerItCouldNotCreate) {
  platform::registry::testing::TempRoot root;
  struct Case {
    std::vector<std::string> got;
    const char* server;
  };
  const Case cases[] = {
      {WithoutServer<SourceSetTableCtl>(InputSetKind::NumPages), "Input Set"},
      {WithoutServer<DestSetTableCtl>(OutputSetKind::EntryLevelSet, 0, 0), "Output Set"},
      {WithoutServer<LevelSetTableCtl>(LevelSetKind::CanBreak, 0), "Level Set"},
      {WithoutServer<VantorInputSetCtl>(VantorInputSetKind::IsInternal, 0, 0), "Vantor Input Set"},
      {WithoutServer<VantorLevelSetCtl>(VantorLevelSetKind::RouterLevel, 0, 1), "Vantor Level Set"},
  };
  for (const auto& c : cases) {
    const std::string creating = std::string("Error creating a ") + c.server + " object (";
    ASSERT_EQ(c.got.size(), 3u);
    EXPECT_EQ(c.got[0].rfind(creating, 0), 0u) << c.got[0];
    EXPECT_EQ(c.got[1].rfind(creating, 0), 0u) << c.got[1];
    EXPECT_EQ(c.got[2], "") << c.server;
  }
}

}  // namespace
}  // namespace suite::controls
