#include "platform/com/tool/ComTool.h"

#include <capnp/dynamic.h>
#include <capnp/schema.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/program.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ClientConnection.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComSettings.h"
#include "platform/com/Delivery.h"
#include "platform/com/RegisteredMessage.h"
#include "platform/com/RunDirectory.h"
#include "platform/com/test/test.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/Process.h"

namespace platform::com {

namespace {

constexpr const char* kUsage =
    "usage: comtool COMMAND\n"
    "  list                          the classes of the class table\n"
    "  register PROGRAM              run PROGRAM -RegServer\n"
    "  unregister PROGRAM            run PROGRAM -UnregServer\n"
    "  call CLASS METHOD [ARG...]    create CLASS and call METHOD; prints the results\n"
    "  subscribe CLASS [--fire N]    subscribe to CLASS's notifications and print them;\n"
    "                                with --fire, ask for N and end once they came\n"
    "  ps                            the running servers with their clients and subscriptions\n"
    "  stop APPID|CLASS              ask a running server to close\n"
    "  broadcast NAME                send the registered message NAME to every listening program\n"
    "CLASS is a braced class id or a ProgID. The installation root is CORVANE_ROOT.\n";

// The component interfaces this tool can call by method name.
std::vector<capnp::InterfaceSchema> knownInterfaces() {
  return {capnp::Schema::from<platform::com::test::ITest>()};
}

struct Method {
  capnp::InterfaceSchema interface;
  capnp::InterfaceSchema::Method method;
};

std::optional<Method> findMethod(ComPtr<schema::Unknown>& object, const std::string& name) {
  for (auto interface : knownInterfaces()) {
    KJ_IF_MAYBE (m, interface.findMethodByName(name)) {
      HRESULT hr = object.call([id = interface.getProto().getId()](auto& client) {
        auto req = client.queryInterfaceRequest();
        req.setIid(id);
        return req.send();
      });
      if (SUCCEEDED(hr))
        return Method{interface, *m};
    }
  }
  return std::nullopt;
}

// Sets the request's fields, in their order, from the arguments; false with a text for a
// missing, surplus or malformed argument.
bool fillParams(capnp::DynamicStruct::Builder params, const std::vector<std::string>& args, std::string& error) {
  auto fields = params.getSchema().getFields();
  std::size_t i = 0;
  for (auto field : fields) {
    if (field.getType().isInterface())
      continue;
    if (i >= args.size()) {
      error = std::string("missing argument ") + field.getProto().getName().cStr();
      return false;
    }
    const std::string& a = args[i++];
    try {
      switch (field.getType().which()) {
        case capnp::schema::Type::TEXT:
          params.set(field, capnp::Text::Reader(a.c_str()));
          break;
        case capnp::schema::Type::BOOL:
          if (a != "true" && a != "false")
            throw std::invalid_argument(a);
          params.set(field, a == "true");
          break;
        case capnp::schema::Type::INT8:
        case capnp::schema::Type::INT16:
        case capnp::schema::Type::INT32:
        case capnp::schema::Type::INT64: {
          std::size_t used = 0;
          auto v = std::stoll(a, &used, 0);
          if (used != a.size())
            throw std::invalid_argument(a);
          params.set(field, static_cast<int64_t>(v));
          break;
        }
        case capnp::schema::Type::UINT8:
        case capnp::schema::Type::UINT16:
        case capnp::schema::Type::UINT32:
        case capnp::schema::Type::UINT64: {
          std::size_t used = 0;
          if (!a.empty() && a[0] == '-')
            throw std::invalid_argument(a);
          auto v = std::stoull(a, &used, 0);
          if (used != a.size())
            throw std::invalid_argument(a);
          params.set(field, static_cast<uint64_t>(v));
          break;
        }
        default:
          error = std::string("argument ") + field.getProto().getName().cStr() + " is of a type this tool cannot give";
          return false;
      }
    } catch (const kj::Exception& e) {
      error = "argument " + a + " is out of range for " + field.getProto().getName().cStr();
      return false;
    } catch (const std::exception&) {
      error = "argument \"" + a + "\" does not fit " + field.getProto().getName().cStr();
      return false;
    }
  }
  if (i != args.size()) {
    error = "too many arguments";
    return false;
  }
  return true;
}

std::string printed(capnp::DynamicValue::Reader value) {
  if (value.getType() == capnp::DynamicValue::TEXT)
    return value.as<capnp::Text>().cStr();
  return kj::str(value).cStr();
}

// Calls `method` of the object with dynamic parameters; prints the results.
int callMethod(ComPtr<schema::Unknown>& object, const Method& m, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
  HRESULT hr = S_OK;
  std::string text, error;
  std::vector<std::string> lines;
  bool usage = false;
  try {
    detail::Runtime::instance().run(
        [&]() -> kj::Promise<void> {
          auto client = object.core()->object().castAs<capnp::DynamicCapability>(m.interface);
          auto req = client.newRequest(m.method);
          if (!fillParams(req, args, error)) {
            usage = true;
            return kj::READY_NOW;
          }
          return req.send().then([&](capnp::Response<capnp::DynamicStruct> r) {
            for (auto field : r.getSchema().getFields()) {
              auto name = std::string(field.getProto().getName().cStr());
              if (name == "status") {
                auto status = r.get(field).as<capnp::DynamicStruct>();
                hr = status.get("code").as<int32_t>();
                text = status.get("errorText").as<capnp::Text>().cStr();
              } else {
                lines.push_back(printed(r.get(field)));
              }
            }
          });
        },
        object.core()->what());
  } catch (const ComError& e) {
    hr = e.code();
    text = e.what();
  }
  if (usage) {
    err << "comtool: " << error << "\n";
    return 2;
  }
  if (FAILED(hr)) {
    err << "comtool: " << hresultHex(hr) << " \"" << text << "\"\n";
    return 1;
  }
  for (const auto& l : lines) out << l << "\n";
  return 0;
}

// Prints each call it receives: "method (params)".
class PrintingSink final : public capnp::DynamicCapability::Server {
 public:
  PrintingSink(capnp::InterfaceSchema schema, std::ostream& out, std::atomic<unsigned>& count)
      : capnp::DynamicCapability::Server(schema), out_(out), count_(count) {}
  kj::Promise<void> call(capnp::InterfaceSchema::Method method,
                         capnp::CallContext<capnp::DynamicStruct, capnp::DynamicStruct> context) override {
    std::string line = std::string(method.getProto().getName().cStr()) + " " + kj::str(context.getParams()).cStr();
    deliver([this, line] {
      out_ << line << std::endl;
      ++count_;
    });
    return kj::READY_NOW;
  }

