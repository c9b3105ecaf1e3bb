#pragma once
// The router device on the two-router set with the real routing engine in virtual time: each
// command is handed to it as a request whose arguments are the next record a test queued, a
// recording response keeps every reply with its record, the actors it files run at the
// test's `Finish` and the simulated matrix shows what was switched. Every test ends with all
// lists home.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/protocols/device/routerDevice.h"

namespace rc::test {

using PT = ProtocolTranslator;

// The panel's translator as the device sees it: its kind and what it subscribed to.
struct ScriptedTranslator : PT {
  void ParseMessage(BoundaryInt::BoundaryMessage*) override {}
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override { ++restarts; }
  int CpLanType() override { return lan; }
  ControlProtocol Protocol() const override { return protocol; }
  bool Native() override { return native; }
  bool ChangeOverride() override { return changeOverride; }
  bool AutoUpdate(PROTOCOL_COMMAND command) override { return autoUpdates.count(command) != 0; }
  std::set<PROTOCOL_COMMAND> autoUpdates;
  int restarts = 0, lan = 0;
  ControlProtocol protocol = ControlProtocol::kEsSerial;
  bool native = false, changeOverride = false;
};

// Keeps every reply; what a record points to is copied while it is valid.
struct RecordingResponse : Response {
  struct Reply {
    PT::PROTOCOL_COMMAND command;
    PT::GenericDataType record;
    std::vector<std::uint16_t> words;  // excluded sources, path-status outputs
    std::string names;                 // override or level names of a slice
  };
  int AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType* data) override {
    Reply reply{command, data != nullptr ? *data : PT::GenericDataType{}, {}, {}};
    if (command == PT::READ_EXCLUSIONS)
      reply.words.assign(data->exclusions.sources, data->exclusions.sources + data->exclusions.count);
    if (command == PT::PATH_STATUS_REQUEST)
      reply.words.assign(data->pathStatus.outputs, data->pathStatus.outputs + data->pathStatus.count);
    if (command == PT::OVERRIDE_ELEMENT_REQUEST && data->overrides.names != nullptr)
      reply.names.assign(data->overrides.names, 8u * data->overrides.count);
    replies.push_back(reply);
    open = true;
    return 0;
  }
  int Close() override {
    open = false;
    ++closes;
    return 0;
  }
  int AddError(const ErrorResponse*) override { return 0; }
  bool IfMessageOpen() override { return open; }
  void SetEscpId(unsigned short) override {}
  int Open() override { return 0; }
  int Send() override { return 0; }
  std::vector<PT::PROTOCOL_COMMAND> Commands() const {
    std::vector<PT::PROTOCOL_COMMAND> commands;
    for (const Reply& r : replies) commands.push_back(r.command);
    return commands;
  }
  std::vector<Reply> replies;
  bool open = false;
  int closes = 0;
};

inline std::vector<Actor*> deviceFiled;
inline std::uint32_t deviceAnswer = 0;  // the storyboard's answer; a refusal keeps nothing
inline std::uint32_t DeviceFile(Actor* actor) {
  if (deviceAnswer == 0)
    deviceFiled.push_back(actor);
  return deviceAnswer;
}
inline int DeviceTakeBack(Actor* actor) {
  auto found = std::find(deviceFiled.begin(), deviceFiled.end(), actor);
  if (found == deviceFiled.end())
    return 4;
  deviceFiled.erase(found);
  return 0;
}

inline PT::GenericDataType Take(std::uint16_t matrix, std::uint16_t level, std::uint16_t source,
                                std::uint16_t destination) {
  PT::GenericDataType record{};
  record.router = {0, matrix, level, source, destination};
  return record;
}

inline PT::GenericDataType Words(std::uint16_t first, std::uint16_t second = 0, std::uint16_t third = 0) {
  PT::GenericDataType record{};
  record.index = {0, first, second, third};
  return record;
}

inline PT::GenericDataType Name(const char* name, std::int32_t selector = -1) {
  PT::GenericDataType record{};
  record.name.levelSelector = selector;
  std::strncpy(record.name.name, name, 8);
  return record;
}

class DeviceTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    deviceFiled.clear();
    deviceAnswer = 0;
    ActorAccumulator::SetScheduler(&DeviceFile, &DeviceTakeBack);
    MakeDevice();
  }
  void TearDown() override {
    device.reset();
    RunFiled();
    Drain();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    RouterObserver::Forget();
    ExpectAllListsHome();
    BusTest::TearDown();
  }
  // Panel 3 of the set; index 15 of its input set maps to no input.
  std::string SetText() override {
    std::string text = TwoRouterText();
    const std::string ins = "set-list name=INS format=serial values=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    const auto at = text.find(ins);
    if (at != std::string::npos)
      text.replace(at, ins.size(), ins.substr(0, ins.size() - 2) + "-" + ExtraInputs());
    return text + ExtraSet();
  }
  virtual std::string ExtraInputs() { return ""; }
  virtual std::string ExtraSet() { return ""; }
  virtual void MakeDevice() { device = std::make_unique<RouterDevice>(&translator, &response, 3, 3); }

  // Runs one command of a message whose acknowledge byte is `acknowledge` on `on`, with the
  // next queued record as its decoded arguments (none queued: arguments not decoded). The
  // code it ends with: the command, or COMMAND_ERROR when refused. Its outcome stays in
  // `outcome`.
  PT::PROTOCOL_COMMAND RunOn(RouterDevice& on, PT::PROTOCOL_COMMAND command, std::uint8_t acknowledge) {
    PT::Request request;
    request.command = command;
    if (!records.empty()) {
      request.arguments = records.front();
      request.decoded = true;
      records.pop_front();
    }
    std::uint8_t bytes[8] = {0x01, 0, 2, acknowledge, 0, 0};
    if (command == PT::END_OF_MESSAGE) {
      // The end command ends the message, as the translators finish it.
      on.FinishMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes), ProtocolDevice::Acknowledge::kAsAsked);
      outcome = {};
      return command;
    }
    outcome = on.DoCommand(request, reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes));
    if (!outcome.failed)
      return command;
    ++parameterErrors;
    return PT::COMMAND_ERROR;
  }
  PT::PROTOCOL_COMMAND Run(PT::PROTOCOL_COMMAND command, std::uint8_t acknowledge = 1) {
    return RunOn(*device, command, acknowledge);
  }
  PT::PROTOCOL_COMMAND Run(PT::PROTOCOL_COMMAND command, const PT::GenericDataType& record) {
    records.push_back(record);
    return Run(command);
  }
  // Ends the message and lets its actors run into the matrix: the switches made.
  std::vector<bsp::CrosspointMatrix::Switch> Finish(std::uint8_t acknowledge = 1) {
    const std::uint64_t before = Matrix().Executed();
    Run(PT::END_OF_MESSAGE, acknowledge);
    RunFiled();
    Drain();
    const std::uint64_t made = Matrix().Executed() - before;
    return Matrix().LastSwitches(static_cast<std::size_t>(made));
  }
  static void RunFiled() {
    std::vector<Actor*> actors;
    actors.swap(deviceFiled);
    for (Actor* actor : actors) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
  }

  ScriptedTranslator translator;
  std::deque<PT::GenericDataType> records;
  PT::Outcome outcome;      // of the last command run
  int parameterErrors = 0;  // commands refused as a whole
  RecordingResponse response;
  std::unique_ptr<RouterDevice> device;
};

}  // namespace rc::test
