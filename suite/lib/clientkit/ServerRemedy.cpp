#include "suite/lib/clientkit/ServerRemedy.h"

#include <strings.h>

#include "platform/com/common/HResult.h"
#include "platform/registry/InstallationRoot.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/ids/ServerCatalogue.h"

namespace suite::clientkit {

namespace {

// "CommandDeck server (commanddeckserver)" for a link named as the server's folder; a link
// named after one of a server's tables keeps its own name ("server of the Switcher Input Table").
// The program is what a user starts by hand ("it" when the link names no server of the catalogue).
struct Named {
  std::string phrase;
  std::string program = "it";
};

Named ServerNamed(const std::string& link) {
  for (const auto& e : ids::kServerCatalogue)
    if (::strcasecmp(e.folder, link.c_str()) == 0)
      return {std::string(e.name ? e.name : e.folder) + " server (" + e.program + ")", e.program};
  return {"server of the " + link};
}

// A server's own report as its user reads it: "SocketThread.cpp:Socket creation failed: ...84"
// names the source file and line where the server noticed, which tell the user nothing.
std::string Plain(const std::string& reason) {
  const auto colon = reason.find(':');
  if (colon == std::string::npos || !std::string_view(reason).substr(0, colon).ends_with(".cpp"))
    return reason;
  std::string text = reason.substr(colon + 1);
  while (!text.empty() && text.back() >= '0' && text.back() <= '9')
    text.pop_back();
  return text;
}

}  // namespace

std::string ServerRemedy(const std::exception& error, const std::string& program) {
  const auto* automation = dynamic_cast<const AutomationError*>(&error);
  if (!automation || !automation->unreached())
    return {};
  const UnreachedServer& unreached = *automation->unreached();
  const std::string root = platform::registry::installationRoot().string();
  const Named named = ServerNamed(unreached.server);
  const std::string reason = Plain(unreached.reason);
  std::string text = "The " + named.phrase + " could not be reached";
  if (!reason.empty())
    text += " (" + reason + ")";
  text += ".\r\n";
  // A server that started but could not make its network socket says which socket, which
  // address and why: the remedy is the installation's network setting, not a start by hand
  // (which serves until a client asks, and then fails the same way).
  if (reason.starts_with("Socket creation failed"))
    return text + "Give the installation " + root +
           " a Multicast Interface that is an address of this machine (scripts/suite-install "
           "--multicast-interface ADDRESS), or free the port named, then start " +
           program + " again.";
  if (automation->code() == platform::com::REGDB_E_CLASSNOTREG ||
      (automation->server() && automation->server()->result == platform::com::REGDB_E_CLASSNOTREG))
    return text + "Register the suite's servers in the installation " + root +
           " with scripts/suite-install, then start " + program + " again.";
  return text + "It is registered in the installation " + root +
         " but did not serve: start " + named.program + " by hand to see why, then start " + program + " again.";
}

std::string WithServerRemedy(const std::string& text, const std::exception& error, const std::string& program) {
  const std::string remedy = ServerRemedy(error, program);
  return remedy.empty() ? text : text + "\r\n" + remedy;
}

std::vector<std::string> ServerRemedyLines(const std::exception& error, const std::string& program) {
  std::vector<std::string> lines;
  const std::string remedy = ServerRemedy(error, program);
  for (std::size_t from = 0; from < remedy.size();) {
    const auto end = remedy.find("\r\n", from);
    lines.push_back(remedy.substr(from, end == std::string::npos ? std::string::npos : end - from));
    from = end == std::string::npos ? remedy.size() : end + 2;
  }
  return lines;
}

}  // namespace suite::clientkit