 private:
  std::ostream& out_;
  std::atomic<unsigned>& count_;
};

std::atomic<bool> interrupted{false};

int subscribe(ComPtr<schema::Unknown>& object, std::optional<unsigned> fire, std::ostream& out, std::ostream& err) {
  auto advise = findMethod(object, "advise");
  if (!advise) {
    err << "comtool: the class has no interface with an advise method that this tool knows\n";
    return 1;
  }
  auto params = advise->method.getParamType().getFields();
  if (params.size() != 1 || !params[0].getType().isInterface()) {
    err << "comtool: advise takes no notify interface\n";
    return 1;
  }
  auto sinkSchema = params[0].getType().asInterface();
  std::atomic<unsigned> count{0};
  PostedQueue queue;
  setDelivery(&queue);
  std::uint32_t cookie = 0;
  HRESULT hr = S_OK;
  std::string text;
  auto run = [&](auto&& start) {
    try {
      detail::Runtime::instance().run(start, object.core()->what());
    } catch (const ComError& e) {
      hr = e.code();
      text = e.what();
    }
  };
  auto readStatus = [&](capnp::Response<capnp::DynamicStruct>& r) {
    auto status = r.get("status").as<capnp::DynamicStruct>();
    hr = status.get("code").as<int32_t>();
    text = status.get("errorText").as<capnp::Text>().cStr();
  };
  run([&]() -> kj::Promise<void> {
    auto client = object.core()->object().castAs<capnp::DynamicCapability>(advise->interface);
    auto req = client.newRequest(advise->method);
    req.set(params[0], capnp::DynamicCapability::Client(kj::heap<PrintingSink>(sinkSchema, out, count)));
    return req.send().then([&](capnp::Response<capnp::DynamicStruct> r) {
      readStatus(r);
      if (SUCCEEDED(hr))
        cookie = r.get("cookie").as<uint32_t>();
    });
  });
  if (FAILED(hr)) {
    setDelivery(nullptr);
    err << "comtool: " << hresultHex(hr) << " \"" << text << "\"\n";
    return 1;
  }
  if (fire) {
    auto fireMethod = advise->interface.findMethodByName("fire");
    KJ_IF_MAYBE (f, fireMethod) {
      run([&]() -> kj::Promise<void> {
        auto client = object.core()->object().castAs<capnp::DynamicCapability>(advise->interface);
        auto req = client.newRequest(*f);
        req.set("count", *fire);
        return req.send().then([&](capnp::Response<capnp::DynamicStruct> r) { readStatus(r); });
      });
    } else {
      hr = E_FAIL;
      text = "the interface has no fire method";
    }
  }
  while (SUCCEEDED(hr) && !interrupted && (!fire || count < *fire)) {
    queue.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  queue.runPending();
  setDelivery(nullptr);
  if (FAILED(hr)) {
    err << "comtool: " << hresultHex(hr) << " \"" << text << "\"\n";
    return 1;
  }
  KJ_IF_MAYBE (u, advise->interface.findMethodByName("unadvise")) {
    run([&]() -> kj::Promise<void> {
      auto client = object.core()->object().castAs<capnp::DynamicCapability>(advise->interface);
      auto req = client.newRequest(*u);
      req.set("cookie", cookie);
      return req.send().ignoreResult();
    });
  }
  return 0;
}

// The servers of the run directory whose instance lock is held: app id and pid.
std::vector<std::pair<std::string, pid_t>> runningServers() {
  std::vector<std::pair<std::string, pid_t>> all;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(run::directory(), ec)) {
    if (e.path().extension() != ".lock")
      continue;
    if (platform::sys::LockFile::tryAcquire(e.path()))
      continue;  // nobody holds it
    std::ifstream in(e.path());
    pid_t pid = 0;
    in >> pid;
    all.emplace_back(e.path().stem().string(), pid);
  }
  std::sort(all.begin(), all.end());
  return all;
}

int ps(std::ostream& out, std::ostream& err) {
  int status = 0;
  for (auto& [appId, pid] : runningServers()) {
    int fd = run::connectUnix(run::socketPath(appId));
    if (fd < 0) {
      out << appId << " pid " << pid << " not answering\n";
      continue;
    }
    std::string line;
    try {
      auto& runtime = detail::Runtime::instance();
      runtime.run(
          [&]() -> kj::Promise<void> {
            auto connection = kj::heap<detail::ClientConnection>(
                runtime.io().lowLevelProvider->wrapSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP),
                capnp::ReaderOptions());
            auto factory = connection->factory();
            return factory.serverInfoRequest()
                .send()
                .then([&, appId = appId](auto&& r) {
                  line = appId + " pid " + std::to_string(r.getPid()) +
                         (r.getEmbedding() ? " started by a client" : " started by hand") + ", clients " +
                         std::to_string(r.getConnections() - 1) + ", components " + std::to_string(r.getComponents()) +
                         ", subscriptions " + std::to_string(r.getSubscriptions());
                })
                .attach(kj::mv(factory), kj::mv(connection));
          },
          "server " + appId);
    } catch (const ComError& e) {
      err << "comtool: " << e.what() << "\n";
      status = 1;
      continue;
    }
    out << line << "\n";
  }
  return status;
}

int stop(const std::string& name, std::ostream& out, std::ostream& err) {
  std::string appId = canonicalId(name);
  platform::registry::SettingsStore store;
  if (auto e = ClassTable(store).find(name))
    appId = canonicalId(e->appId.empty() ? e->clsid : e->appId);
  for (auto& [id, pid] : runningServers()) {
    if (id != appId)
      continue;
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
      err << "comtool: cannot ask server " << appId << " (pid " << pid << ") to close\n";
      return 1;
    }
    out << "asked " << appId << " (pid " << pid << ") to close\n";
    return 0;
  }
  err << "comtool: no server " << appId << " is running\n";
  return 1;
}

