#include "RouterControl/drivers/serial/serialCardSettings.h"

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/serialPortImage.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"

namespace rc {
namespace {

CardSource sourceOf(const SerialProgram* program) {
  if (program == nullptr) return {};
  return CardSource{program->data, program->bytes, program->name[0] ? program->name : nullptr};
}

class BoardSettings : public SerialCardSettings {
 public:
  CardSource Loader() const override {
    auto* protocols = BoardConfig::Instance().GetSerialProtocolImage();
    return protocols ? sourceOf(protocols->GetLoaderFile()) : CardSource{};
  }
  CardSource Application() const override {
    auto* protocols = BoardConfig::Instance().GetSerialProtocolImage();
    return protocols ? sourceOf(protocols->GetOsFile()) : CardSource{};
  }
  Port PortSettings(int systemPort) const override {
    Port port;
    auto* protocols = BoardConfig::Instance().GetSerialProtocolImage();
    if (protocols == nullptr || systemPort < 0 ||
        static_cast<unsigned long>(systemPort) >= protocols->GetPortCount(ConfigData::CURRENT_IMAGE)) {
      return port;
    }
    const auto p = static_cast<std::uint16_t>(systemPort);
    if (protocols->GetProtocolType(p, ConfigData::CURRENT_IMAGE) == SerialProtocolImage::kNoProtocol) return port;
    port.protocol = sourceOf(protocols->GetSerialFile(p, ConfigData::CURRENT_IMAGE));
    if (port.protocol.image == nullptr) return port;
    protocols->GetPortParameters(p, port.first, port.second, ConfigData::CURRENT_IMAGE);
    port.baud = protocols->GetBaudrate(p, ConfigData::CURRENT_IMAGE);
    if (auto* ports = BoardConfig::Instance().GetSerialPortImage()) {
      unsigned int option1 = 0, option2 = 0;
      ports->GetOptions(p, option1, option2);
      port.option1 = option1;
      port.option2 = option2;
    }
    return port;
  }
  Subject* Changes() const override { return BoardConfig::Instance().GetSerialPortImage(); }
};

SerialCardSettings* installed = nullptr;

}  // namespace

SerialCardSettings& serialCardSettings() {
  static BoardSettings board;
  return installed ? *installed : board;
}

void serialCardSettingsSet(SerialCardSettings* settings) {
  installed = settings;
}

}  // namespace rc
