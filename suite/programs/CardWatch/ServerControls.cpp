#include "suite/programs/CardWatch/ServerControls.h"

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"

namespace suite::cardwatch {

namespace {

class ServerStatus final : public BoardStatus {
 public:
  ServerStatus() {
    ctl_.on.Memory.connect([this](std::int16_t b, const MemoryInfo& m, double) { on.Memory(b, m); });
    ctl_.on.Crc.connect([this](std::int16_t b, const CrcInfo& c, double) { on.Crc(b, c); });
    ctl_.on.Hello.connect([this](std::int16_t b, const HelloInfo& h, double) { on.Hello(b, h); });
    ctl_.on.General.connect([this](std::int16_t b, const GeneralInfo& g, double) { on.General(b, g); });
  }
  std::int16_t BoardCount() override { return ctl_.BoardCount(); }
  std::int32_t StartNotify(std::int16_t b, std::int16_t mask) override { return ctl_.StartNotify(b, mask); }
  void StopNotify(std::int16_t b, std::int32_t cookie) override { ctl_.StopNotify(b, cookie); }
  GeneralInfo GetGeneralInfo(std::int16_t b) override { return ctl_.GetGeneralInfo(b); }
  MemoryInfo GetMemInfo(std::int16_t b) override { return ctl_.GetMemInfo(b); }
  CrcInfo GetCRCInfo(std::int16_t b) override { return ctl_.GetCRCInfo(b); }
  HelloInfo GetHelloStatus(std::int16_t b) override { return ctl_.GetHelloStatus(b); }
  void RequestAllBoardInfo() override { ctl_.RequestAllBoardInfo(); }

 private:
  controls::CardWatchCtl ctl_;
};

class ServerTables final : public SetTables {
 public:
  std::string BoardName(std::int16_t b) override { return net_.BoardName(b); }
  std::string BoardType(std::int16_t b) override {
    // A board without a type letter (a zero byte) has the empty letter.
    auto letter = net_.BoardType(b);
    return letter == std::string(1, '\0') ? std::string() : letter;
  }
  bool IsRedundant(std::int16_t b) override { return net_.IsRedundant(b); }
  std::int16_t NumImages() override { return registry_.NumImages(); }
  Image GetImage(std::int16_t index) override {
    auto image = registry_.GetImage(index);
    return {image.name, image.crc};
  }
  std::int16_t ExpectedCRC(std::int16_t b) override { return info_.BoardCRC(b); }

 private:
  controls::NetDescTableCtl net_;
  controls::CrvRegCtl registry_;
  controls::ActiveSetInfoCtl info_;
};

class ServerCenter final : public ControlCenter {
 public:
  ServerCenter() { ctl_.on.ConfigChangeStarted.connect([this] { on.ConfigChangeStarted(); }); }
  bool ActiveSetExists() override { return ctl_.ActiveSetExists(); }
  bool IsSetChanging() override { return ctl_.IsSetChanging(); }
  std::int32_t StartNotify(const std::string& d) override { return ctl_.StartNotify(d); }
  void StopNotify(std::int32_t cookie) override { ctl_.StopNotify(cookie); }

 private:
  commanddeckctl::CommandDeckCtl ctl_;
};

}  // namespace

std::unique_ptr<BoardStatus> ServerControls::MakeBoardStatus() {
  return std::make_unique<ServerStatus>();
}
std::unique_ptr<SetTables> ServerControls::MakeSetTables() {
  return std::make_unique<ServerTables>();
}
std::unique_ptr<ControlCenter> ServerControls::MakeControlCenter() {
  return std::make_unique<ServerCenter>();
}

}  // namespace suite::cardwatch
