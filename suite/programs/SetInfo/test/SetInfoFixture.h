#pragma once
// SetInfo's components for the window's tests: a configuration server that records what the
// window asked and raises the events the test gives it, the board status control's count
// and pending-reboot values, and a record of the uploads armed.

#include <map>
#include <string>
#include <vector>

#include "suite/programs/SetInfo/SetInfoControls.h"

namespace suite::setinfo::testing {

struct Network {
  std::vector<bool> requests;  // the broadcast flag of each RequestInfo
  int resets = 0, starts = 0;
  std::vector<std::string> detail;  // "on", "off"
  std::vector<std::uint32_t> uploads;
  std::int16_t boardCount = 4;
  std::map<std::int16_t, std::pair<std::int16_t, std::int16_t>> pending;  // board: code, config
  std::vector<std::pair<std::int32_t, std::string>> armed;
  PcNetworkInfo pc{"192.168.100.5", 0x1E00, 0x1F00, "192.168.100.0", "", "225.0.0.6"};
  bool raisePcInfo = true;  // StartLan raises PcInfo with `pc`
  InfoServer* server = nullptr;
};

class FakeServer final : public InfoServer {
 public:
  explicit FakeServer(Network& n) : n_(n) { n_.server = this; }
  ~FakeServer() override { n_.server = nullptr; }
  void RequestInfo(bool broadcast) override { n_.requests.push_back(broadcast); }
  void ResetLan() override { ++n_.resets; }
  void UploadSets(std::int16_t, const std::string&, const std::array<std::uint8_t, 6>&, std::uint16_t, std::uint16_t,
                  std::uint32_t ip) override {
    n_.uploads.push_back(ip);
  }
  void StartLan() override {
    ++n_.starts;
    if (n_.raisePcInfo)
      on.PcInfo(n_.pc);
  }
  void DetailOn() override { n_.detail.push_back("on"); }
  void DetailOff() override { n_.detail.push_back("off"); }

 private:
  Network& n_;
};

class FakeStatus final : public RebootStatus {
 public:
  explicit FakeStatus(Network& n) : n_(n) {}
  std::int16_t BoardCount() override { return n_.boardCount; }
  void PendingReboot(std::int16_t board, std::int16_t& code, std::int16_t& config) override {
    if (auto it = n_.pending.find(board); it != n_.pending.end()) {
      code = it->second.first;
      config = it->second.second;
    }
  }

 private:
  Network& n_;
};

class FakeArming final : public UploadArming {
 public:
  explicit FakeArming(Network& n) : n_(n) {}
  void ArmUpload(std::int32_t board, const std::string& names, std::int32_t) override {
    n_.armed.emplace_back(board, names);
  }

 private:
  Network& n_;
};

class FakeControls : public SetInfoControls {
 public:
  explicit FakeControls(Network& n) : n_(n) {}
  std::unique_ptr<InfoServer> MakeInfoServer() override { return std::make_unique<FakeServer>(n_); }
  std::unique_ptr<RebootStatus> MakeRebootStatus() override { return std::make_unique<FakeStatus>(n_); }
  std::unique_ptr<UploadArming> MakeUploadArming() override { return std::make_unique<FakeArming>(n_); }

 private:
  Network& n_;
};

// A board's answer as the server raises it.
inline SetInfoRecord Answer(std::int16_t number, const std::string& name, const std::string& ip,
                            std::uint16_t rebootPort = 0x1E00, std::uint16_t commPort = 0x1F00) {
  SetInfoRecord r;
  r.boardNumber = number;
  r.boardName = name;
  r.mac = {0, 0x80, 0xC8, 0x12, 0x34, static_cast<std::uint8_t>(number)};
  r.rebootPort = rebootPort;
  r.commPort = commPort;
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(ip.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
  r.ipAddress = a << 24 | b << 16 | c << 8 | d;
  r.ipText = ip;
  r.currentSetDate = "Wed Dec 19 17:01:23 2026";
  r.currentSetName = "STUDIO";
  r.previousSetDate = "Tue Dec 18 09:30:00 2026";
  r.previousSetName = "SAMPLE";
  return r;
}

}  // namespace suite::setinfo::testing
