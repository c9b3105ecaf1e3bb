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
#include "platform/com/common/ClassTable.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/test/test.capnp.h"
#include "platform/registry/InstallationRoot.h"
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

// The values an integer field holds; an unsigned 64-bit field is given up to the largest
// signed one.
std::pair<std::int64_t, std::int64_t> integerRange(capnp::schema::Type::Which type) {
  using T = capnp::schema::Type;
  switch (type) {
    case T::INT8:
      return {INT8_MIN, INT8_MAX};
    case T::INT16:
      return {INT16_MIN, INT16_MAX};
    case T::INT32:
      return {INT32_MIN, INT32_MAX};
    case T::UINT8:
      return {0, UINT8_MAX};
    case T::UINT16:
      return {0, UINT16_MAX};
    case T::UINT32:
      return {0, UINT32_MAX};
    case T::UINT64:
      return {0, INT64_MAX};
    default:
      return {INT64_MIN, INT64_MAX};
  }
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
        case capnp::schema::Type::DATA:
          // Bytes: the argument's own bytes.
          params.set(field, capnp::Data::Reader(reinterpret_cast<const kj::byte*>(a.data()), a.size()));
          break;
        case capnp::schema::Type::BOOL:
          if (a != "true" && a != "false")
            throw std::invalid_argument(a);
          params.set(field, a == "true");
          break;
        case capnp::schema::Type::INT8:
        case capnp::schema::Type::INT16:
        case capnp::schema::Type::INT32:
        case capnp::schema::Type::INT64:
        case capnp::schema::Type::UINT8:
        case capnp::schema::Type::UINT16:
        case capnp::schema::Type::UINT32:
        case capnp::schema::Type::UINT64: {
          // Decimal or 0x hexadecimal, within the field's own range: nothing wraps on its way
          // to the server.
          const auto [min, max] = integerRange(field.getType().which());
          std::optional<std::int64_t> v;
          if (a.size() > 2 && a[0] == '0' && (a[1] == 'x' || a[1] == 'X')) {
            std::uint64_t hex = 0;
            const auto [end, fault] = std::from_chars(a.data() + 2, a.data() + a.size(), hex, 16);
            if (fault == std::errc() && end == a.data() + a.size() && hex <= static_cast<std::uint64_t>(max))
              v = static_cast<std::int64_t>(hex);
          } else {
            v = cli::parseInteger(a, min, max);
          }
          if (!v) {
            error = "argument \"" + a + "\" does not fit " + field.getProto().getName().cStr() +
                    ": a whole number from " + std::to_string(min) + " to " + std::to_string(max);
            return false;
          }
          params.set(field, *v);
          break;
        }
        case capnp::schema::Type::FLOAT32:
        case capnp::schema::Type::FLOAT64: {
          std::size_t used = 0;
          auto v = std::stod(a, &used);
          if (used != a.size())
            throw std::invalid_argument(a);
          params.set(field, v);
          break;
        }
        case capnp::schema::Type::ENUM: {
          KJ_IF_MAYBE (e, field.getType().asEnum().findEnumerantByName(a)) {
            params.set(field, capnp::DynamicEnum(*e));
          } else {
            throw std::invalid_argument(a);
          }
          break;
        }
        case capnp::schema::Type::LIST: {
          // A list of whole numbers: the numbers separated by commas ("0,2").
          auto element = field.getType().asList().getElementType().which();
          const auto [min, max] = integerRange(element);
          using T = capnp::schema::Type;
          const bool integers = element == T::INT8 || element == T::INT16 || element == T::INT32 ||
                                element == T::INT64 || element == T::UINT8 || element == T::UINT16 ||
                                element == T::UINT32 || element == T::UINT64;
          if (!integers) {
            error =
                std::string("argument ") + field.getProto().getName().cStr() + " is of a type this tool cannot give";
            return false;
          }
          std::vector<std::int64_t> numbers;
          std::size_t at = 0;
          while (at <= a.size()) {
            auto end = a.find(',', at);
            if (end == std::string::npos)
              end = a.size();
            auto v = cli::parseInteger(a.substr(at, end - at), min, max);
            if (!v) {
              error = "argument \"" + a + "\" does not fit " + field.getProto().getName().cStr() +
                      ": whole numbers from " + std::to_string(min) + " to " + std::to_string(max) +
                      " separated by commas";
              return false;
            }
            numbers.push_back(*v);
            at = end + 1;
          }
          auto list = params.init(field, static_cast<unsigned>(numbers.size())).as<capnp::DynamicList>();
          for (unsigned n = 0; n < numbers.size(); ++n) list.set(n, numbers[n]);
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
    if (method.getContainingInterface().getProto().getId() == capnp::typeId<schema::Unknown>()) {
      // A server asks the sink for its notify interface: it answers its own interface and
      // those it extends.
      auto iid = context.getParams().get("iid").as<std::uint64_t>();
      bool ok = getSchema().findSuperclass(iid) != nullptr;
      auto status = context.getResults().init("status").as<capnp::DynamicStruct>();
      status.set("code", ok ? S_OK : E_NOINTERFACE);
      if (!ok)
        status.set("errorText", "no such interface");
      return kj::READY_NOW;
    }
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
// How long a wait for callbacks lasts before the interruption is looked at again; a callback
// that comes meanwhile ends the wait at once.
constexpr std::chrono::milliseconds kCallbackWait{50};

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
  while (SUCCEEDED(hr) && !interrupted && (!fire || count < *fire)) queue.runPendingWithin(kCallbackWait);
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
            auto connection =
                kj::heap<detail::ClientConnection>(socketStream(runtime.reactor(), fd), capnp::ReaderOptions());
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

// The options a command takes, anywhere after it, and its other words.
struct Options {
  std::optional<std::filesystem::path> schemaPath;
  std::optional<std::string> sink;
  bool keep = false;
  std::optional<unsigned> count;
  std::optional<unsigned> fire;
  std::vector<std::string> words;
};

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

// The schema files of a folder, read at run time.
class Schemas {
 public:
  // Throws std::runtime_error with the reason when the folder holds none or one does not parse.
  explicit Schemas(const std::filesystem::path& folder) {
    std::error_code ec;
    auto dir = std::filesystem::absolute(folder, ec);
    if (!std::filesystem::is_directory(dir, ec))
      throw std::runtime_error("the schema folder " + folder.string() + " does not exist");
    std::vector<std::filesystem::path> files;
    auto it = std::filesystem::recursive_directory_iterator(
        dir, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      auto name = it->path().filename().string();
      if (it->is_directory() && name.starts_with(".")) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && it->path().extension() == ".capnp")
        files.push_back(std::filesystem::relative(it->path(), dir));
    }
    if (files.empty())
      throw std::runtime_error("no schema files (.capnp) below " + folder.string());
    std::sort(files.begin(), files.end());
    try {
      dir_ = openFolder(dir);
      // The schemas of Cap'n Proto itself ("/capnp/c++.capnp") come with the library.
      for (const char* system : {"/usr/include", "/usr/local/include"})
        if (std::filesystem::exists(std::filesystem::path(system) / "capnp" / "c++.capnp", ec))
          system_.push_back(openFolder(system));
      // The parser keeps the import path, not a copy: it is a member, alive as long as the parser,
      // for the imports it resolves only when a name is looked up (an alias of an import).
      imports_.push_back(dir_.get());
      for (auto& d : system_) imports_.push_back(d.get());
      auto importPath = kj::arrayPtr(imports_.data(), imports_.size());
      for (const auto& f : files)
        parsed_.push_back(parser_.parseFromDirectory(*dir_, kj::Path::parse(f.string()), importPath));
    } catch (const kj::Exception& e) {
      throw std::runtime_error(std::string("the schema files do not parse: ") + e.getDescription().cStr());
    }
  }

  // The interface named `name` ("ITest", or "Outer.ITest") in any file.
  std::optional<capnp::InterfaceSchema> findInterface(const std::string& name) const {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
      parts.push_back(name.substr(start, dot - start));
    parts.push_back(name.substr(start));
    for (const auto& file : parsed_) {
      std::optional<capnp::ParsedSchema> at = file;
      for (const auto& part : parts) {
        KJ_IF_MAYBE (n, at->findNested(part)) {
          at = *n;
        } else {
          at.reset();
          break;
        }
      }
      if (at && at->getProto().isInterface())
        return at->asInterface();
    }
    return std::nullopt;
  }

 private:
  static kj::Own<const kj::ReadableDirectory> openFolder(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    return kj::newDiskReadableDirectory(kj::AutoCloseFd(fd));
  }

  kj::Own<const kj::ReadableDirectory> dir_;
  std::vector<kj::Own<const kj::ReadableDirectory>> system_;
  std::vector<const kj::ReadableDirectory*> imports_;
  capnp::SchemaParser parser_;
  std::vector<capnp::ParsedSchema> parsed_;
};

// One call as the schema describes it, checked before it is made.
struct SchemaCall {
  capnp::InterfaceSchema interface;
  capnp::InterfaceSchema::Method method;
  std::vector<std::string> args;
  std::optional<capnp::StructSchema::Field> sinkField;
  std::optional<capnp::InterfaceSchema> sink;
};

// Checks "Interface.method" and its arguments against the schemas; a usage text when they
// do not fit. With `wantSink`, the method's notify parameter takes a printing sink.
std::optional<SchemaCall> checkCall(const Schemas& schemas, const std::string& target,
                                    const std::vector<std::string>& args, const Options& o, bool wantSink,
                                    std::string& error) {
  auto dot = target.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
    error = "\"" + target + "\" is not Interface.method";
    return std::nullopt;
  }
  auto interface = schemas.findInterface(target.substr(0, dot));
  if (!interface) {
    error = "the schema files have no interface " + target.substr(0, dot);
    return std::nullopt;
  }
  auto m = interface->findMethodByName(target.substr(dot + 1));
  KJ_IF_MAYBE (method, m) {
    SchemaCall call{*interface, *method, args, std::nullopt, std::nullopt};
    std::optional<capnp::InterfaceSchema> named;
    if (o.sink) {
      named = schemas.findInterface(*o.sink);
      if (!named) {
        error = "the schema files have no interface " + *o.sink;
        return std::nullopt;
      }
    }
    for (auto field : method->getParamType().getFields()) {
      if (!field.getType().isInterface())
        continue;
      if (!o.sink && !wantSink) {
        error =
            std::string("parameter ") + field.getProto().getName().cStr() + " takes a notify interface: give --sink";
        return std::nullopt;
      }
      auto type = field.getType().asInterface();
      // A parameter of a base interface (Unknown) takes a sink of any interface extending it.
      if (named && named->getProto().getId() != type.getProto().getId() && !named->extends(type)) {
        error = std::string("parameter ") + field.getProto().getName().cStr() + " takes " +
                type.getShortDisplayName().cStr() + ", not " + *o.sink;
        return std::nullopt;
      }
      call.sinkField = field;
      call.sink = named ? *named : type;
      break;
    }
    if ((o.sink || wantSink) && !call.sinkField) {
      error = target + " takes no notify interface";
      return std::nullopt;
    }
    // Converted once into a message of its own, so that nothing is sent when they do not fit.
    capnp::MallocMessageBuilder message;
    if (!fillParams(message.initRoot<capnp::DynamicStruct>(method->getParamType()), args, error))
      return std::nullopt;
    return call;
  }
  error = "interface " + target.substr(0, dot) + " has no method " + target.substr(dot + 1);
  return std::nullopt;
}

