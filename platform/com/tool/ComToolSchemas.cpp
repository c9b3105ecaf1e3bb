// comtool's calls by the schema files: "Interface.method" and its arguments checked against
// them before any call, the results printed by name, and a session's lines read and made in turn.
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

namespace comtool {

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

}  // namespace comtool

using namespace comtool;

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

}  // namespace platform::com
