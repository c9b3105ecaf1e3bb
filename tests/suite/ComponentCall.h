#pragma once
// One call of a component's method by name, with its arguments as text, and its reply read
// whole: the status, the text on failure and every out-parameter as "name=value ...".

#include <capnp/dynamic.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/com/activation/Runtime.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

struct Reply {
  HRESULT code = E_FAIL;
  std::string text;
  std::string values;
};

// The component of class `progId` as its base interface.
template <typename I>
ComPtr<platform::com::schema::Unknown> CreateComponent(const char* progId) {
  return ComPtr<platform::com::schema::Unknown>(CreateInstance<I>(progId).core());
}

// Calls `method` of interface I on the component; a text argument for a text field, the
// enumerant's index for an enumeration, a number otherwise.
template <typename I>
Reply CallByName(ComPtr<platform::com::schema::Unknown>& object, const char* method,
                 const std::vector<std::string>& args) {
  Reply reply;
  const capnp::InterfaceSchema schema = capnp::Schema::from<I>();
  platform::com::detail::Runtime::instance().run(
      [&]() -> kj::Promise<void> {
        auto client = object.core()->object().castAs<capnp::DynamicCapability>(schema);
        auto request = client.newRequest(method);
        std::size_t i = 0;
        for (auto field : request.getSchema().getFields()) {
          const std::string& a = args.at(i++);
          switch (field.getType().which()) {
            case capnp::schema::Type::TEXT:
              request.set(field, capnp::Text::Reader(a.c_str()));
              break;
            case capnp::schema::Type::ENUM:
              request.set(field, capnp::DynamicEnum(field.getType().asEnum().getEnumerants()[std::stoi(a)]));
              break;
            default:
              request.set(field, std::stoll(a, nullptr, 0));
          }
        }
        EXPECT_EQ(i, args.size()) << method;
        return request.send().then([&](capnp::Response<capnp::DynamicStruct> r) {
          std::ostringstream values;
          for (auto field : r.getSchema().getFields()) {
            const std::string name = field.getProto().getName().cStr();
            if (name == "status") {
              auto status = r.get(field).as<capnp::DynamicStruct>();
              reply.code = status.get("code").as<std::int32_t>();
              reply.text = status.get("errorText").as<capnp::Text>().cStr();
            } else {
              values << (values.tellp() > 0 ? " " : "") << name << "=" << kj::str(r.get(field)).cStr();
            }
          }
          reply.values = values.str();
        });
      },
      method);
  return reply;
}

}  // namespace suite::testing