// Calls a checked method of the component; prints the results with their names (0), or the
// failure's code and text (1).
int callBySchema(ComPtr<schema::Unknown>& object, const SchemaCall& call, std::ostream& out, std::ostream& err,
                 std::atomic<unsigned>& callbacks) {
  HRESULT hr = object.call([id = call.interface.getProto().getId()](auto& client) {
    auto req = client.queryInterfaceRequest();
    req.setIid(id);
    return req.send();
  });
  if (FAILED(hr)) {
    err << "comtool: " << hresultHex(hr) << " \"the component has no interface "
        << call.interface.getShortDisplayName().cStr() << "\"\n";
    return 1;
  }
  std::string text, error;
  std::vector<std::string> lines;
  try {
    detail::Runtime::instance().run(
        [&]() -> kj::Promise<void> {
          auto client = object.core()->object().castAs<capnp::DynamicCapability>(call.interface);
          auto req = client.newRequest(call.method);
          fillParams(req, call.args, error);
          if (call.sinkField)
            req.set(*call.sinkField,
                    capnp::DynamicCapability::Client(kj::heap<PrintingSink>(*call.sink, out, callbacks)));
          return req.send().then([&](capnp::Response<capnp::DynamicStruct> r) {
            for (auto field : r.getSchema().getFields()) {
              std::string name = field.getProto().getName().cStr();
              auto value = r.get(field);
              if (name == "status" && value.getType() == capnp::DynamicValue::STRUCT) {
                auto status = value.as<capnp::DynamicStruct>();
                hr = status.get("code").as<int32_t>();
                text = status.get("errorText").as<capnp::Text>().cStr();
                lines.push_back("status = " + std::to_string(hr));
              } else {
                lines.push_back(name + " = " + kj::str(value).cStr());
              }
            }
          });
        },
        object.core()->what());
  } catch (const ComError& e) {
    hr = e.code();
    text = e.what();
  }
  if (FAILED(hr)) {
    err << "comtool: " << hresultHex(hr) << " \"" << text << "\"\n";
    return 1;
  }
  for (const auto& l : lines) out << l << std::endl;
  return 0;
}

void catchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = [](int) { interrupted = true; };
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

// Runs the callbacks that come, each as soon as it comes, until `done` holds or the run is
// interrupted.
void serveCallbacks(PostedQueue& queue, const std::function<bool()>& done) {
  while (!interrupted && !done()) queue.runPendingWithin(kCallbackWait);
  queue.runPending();
}

// The schema files the options name; nothing, with the reason told, when they cannot be read.
std::unique_ptr<Schemas> readSchemas(const Options& o, std::ostream& err) {
  try {
    return std::make_unique<Schemas>(o.schemaPath ? *o.schemaPath : platform::registry::installationRoot() / "Schema");
  } catch (const std::runtime_error& e) {
    err << "comtool: " << e.what() << "\n";
    return nullptr;
  }
}

// A session's line split into words; double quotes keep blanks inside a word.
std::optional<std::vector<std::string>> splitLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (any)
        words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (quoted)
    return std::nullopt;
  if (any)
    words.push_back(word);
  return words;
}

// One line of a session checked before any call: skipped (blank, or a comment), refused with
// the reason, or the call it makes.
struct SessionLine {
  bool skipped = false;
  std::string error;
  std::optional<SchemaCall> call;
};

SessionLine checkSessionLine(const Schemas& schemas, const std::string& line, const Options& o) {
  SessionLine checked;
  auto words = splitLine(line);
  if (!words) {
    checked.error = "a quote is not closed: " + line;
    return checked;
  }
  if (words->empty() || words->front().starts_with("#")) {
    checked.skipped = true;
    return checked;
  }
  checked.call = checkCall(schemas, words->front(), {words->begin() + 1, words->end()}, o, false, checked.error);
  return checked;
}

