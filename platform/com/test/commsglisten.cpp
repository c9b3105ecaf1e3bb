// A listener of registered messages for the tests: listens for the names given and prints
// each one that reaches it. By default its handlers run on a server loop; with --delivery
// they run through a Delivery as in a UI program. Prints "ready" once it listens.
#include <kj/async-io.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/com/server/ServerLoop.h"

using namespace platform::com;

int main(int argc, char** argv) {
  std::vector<std::string> names(argv + 1, argv + argc);
  bool delivery = !names.empty() && names.front() == "--delivery";
  if (delivery)
    names.erase(names.begin());
  auto print = [](const std::string& name) {
    return [name] { std::cout << name << std::endl; };
  };
  std::vector<RegisteredMessage::Listening> listening;
  if (delivery) {
    PostedQueue queue;
    setDelivery(&queue);
    for (const auto& n : names) listening.push_back(RegisteredMessage::Listen(n, print(n)));
    std::cout << "ready" << std::endl;
    queue.runUntil([] { return false; });
  }
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  for (const auto& n : names) listening.push_back(RegisteredMessage::Listen(n, print(n)));
  std::cout << "ready" << std::endl;
  kj::NEVER_DONE.wait(io.waitScope);
}
