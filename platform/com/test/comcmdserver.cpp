// A test server with a command line of its own in place of the standard one: "install",
// "remove", "serve" (or -Embedding, as a client starts it); anything else is a usage error.
#include <iostream>

#include "platform/com/server/Server.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com::test {
namespace {

class EchoComponent final : public ComponentOf<ITest> {
 public:
  kj::Promise<void> echo(EchoContext context) override {
    auto results = context.getResults();
    results.setText(std::string("own: ") + context.getParams().getText().cStr());
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }
};

ServerCommand ownCommandLine(const std::vector<std::string>& args) {
  ServerCommand command;
  for (const auto& a : args) {
    if (a == "install") {
      command.registration.push_back(ServerCommand::Step::Register);
    } else if (a == "remove") {
      command.registration.push_back(ServerCommand::Step::Unregister);
    } else if (a == "serve" || a == "-Embedding") {
      command.embedding = true;
    } else {
      std::cerr << "comcmdserver: unknown word \"" << a << "\"\nusage: comcmdserver install|remove|serve\n";
      command.exitCode = 2;
      return command;
    }
  }
  return command;
}

}  // namespace
}  // namespace platform::com::test

int main(int argc, char** argv) {
  using namespace platform::com;
  ServerDescription description{"Corvane Own Command Line",
                                {factoryEntry<test::EchoComponent>({"{6A1C2E40-3B7D-4F0A-9C51-2D8E7F3A1B02}",
                                                                    "Corvane Own Command Line",
                                                                    "Corvane.Test.OwnLine.1",
                                                                    "Corvane.Test.OwnLine",
                                                                    {},
                                                                    false},
                                                                   [] { return kj::heap<test::EchoComponent>(); })},
                                test::ownCommandLine,
                                {}};
  return ServerMain(argc, argv, description);
}
