#pragma once
// A translator that records what the arbitrator hands it, for the protocol tests.

#include <cstdint>
#include <vector>

#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/protocolTranslator.h"

namespace rc::test {

struct RecordingTranslator : ProtocolTranslator {
  RecordingTranslator(std::uint16_t device_, std::uint16_t panel_, int type_)
      : device(device_), panel(panel_), type(type_) {}
  void ParseMessage(BoundaryInt::BoundaryMessage* message) override {
    // Reads every byte the message claims, as a translator does.
    std::uint32_t sum = 0;
    for (std::uint16_t i = 0; i < message->length; ++i) sum += message->body[i];
    bodies.push_back(sum);
    ++messages;
  }
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override { ++updates; }
  void SetEscpId(unsigned short id) override { escpId = id; }
  void Restart() override { ++restarts; }
  int CpLanType() override { return type; }
  ControlProtocol Protocol() const override { return ControlProtocol::kEsSerial; }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }

  std::uint16_t device, panel;
  int type;
  int messages = 0, updates = 0, restarts = 0;
  unsigned short escpId = 0xFFFF;
  std::vector<std::uint32_t> bodies;
};

struct RecordingFactory : ControlArbitrator::TranslatorFactory {
  ProtocolTranslator* MakeEs(BoundaryInt*, std::uint16_t device, std::uint16_t panel, int panelType) override {
    return new RecordingTranslator(device, panel, panelType);
  }
  ProtocolTranslator* MakeNp(BoundaryInt*, std::uint16_t index, std::uint16_t panel) override {
    return new RecordingTranslator(index, panel, 100);
  }
};

}  // namespace rc::test