int runRegistration(const std::string& program, const char* flag, std::ostream& err) {
  try {
    auto p = platform::sys::Process::start(program, {flag}, {.outputFile = {}, .nullInput = true, .newSession = false});
    auto e = p.wait();
    if (e.signalled || e.code != 0) {
      err << "comtool: " << program << " " << flag << " ended with " << e.describe() << "\n";
      return 1;
    }
    return 0;
  } catch (const std::system_error& e) {
    err << "comtool: cannot run " << program << ": " << e.code().message() << "\n";
    return 1;
  }
}

}  // namespace

int runComTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&] {
    err << "comtool: " << (args.empty() ? "a command is missing" : "unknown command or arguments") << "\n" << kUsage;
    return 2;
  };
  if (args.empty())
    return usage();
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h") {
    out << kUsage;
    return 0;
  }
  if (cmd == "--version") {
    out << "comtool " << cli::buildIdentity() << "\n";
    return 0;
  }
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
    if (cmd == "call" && args.size() >= 3) {
      auto object = CreateInstance<schema::Unknown>(args[1]);
      auto m = findMethod(object, args[2]);
      if (!m) {
        err << "comtool: " << args[1] << " has no method " << args[2] << " that this tool knows\n";
        return 1;
      }
      return callMethod(object, *m, {args.begin() + 3, args.end()}, out, err);
    }
    if (cmd == "subscribe" && (args.size() == 2 || (args.size() == 4 && args[2] == "--fire"))) {
      std::optional<unsigned> fire;
      if (args.size() == 4) {
        try {
          std::size_t used = 0;
          fire = static_cast<unsigned>(std::stoul(args[3], &used));
          if (used != args[3].size())
            throw std::invalid_argument(args[3]);
        } catch (const std::exception&) {
          err << "comtool: --fire takes a count, not \"" << args[3] << "\"\n";
          return 2;
        }
      } else {
        // Until Ctrl-C or SIGTERM.
        struct sigaction sa {};
        sa.sa_handler = [](int) { interrupted = true; };
        ::sigaction(SIGINT, &sa, nullptr);
        ::sigaction(SIGTERM, &sa, nullptr);
      }
      auto object = CreateInstance<schema::Unknown>(args[1]);
      return subscribe(object, fire, out, err);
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
