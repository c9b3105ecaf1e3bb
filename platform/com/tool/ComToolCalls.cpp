// comtool's calls by the test interface's method names, and its subscriptions whose callbacks it
// prints until they are done or the run is interrupted.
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

std::atomic<bool> interrupted{false};

// The component interfaces this tool can call by method name.
std::vector<capnp::InterfaceSchema> knownInterfaces() {
  return {capnp::Schema::from<platform::com::test::ITest>()};
}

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

}  // namespace comtool

}  // namespace platform::com
