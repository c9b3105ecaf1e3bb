#include "suite/programs/SetInfo/ServerControls.h"

#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/filexfer/FileXferCtl.h"
#include "suite/clients/controls/setinfo/SetInfoServer.h"

namespace suite::setinfo {

namespace {

class Server final : public InfoServer {
 public:
  Server() {
    server_.on.SetInfo.connect([this](const SetInfoRecord& r) { on.SetInfo(r); });
    server_.on.OperatorMessage.connect([this](const std::string& t) { on.OperatorMessage(t); });
    server_.on.PcInfo.connect([this](const PcNetworkInfo& pc) { on.PcInfo(pc); });
  }
  void RequestInfo(bool broadcast) override { server_.RequestInfo(broadcast); }
  void ResetLan() override { server_.ResetLan(); }
  void UploadSets(std::int16_t board, const std::string& name, const std::array<std::uint8_t, 6>& mac,
                  std::uint16_t rebootPort, std::uint16_t commPort, std::uint32_t ip) override {
    server_.UploadSets(board, name, mac, rebootPort, commPort, ip);
  }
  void StartLan() override { server_.StartLan(); }
  void DetailOn() override { server_.DetailOn(); }
  void DetailOff() override { server_.DetailOff(); }

 private:
  controls::SetInfoServer server_;
};

class BoardStatus final : public RebootStatus {
 public:
  std::int16_t BoardCount() override { return ctl_.BoardCount(); }
  void PendingReboot(std::int16_t board, std::int16_t& code, std::int16_t& config) override {
    const auto p = ctl_.GetPendingRebootInfo(board);
    code = p.code;
    config = p.config;
  }

 private:
  controls::CardWatchCtl ctl_;
};

class Arming final : public UploadArming {
 public:
  void ArmUpload(std::int32_t board, const std::string& names, std::int32_t seconds) override {
    ctl_.ArmUpload(board, names, seconds);
  }

 private:
  controls::FileXferCtl ctl_;
};

}  // namespace

std::unique_ptr<InfoServer> ServerControls::MakeInfoServer() {
  return std::make_unique<Server>();
}
std::unique_ptr<RebootStatus> ServerControls::MakeRebootStatus() {
  return std::make_unique<BoardStatus>();
}
std::unique_ptr<UploadArming> ServerControls::MakeUploadArming() {
  return std::make_unique<Arming>();
}

}  // namespace suite::setinfo
