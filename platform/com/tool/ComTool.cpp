// comtool: its commands, their options and usage, and what is wrong with a command line no
// command took.
#include "platform/com/tool/ComTool.h"

#include "platform/com/tool/SessionLines.h"

#include <capnp/dynamic.h>
#include <capnp/message.h>
#include <capnp/schema-parser.h>
#include <capnp/schema.h>
#include <fcntl.h>
#include <kj/filesystem.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/arguments.h"
#include "cli/program.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/test/test.capnp.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/Process.h"

#include "platform/com/tool/ComToolParts.h"

namespace platform::com {

using namespace comtool;

namespace {

constexpr const char* kUsage =
    "usage: comtool COMMAND\n"
    "  list                          the classes of the class table\n"
    "  register PROGRAM              run PROGRAM -RegServer\n"
    "  unregister PROGRAM            run PROGRAM -UnregServer\n"
    "  call CLASS Interface.method [ARG...]\n"
    "                                create CLASS and call the method as the schema files\n"
    "                                describe it; prints the results with their names\n"
    "  subscribe CLASS Interface.method [ARG...] [--count N]\n"
    "                                call the method with a notify capability and print\n"
    "                                each callback; ends after N, or when interrupted\n"
    "  session CLASS                 create CLASS once and run the calls read from standard\n"
    "                                input, one \"Interface.method ARG...\" per line\n"
    "  call CLASS METHOD [ARG...]    call a method of the test interface ITest by name\n"
    "  subscribe CLASS [--fire N]    subscribe to ITest's notifications and print them;\n"
    "                                with --fire, ask for N and end once they came\n"
    "  ps                            the running servers with their clients and subscriptions\n"
    "  stop APPID|CLASS              ask a running server to close\n"
    "  broadcast NAME                send the registered message NAME to every listening program\n"
    "Options, anywhere after the command:\n"
    "  --schema-path DIR   the schema files: every .capnp file below DIR, imports resolved\n"
    "                      from DIR (default $CORVANE_ROOT/Schema)\n"
    "  --sink INTERFACE    pass a notify capability of INTERFACE that prints each callback\n"
    "  --keep              hold the component until interrupted (Ctrl-C)\n"
    "  --count N           subscribe: end after N callbacks\n"
    "Arguments are converted to the method's parameter types (a list of whole numbers as the\n"
    "numbers separated by commas); a method or an argument the\n"
    "schema does not have is refused before any call.\n"
    "CLASS is a braced class id or a ProgID. The installation root is CORVANE_ROOT.\n";

bool readCount(const std::string& text, unsigned& value) {
  auto v = cli::parseInteger(text, 0, UINT32_MAX);
  if (v)
    value = static_cast<unsigned>(*v);
  return v.has_value();
}

// False with a text for an unknown option or one without its value.
bool takeOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool plain = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (plain || !a.starts_with("--")) {
      o.words.push_back(a);
      continue;
    }
    if (a == "--") {
      plain = true;
      continue;
    }
    if (a == "--keep") {
      o.keep = true;
      continue;
    }
    if (a != "--schema-path" && a != "--sink" && a != "--count" && a != "--fire") {
      error = "unknown option " + a;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--schema-path") {
      o.schemaPath = v;
    } else if (a == "--sink") {
      o.sink = v;
    } else {
      unsigned n = 0;
      if (!readCount(v, n)) {
        error = a + " takes a count from 0 to 4294967295, not \"" + v + "\"";
        return false;
      }
      (a == "--count" ? o.count : o.fire) = n;
    }
  }
  return true;
}

}  // namespace

