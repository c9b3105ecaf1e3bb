#include "suite/lib/clientkit/ServerRemedy.h"

#include <gtest/gtest.h>

#include "platform/com/schema/com.capnp.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/clientkit/ServerLink.h"

namespace suite::clientkit {
namespace {

// The error a link raises when its component cannot be made, by way of the component layer.
AutomationError CreationFailure(const std::string& server) {
  ServerLink<platform::com::schema::Unknown> link("Corvane.NoSuch.Server", server);
  try {
    link.get("own text");
  } catch (const AutomationError& e) {
    return e;
  }
  ADD_FAILURE() << "the link was made";
  return AutomationError(0, "");
}

// A server that cannot be reached is named with its program, its reason and the remedy, on
// lines of their own after the program's text; any other failure adds nothing.
TEST(ServerRemedy, AServerThatCannotBeReachedIsNamedWithItsCauseAndRemedy) {
  platform::registry::testing::TempRoot root;
  const std::string install = "Register the suite's servers in the installation " + root.path().string() +
                              " with scripts/suite-install, then start RouterTool again.";
  struct Case {
    std::string label;
    AutomationError error;
    std::string remedy;  // empty: none
  };
  const Case cases[] = {
      {"a server of the catalogue", CreationFailure("CommandDeckServer"),
       "The CommandDeck server (commanddeckserver) could not be reached (class Corvane.NoSuch.Server is not in "
       "the class table).\r\n" +
           install},
      {"its name in another case", CreationFailure("cardwatchserver"),
       "The CardWatch server (cardwatchserver) could not be reached (class Corvane.NoSuch.Server is not in the "
       "class table).\r\n" +
           install},
      {"a table of a server", CreationFailure("Switcher Input Table"),
       "The server of the Switcher Input Table could not be reached (class Corvane.NoSuch.Server is not in the "
       "class table).\r\n" +
           install},
      {"registered but not serving",
       AutomationError(static_cast<std::int32_t>(0x80080005), "Error creating a SetupServer component")
           .because({"SetupServer", "the server ended before it served"}),
       "The Configuration server (setupserver) could not be reached (the server ended before it served).\r\n"
       "It is registered in the installation " +
           root.path().string() +
           " but did not serve: start setupserver by hand to see why, then start RouterTool again."},
      {"a server without its network socket",
       AutomationError(static_cast<std::int32_t>(0x80004005), "Error creating a CommandDeckServer component")
           .because({"CommandDeckServer",
                     "SocketThread.cpp:Socket creation failed: Error selecting a multicast interface (10.10.1.1, the "
                     "installation's Multicast Interface setting, for the socket of UDP port 7680: Cannot assign "
                     "requested address; no interface of this machine has that address)84"}),
       "The CommandDeck server (commanddeckserver) could not be reached (Socket creation failed: Error selecting a "
       "multicast interface (10.10.1.1, the installation's Multicast Interface setting, for the socket of UDP port "
       "7680: Cannot assign requested address; no interface of this machine has that address)).\r\n"
       "Give the installation " +
           root.path().string() +
           " a Multicast Interface that is an address of this machine (scripts/suite-install --multicast-interface "
           "ADDRESS), or free the port named, then start RouterTool again."},
      {"a failed call", AutomationError(kInvalidPropertyValue, "No active set"), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServerRemedy(c.error, "RouterTool"), c.remedy) << c.label;
    EXPECT_EQ(WithServerRemedy("Own text.", c.error, "RouterTool"),
              c.remedy.empty() ? "Own text." : "Own text.\r\n" + c.remedy)
        << c.label;
    // A command-line program writes the same lines one by one.
    std::string joined;
    for (const std::string& line : ServerRemedyLines(c.error, "RouterTool"))
      joined += (joined.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(joined, c.remedy) << c.label;
    EXPECT_EQ(ServerRemedyLines(c.error, "RouterTool").size(), c.remedy.empty() ? 0u : 2u) << c.label;
  }
  EXPECT_EQ(ServerRemedy(std::runtime_error("no automation error"), "RouterTool"), "");
}

}  // namespace
}  // namespace suite::clientkit
