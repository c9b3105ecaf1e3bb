// keypadserver: the keypad device server.
#include "suite/servers/KeypadServer/CMyKpdObject.h"
#include "suite/servers/KeypadServer/KeypadCommandLine.h"

int main(int argc, char** argv) {
  using namespace platform::com;
  using namespace suite::keypad;
  const std::string typeLib = "{D1954E62-22FB-11D4-8708-00E02908E826}";
  ServerDescription description{
      "KeypadServer",
      {factoryEntry<CMyKpdObject>({"{D1954E65-22FB-11D4-8708-00E02908E826}", "KpdTObject Class",
                                   "KeypadServer.KpdTObject.1", "KeypadServer.KpdTObject", typeLib, false},
                                  [] { return kj::heap<CMyKpdObject>(); }),
       factoryEntry<TKSConsoleComponent_KeypadServer>(
           {"{E8442852-7D1D-11D4-B7EE-0050DA2808F2}", "TKSConsoleComponent_KeypadServer Class",
            "KeypadServer.TKSConsoleComponent_KeypadServer.1", "KeypadServer.TKSConsoleComponent_KeypadServer", typeLib,
            true},
           [] { return kj::heap<TKSConsoleComponent_KeypadServer>(); })},
      KeypadCommandLine,
      "{D1954E63-22FB-11D4-8708-00E02908E826}"};
  return ServerMain(argc, argv, description);
}