// What is wrong with a command line that no command took: the word it does not know, the
// word too many, or what a command is missing.
std::string refusalOf(const std::vector<std::string>& args) {
  if (args.empty())
    return "a command is missing";
  const std::string& cmd = args[0];
  struct Arity {
    const char* command;
    std::size_t words;  // the arguments it takes
    const char* needs;  // said when they are missing
  };
  static constexpr Arity kFixed[] = {
      {"list", 0, ""},
      {"ps", 0, ""},
      {"register", 1, "PROGRAM"},
      {"unregister", 1, "PROGRAM"},
      {"stop", 1, "APPID|CLASS"},
      {"broadcast", 1, "NAME"},
  };
  auto extra = [](const std::string& word) {
    return (word.starts_with("-") ? "unknown option " : "unexpected argument ") + word;
  };
  for (const Arity& a : kFixed) {
    if (cmd != a.command)
      continue;
    if (args.size() - 1 < a.words)
      return cmd + " needs " + a.needs;
    return extra(args[1 + a.words]);
  }
  if (cmd == "call" || cmd == "subscribe" || cmd == "session") {
    Options o;
    std::string error;
    if (!takeOptions(args, o, error))
      return error;
    if (o.words.empty())
      return cmd + (cmd == "call" ? " needs CLASS and a method" : " needs CLASS");
    if (cmd == "call")
      return "call needs a method after " + o.words[0];
    return "unexpected argument " + o.words[1];
  }
  return cli::unknownWordText(cmd);
}

int runComTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&] {
    err << "comtool: " << refusalOf(args) << "\n" << kUsage;
    return 2;
  };
  if (args.empty())
    return usage();
  // --help, -h and --version wherever they stand (up to a "--"), as every program answers them.
  {
    std::vector<char*> words;
    for (const std::string& a : args) words.push_back(const_cast<char*>(a.c_str()));
    out.flush();
    if (int code = 0; cli::Program("comtool", kUsage).answerStandardOption(words, &code))
      return code;
  }
  const std::string& cmd = args[0];
  try {
    if (cmd == "list" && args.size() == 1) {
      platform::registry::SettingsStore store;
      for (const auto& e : ClassTable(store).list()) {
        std::string where = !e.remoteServerName.empty() ? "remote " + e.remoteServerName
                            : e.usedRemotely            ? "remote use"
                                                        : "local";
        out << e.clsid << "  " << (e.versionIndependentProgId.empty() ? e.progId : e.versionIndependentProgId) << "  "
            << e.localServer << "  " << where << "\n";
      }
      return 0;
    }
    if ((cmd == "register" || cmd == "unregister") && args.size() == 2)
      return runRegistration(args[1], cmd == "register" ? "-RegServer" : "-UnregServer", err);
    if (cmd == "ps" && args.size() == 1)
      return ps(out, err);
    if (cmd == "stop" && args.size() == 2)
      return stop(args[1], out, err);
    if (cmd == "broadcast" && args.size() == 2) {
      if (!RegisteredMessage::validName(args[1])) {
        err << "comtool: a registered message is a name of 1 to 255 printable characters\n";
        return 2;
      }
      auto reached = RegisteredMessage::Broadcast(args[1]);
      out << args[1] << " reached " << reached << (reached == 1 ? " program\n" : " programs\n");
      return 0;
    }
    if (cmd == "call" || cmd == "subscribe" || cmd == "session") {
      Options o;
      std::string error;
      if (!takeOptions(args, o, error)) {
        err << "comtool: " << error << "\n" << kUsage;
        return 2;
      }
      if (cmd == "session" && o.words.size() == 1)
        return session(o, std::cin, out, err);
      // The method named as Interface.method: by the schema files.
      if (cmd != "session" && o.words.size() >= 2 && o.words[1].find('.') != std::string::npos)
        return schemaCommand(cmd, o, out, err);
      if (cmd == "call" && o.words.size() >= 2) {
        auto object = CreateInstance<schema::Unknown>(o.words[0]);
        auto m = findMethod(object, o.words[1]);
        if (!m) {
          err << "comtool: " << o.words[0] << " has no method " << o.words[1] << " that this tool knows\n";
          return 1;
        }
        return callMethod(object, *m, {o.words.begin() + 2, o.words.end()}, out, err);
      }
      if (cmd == "subscribe" && o.words.size() == 1) {
        if (!o.fire)
          catchInterrupts();
        auto object = CreateInstance<schema::Unknown>(o.words[0]);
        return subscribe(object, o.fire, out, err);
      }
    }
  } catch (const ComError& e) {
    err << "comtool: " << hresultHex(e.code()) << " \"" << e.what() << "\"\n";
    return 1;
  } catch (const std::exception& e) {
    err << "comtool: " << e.what() << "\n";
    return 1;
  }
  return usage();
}

}  // namespace platform::com
