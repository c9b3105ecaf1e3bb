// keypadserver: the keypad device server.
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/KeypadServer/CMyKpdObject.h"
#include "suite/servers/KeypadServer/KeypadCommandLine.h"

int main(int argc, char** argv) {
  using namespace platform::com;
  using namespace suite::keypad;
  const std::string typeLib = suite::ids::kKeypadTypeLibrary.text();
  ServerDescription description{
      "KeypadServer",
      {factoryEntry<CMyKpdObject>({suite::ids::kKpdTObject.text(), "KpdTObject Class", "KeypadServer.KpdTObject.1",
                                   "KeypadServer.KpdTObject", typeLib, false},
                                  [] { return kj::heap<CMyKpdObject>(); }),
       factoryEntry<TKSConsoleComponent_KeypadServer>(
           {suite::ids::kKeypadConsole.text(), "TKSConsoleComponent_KeypadServer Class",
            "KeypadServer.TKSConsoleComponent_KeypadServer.1", "KeypadServer.TKSConsoleComponent_KeypadServer", typeLib,
            true},
           [] { return kj::heap<TKSConsoleComponent_KeypadServer>(); })},
      KeypadCommandLine,
      suite::ids::kKeypadApplication.text()};
  return ServerMain(argc, argv, description);
}
