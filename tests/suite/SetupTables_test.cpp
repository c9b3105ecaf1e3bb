// The configuration server's table components through a real setupserver process, started
// by activation in an installation root of the test's own whose active set holds every
// list the tables read. Each case is one call by method name; its reply is read whole
// (status, text and every out-parameter, also on failure).
#include <capnp/dynamic.h>

#include <sstream>

#include "platform/com/Runtime.h"
#include "platform/sys/LockFile.h"
#include "suite/common/ConfigurationLock.h"
#include "suite/common/schema/setup.capnp.h"
#include "suite/common/schema/tables.capnp.h"
#include "suite/crvtabs32/test/TableSet.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using namespace suite::schema;
namespace fixture = suite::crvtabs::test;

// A reply: its code, its text on failure, and its out-parameters as "name=value ...".
struct Reply {
  HRESULT code = E_FAIL;
  std::string text;
  std::string values;
};

// One call of a component's method by name, with its arguments as text.
struct Case {
  const char* method;
  std::vector<std::string> args;
  HRESULT code;
  std::string values;  // the out-parameters, or the start of the failure text
};

class SetupTables : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    if (HasFatalFailure())
      return;
    const std::string info = fixture::kTableSetCpInfo;
    fixture::writeFile(root_ / "Config" / "Common" / "cp_info", fixture::Bytes(info.begin(), info.end()));
    fixture::writeFile(root_ / "active" / "COMPLETE.CFG", fixture::tableSet());
  }

  template <typename I>
  static ComPtr<platform::com::schema::Unknown> create(const char* progId) {
    return ComPtr<platform::com::schema::Unknown>(CreateInstance<I>(progId).core());
  }

  // Calls `method` of interface I on the component.
  template <typename I>
  static Reply call(ComPtr<platform::com::schema::Unknown>& object, const char* method,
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

  // Each case in turn on one component; a failure's text must start with `values`.
  template <typename I>
  void check(ComPtr<platform::com::schema::Unknown>& object, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      const Reply r = call<I>(object, c.method, c.args);
      std::string args;
      for (const auto& a : c.args) args += " " + a;
      const std::string what = std::string(c.method) + args + ": " + r.text + " / " + r.values;
      EXPECT_EQ(r.code, c.code) << what;
      if (c.code == S_OK)
        EXPECT_EQ(r.values, c.values) << what;
      else
        EXPECT_EQ(r.text.rfind(c.values, 0), 0u) << what;
    }
  }
  // A failure whose text is the condition's.
  static Case fails(const char* method, std::vector<std::string> args, const std::string& condition) {
    return {method, std::move(args), E_FAIL, "Condition (" + condition + ") failed in file "};
  }

  bool lockHeld() {
    std::filesystem::create_directories(root_ / "run");
    return !platform::sys::LockFile::tryAcquire(root_ / "run" / suite::common::ConfigurationLock::kFileName);
  }
};

TEST_F(SetupTables, TheSwitcherDescriptionCountsMatchesAndNamesLevels) {
  auto sd = create<ISwitcherDescription>("Corvane.Switcher.Description.Table");
  check<ISwitcherDescription>(
      sd, {
              {"getTotalLevels", {}, S_OK, "levelCnt=6"},
              {"getNumLevels", {"4", "SW1"}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"5", "sw1 "}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"9", "sw2"}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"2", "SW1"}, S_OK, "levelCnt=0"},  // the name ends within its length
              {"getLogLevel", {"4", "SW2", "6", "audio"}, S_OK, "logLev=4"},
              {"getLogLevel", {"4", "SW1", "6", "VIDEO"}, S_OK, "logLev=-1"},
              {"getLevelName", {"0"}, S_OK, "levSize=9 levelName=\"VID\""},
              {"getSwitcherName", {"5"}, S_OK, "snSize=9 switcherName=\"SW2\""},
              {"getNumInputs", {"2"}, S_OK, "numIn=66"},
              {"getNumOutputs", {"2"}, S_OK, "numOut=34"},
              {"getBoardNum", {"5"}, S_OK, "boardNum=2565"},
              fails("getBoardNum", {"6"}, "index < num_ele"),
              fails("getBoardNum", {"-1"}, "index < num_ele"),
              fails("getLevelName", {"6"}, "index < num_ele"),
          });
  auto sd2 = create<ISwitcherDescription2>("Corvane.Switcher.Description.Table");
  check<ISwitcherDescription2>(sd2, {
                                        {"getVerticalInterval", {"1"}, S_OK, "vi=86"},
                                        {"getDriver", {"1"}, S_OK, "driver=68"},
                                        {"getPhysicalLevel", {"3"}, S_OK, "physicalLevel=2819"},
                                        {"getThreeStageIn", {"4"}, S_OK, "numIn=3332"},
                                        {"getQL700OffTime", {"4"}, S_OK, "ql700OffTime=3844"},
                                        {"getOption", {"5"}, S_OK, "option=122"},
                                        {"getAudioMode", {"2"}, S_OK, "audioMode=82"},
                                        fails("getAudioMode", {"6"}, "index < num_ele"),
                                    });
}