// call and subscribe by the schema files.
int schemaCommand(const std::string& cmd, const Options& o, std::ostream& out, std::ostream& err) {
  const bool subscribing = cmd == "subscribe";
  auto schemas = readSchemas(o, err);
  if (!schemas)
    return 2;
  std::string error;
  auto call = checkCall(*schemas, o.words[1], {o.words.begin() + 2, o.words.end()}, o, subscribing, error);
  if (!call) {
    err << "comtool: " << error << "\n";
    return 2;
  }
  if (o.keep || (subscribing && !o.count))
    catchInterrupts();
  auto object = CreateInstance<schema::Unknown>(o.words[0]);
  std::atomic<unsigned> callbacks{0};
  PostedQueue queue;
  setDelivery(&queue);
  int status = callBySchema(object, *call, out, err, callbacks);
  if (status == 0 && subscribing)
    serveCallbacks(queue, [&] { return o.count && callbacks >= *o.count; });
  if (status == 0 && o.keep)
    serveCallbacks(queue, [] { return false; });
  queue.runPending();
  setDelivery(nullptr);
  return status;
}

int session(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  auto schemas = readSchemas(o, err);
  if (!schemas)
    return 2;
  if (o.keep)
    catchInterrupts();
  auto object = CreateInstance<schema::Unknown>(o.words[0]);
  std::atomic<unsigned> callbacks{0};
  PostedQueue queue;
  setDelivery(&queue);
  int status = 0;
  std::string line;
  while (!interrupted && std::getline(in, line)) {
    const SessionLine checked = checkSessionLine(*schemas, line, o);
    if (checked.skipped)
      continue;
    if (!checked.call) {
      err << "comtool: " << checked.error << "\n";
      status = std::max(status, 1);
      continue;
    }
    status = std::max(status, callBySchema(object, *checked.call, out, err, callbacks));
    queue.runPending();
  }
  if (o.keep)
    serveCallbacks(queue, [] { return false; });
  queue.runPending();
  setDelivery(nullptr);
  return status;
}

}  // namespace

std::optional<std::vector<std::string>> splitSessionLine(const std::string& line) {
  return splitLine(line);
}

struct SessionLines::Checker {
  explicit Checker(const std::filesystem::path& folder) : schemas(folder) {}
  Schemas schemas;
  Options options;
};

SessionLines::SessionLines(const std::filesystem::path& schemaFolder)
    : checker_(std::make_unique<Checker>(schemaFolder)) {}
SessionLines::~SessionLines() = default;

std::optional<std::string> SessionLines::check(const std::string& line) const {
  const SessionLine checked = checkSessionLine(checker_->schemas, line, checker_->options);
  if (checked.skipped)
    return std::nullopt;
  return checked.call ? std::string() : checked.error;
}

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
      {"list", 0, ""},          {"ps", 0, ""},
      {"register", 1, "PROGRAM"}, {"unregister", 1, "PROGRAM"},
      {"stop", 1, "APPID|CLASS"}, {"broadcast", 1, "NAME"},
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