TEST_F(SetupTables, SwitcherInputsAndOutputsWithTheirTieLineGroups) {
  auto in = create<ISwitcherInput>("Corvane.Switcher.Input.Table");
  check<ISwitcherInput>(
      in, {
              {"getNumInputs", {}, S_OK, "numIn=6"},  // tie-line members counted
              {"getLogicalInput", {"5", "vtr1"}, S_OK, "logIn=4"},
              {"getLogicalInput", {"5", "NONE"}, S_OK, "logIn=-1"},
              {"getInputName", {"0"}, S_OK, "nameSize=9 inName=\"CAM1\""},
              fails("getInputName", {"6"}, "index < num_ele"),
              {"getPhysicalNumber", {"0", "1"}, S_OK, "physNum=772"},
              {"getPhysicalNumber", {"0", "2"}, S_OK, "physNum=-1"},
              fails("getPhysicalNumber", {"0", "96"}, "level < 96"),
              fails("getPhysicalNumber", {"0", "-1"}, "level < 96"),
              {"isPrimary", {"0", "0"}, S_OK, "isPrimary=1"},
              {"isIndirect", {"0", "0"}, S_OK, "isIndirect=0"},
              {"isGroup", {"0", "0"}, S_OK, "isGroup=0"},
              {"isIndirect", {"4", "2"}, S_OK, "isIndirect=1"},
              {"isPrimary", {"4", "2"}, S_OK, "isPrimary=0"},
              {"isGroup", {"2", "3"}, S_OK, "isGroup=1"},
              {"isPrimary", {"5", "2"}, S_OK, "isPrimary=0"},  // another kind: none of the three
              {"isIndirect", {"5", "2"}, S_OK, "isIndirect=0"},
              {"isGroup", {"5", "2"}, S_OK, "isGroup=0"},
              fails("isGroup", {"0", "96"}, "level < 96"),
              // Members 00, 01 and 05: 05 is counted and fills nothing.
              {"getTieLines", {"2"}, S_OK, "numTieLines=3 physicalInputs=[16, 17, 65535] logicalLevels=[0, 3, 65535]"},
              {"getTieLines", {"7"}, S_OK, "numTieLines=0 physicalInputs=[] logicalLevels=[]"},
          });
  auto out = create<ISwitcherOutput>("Corvane.Switcher.Output.Table");
  check<ISwitcherOutput>(
      out, {
               {"getNumOutputs", {}, S_OK, "numOut=4"},
               {"getLogicalOutput", {"4", "pgm"}, S_OK, "logOut=1"},
               {"getPasswordLevelByName", {"4", "PGM"}, S_OK, "passLev=7"},
               {"getPasswordLevel", {"1"}, S_OK, "passLev=7"},
               {"getPasswordLevelByName", {"5", "NONE"}, E_FAIL, "No logical output is named NONE"},
               {"getOutputName", {"3"}, S_OK, "nameSize=9 outName=\"__G02_01\""},
               fails("getOutputName", {"99"}, "index < num_ele"),
               {"getPhysicalNumber", {"1", "1"}, S_OK, "physNum=2828"},
               fails("getPhysicalNumber", {"1", "96"}, "level < 96"),
               {"getTieLines", {"2"}, S_OK, "numTieLines=2 physicalOutputs=[48, 49] logicalLevels=[1, 4]"},
           });
  auto out2 = create<ISwitcherOutput2>("Corvane.Switcher.Output.Table");
  check<ISwitcherOutput2>(out2, {
                                    {"getSecurityBoard", {"0"}, S_OK, "boardNum=20818"},
                                    {"getSecurityBoardType", {"0"}, S_OK, "boardType=83"},
                                    fails("getSecurityBoardType", {"4"}, "index < num_ele"),
                                });
}

}  // namespace
}  // namespace suite::testing
