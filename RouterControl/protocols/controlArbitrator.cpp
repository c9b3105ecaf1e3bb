#include "RouterControl/protocols/controlArbitrator.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/panelSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t caDebug = 0;

ProtocolTranslator* ControlArbitrator::translatorTable[MAX_NUMBER_OF_DEVICES] = {};
bool ControlArbitrator::m_deleteDevices = false;

// The channels in the order of their ranges. A new channel is a row here (its range, the
// arbitrator that builds it, its protocol, whose row in the standby rule's table says what a
// standby does with its requests) and the build of its translators.
constexpr ControlArbitrator::Channel ControlArbitrator::kChannels[kChannelCount] = {
    {BoundaryInt::kSerialPort, SERIAL, ControlProtocol::kEsSerial, 0, kSerialPorts, 1, false, true,
     &ControlArbitrator::BuildSerial, "\nSerial:\n"},
    {BoundaryInt::kEscp, SERIAL, ControlProtocol::kEscp, kEscpFirst, kSerialPorts * 16, 16, true, true, nullptr,
     nullptr},
    {BoundaryInt::kEsLan, ES_LAN, ControlProtocol::kEsLan, kEsLanFirst, kEsLanDevices, 0, true, true,
     &ControlArbitrator::BuildEsLan, "\nEs LAN:\n"},
    {BoundaryInt::kNpLan, NP_LAN, ControlProtocol::kTnp, kNpLanFirst, kNpLanPanels, 0, true, false,
     &ControlArbitrator::BuildNpLan, "\nNp Lan:\n"},
};

namespace {

constexpr bool RangesFillTheTable() {
  int next = 0;
  for (const ControlArbitrator::Channel& c : ControlArbitrator::kChannels) {
    if (c.first != next || c.count <= 0)
      return false;
    next = c.first + c.count;
  }
  return next == ControlArbitrator::MAX_NUMBER_OF_DEVICES;
}
static_assert(RangesFillTheTable(), "the channels' ranges follow one another and fill the translator table");

}  // namespace

namespace {

constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint16_t kTnpLanModel = 0xEEEC;
constexpr int kDiagRouterControlDevice = 0x51;
constexpr std::uint16_t kEventRouterControlDevice = 81;  // "Configuration error for router control device %d."
constexpr std::uint32_t kWatchdogEvery = 100;

ControlArbitrator::TranslatorFactory* factory = nullptr;

bool AutomationDebug() {
  return debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) |
                           static_cast<std::uint32_t>(Component::AUTOMATION));
}

}  // namespace

void ControlArbitrator::SetTranslatorFactory(TranslatorFactory* f) {
  factory = f;
}

ControlArbitrator::ControlArbitrator(BoundaryInt* channel, DeviceType type)
    : channel_(channel), type_(type), serialArbitrator_(type == SERIAL) {
  BoardConfig& config = BoardConfig::Instance();
  images_[0] = config.GetPanelSetImage(0);
  images_[1] = config.GetPanelSetImage(1);
  images_[2] = config.GetCpLevelSetImage();
  images_[3] = config.GetPanelSetImage(4);
  images_[4] = config.GetPanelSetImage(5);
  for (ConfigData* image : images_) {
    if (image != nullptr)
      image->Attach(this);
  }
  for (const Channel& channel : kChannels) {
    if (channel.builtBy == type && channel.build != nullptr)
      (this->*channel.build)();
  }
}

const ControlArbitrator::Channel* ControlArbitrator::ChannelOf(std::uint8_t type) {
  for (const Channel& channel : kChannels) {
    if (channel.type == type)
      return &channel;
  }
  return nullptr;
}

int ControlArbitrator::EntryOf(const Channel& channel, const BoundaryInt::BoundaryMessage& message) {
  if (channel.byDevice && channel.portStride > 0 && message.index >= channel.portStride)
    return -1;
  const int offset = message.port * channel.portStride + (channel.byDevice ? message.index : 0);
  return offset < channel.count ? channel.first + offset : -1;
}

ControlArbitrator::~ControlArbitrator() {
  for (ConfigData* image : images_) {
    if (image != nullptr)
      image->Detach(this);
  }
  if (m_deleteDevices) {
    // The serial channel's ranges and router controls, then the others (their tasks rebuild
    // their arbitrators after the serial channel's).
    for (const Channel& channel : kChannels) {
      if (channel.deletedWithDevices && channel.builtBy == SERIAL)
        DeleteRange(channel.first, channel.first + channel.count - 1);
    }
    for (SerialRouterControl*& control : routerControls_) {
      delete control;
      control = nullptr;
    }
    for (const Channel& channel : kChannels) {
      if (channel.deletedWithDevices && channel.builtBy != SERIAL)
        DeleteRange(channel.first, channel.first + channel.count - 1);
    }
  }
}

void ControlArbitrator::DeleteRange(int first, int last) {
  for (int i = first; i <= last; ++i) {
    delete translatorTable[i];
    translatorTable[i] = nullptr;
  }
}

void ControlArbitrator::BuildSerial() {
  BoardConfig& config = BoardConfig::Instance();
  SerialProtocolImage* protocols = config.GetSerialProtocolImage();
  SwitcherCpSpecImage* spec = config.GetSwitcherCpSpecImage();
  const unsigned long ports = protocols->GetPortCount(ConfigData::CURRENT_IMAGE);
  for (std::uint16_t p = 0; p < kSerialPorts; ++p) {
    translatorTable[p] = nullptr;
    routerControls_[p] = nullptr;
    if (p >= ports) {
      continue;  // the board has no such port
    }
    const unsigned char code = protocols->GetProtocolType(p, ConfigData::CURRENT_IMAGE);
    switch (code) {
      case ',':
      case '-':
      case '.':
      case ']': {
        const std::uint16_t panel = spec->GetLogCpNo(p, ConfigData::CURRENT_IMAGE);
        if (panel == kNone) {
          bsp::kx7000DiagDisplayPost(kDiagRouterControlDevice);
          logEvent(Severity::ERROR, Component::AUTOMATION, Effects::AIR, kEventRouterControlDevice, {p});
        } else if (factory != nullptr) {
          translatorTable[p] = factory->MakeEs(channel_, p, panel, code == ',' ? 0 : 1);
        }
        break;
      }
      case 'W':
        for (std::uint16_t a = 0; a < 16; ++a) {
          const int entry = p * 16 + kEscpFirst + a;
          translatorTable[entry] = nullptr;
          const std::uint16_t panel = spec->GetLogCpNoForEscp(a + 1, p);
          if (panel != kNone && factory != nullptr) {
            translatorTable[entry] = factory->MakeEs(channel_, p, panel, 3);
          }
        }
        break;
      case '2':
      case '3':
      case 'P':
      case 'R':
      case 'S':
      case 'U':
      case 'X':
      case 'Y':
      case 'Z':
      case '\\':
      case '^':
        routerControls_[p] = new SerialRouterControl(*channel_, p);
        break;
      default:
        break;
    }
  }
}

void ControlArbitrator::BuildEsLan() {
  SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  for (int j = 0; j < kEsLanDevices; ++j) {
    translatorTable[kEsLanFirst + j] = nullptr;
    const std::uint16_t panel = spec->GetLogCpNoForEslan(j + 1);
    if (panel != kNone && factory != nullptr) {
      translatorTable[kEsLanFirst + j] = factory->MakeEs(channel_, static_cast<std::uint16_t>(j + 1), panel, 2);
    }
  }
}

void ControlArbitrator::BuildNpLan() {
  SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  for (std::uint16_t j = 0; j < kNpLanPanels; ++j) {
    const std::uint16_t panel = spec->GetCurLogCpNo(kNone, kNone, j, kTnpLanModel);
    if (panel != kNone && factory != nullptr) {
      translatorTable[kNpLanFirst + j] = factory->MakeNp(channel_, j, panel);
    }
  }
}

int ControlArbitrator::ProcessMessage(BoundaryInt::BoundaryMessage* message, std::size_t bytes) {
  if (message == nullptr || bytes < BoundaryInt::kHeaderBytes) {
    return -1;
  }
  std::uint16_t length;
  std::memcpy(&length, reinterpret_cast<const std::uint8_t*>(message) + 4, sizeof length);
  if (length > bytes - BoundaryInt::kHeaderBytes) {
    ++badOffset_;
    rtos::logMsg("ControlArbitrator: message of %u body bytes with %zu given refused (type %u port %u device %u)\n",
                 length, bytes - BoundaryInt::kHeaderBytes, message->type, message->port, message->index);
    return -1;
  }
  if (AutomationDebug()) {
    exlogDebug("%s port:%d type:%d device:%d", {"ProcessMessage", message->port, message->type, message->index});
  }
  if (message->type == BoundaryInt::kRouterControl) {
    // The replies of a router this board drives on a serial port (not a control protocol: the
    // serial router control knows what a standby does with them); a port without one: dropped
    // uncounted.
    if (message->port < kSerialPorts && routerControls_[message->port] != nullptr) {
      routerControls_[message->port]->ParseMessage(*channel_, *message);
      return 0;
    }
    return -1;
  }
  const Channel* channel = ChannelOf(message->type);
  if (channel == nullptr) {
    // No channel's: a message of a protocol this board has no range for is never read as
    // another's.
    ++badOffset_;
    if (++unknownTypes_ <= 3 || unknownTypes_ % 1000 == 0)
      rtos::logMsg("ControlArbitrator: message of unknown type %u dropped (port %u device %u, %u so far)\n",
                   message->type, message->port, message->index, unknownTypes_);
    return -1;
  }
  const int index = EntryOf(*channel, *message);
  if (message->type == BoundaryInt::kNpLan && caDebug != 0)
    rtos::logMsg("\nCA::ProcessMessage(0) offset = %d", index);
  if (index < 0) {
    ++badOffset_;
    return -1;
  }
  // A standby whose rule for the protocol answers nothing reads none of its messages; one that
  // answers queries leaves each command to the router device (the same rule, per command).
  if (StandbyStepFor(channel->protocol, false, bsp::kx7000IsActiveBoard()) != StandbyStep::kCarryOut) {
    ++standbyDropped_;
    return -1;
  }
  ProtocolTranslator* translator = translatorTable[index];
  if (translator == nullptr) {
    ++badDevice_;
    return -1;
  }
  ++goodMessages_;
  if (++watchdogMessages_ > kWatchdogEvery) {
    bsp::kx7000WatchDogRestart();
    watchdogMessages_ = 0;
  }
  translator->SetEscpId(message->index);
  translator->ParseMessage(message);
  return 0;
}

int ControlArbitrator::ProcessArea(std::uint8_t* area, std::size_t bytes) {
  int routed = 0;
  std::size_t at = 0;
  while (bytes - at >= BoundaryInt::kHeaderBytes) {
    std::uint16_t length;
    std::memcpy(&length, area + at + 4, sizeof length);
    const std::size_t size = BoundaryInt::kHeaderBytes + length;
    if (ProcessMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(area + at), bytes - at) == 0) {
      ++routed;
    }
    if (size > bytes - at) {
      break;  // cut short: refused above, nothing after it can be trusted
    }
    at += size;
  }
  return routed;
}

void ControlArbitrator::Update(void*) {
  ++updateCount_;
}

void ControlArbitrator::Action(void*) {
  if (updateCount_ == 0) {
    return;
  }
  // The serial arbitrator reconfigures the serial channel's ranges, a LAN arbitrator every
  // other range.
  for (const Channel& channel : kChannels) {
    if ((channel.builtBy == SERIAL) != serialArbitrator_)
      continue;
    for (int i = channel.first; i < channel.first + channel.count; ++i) {
      if (translatorTable[i] != nullptr)
        translatorTable[i]->ConfigurationUpdate();
    }
  }
  updateCount_ = 0;
}

void ControlArbitrator::Restart() {
  for (ProtocolTranslator* translator : translatorTable) {
    if (translator != nullptr)
      translator->Restart();
  }
}

void ControlArbitrator::RestartDevice(unsigned short type, unsigned short device) {
  if (type == NP_LAN && device < kNpLanPanels && translatorTable[kNpLanFirst + device] != nullptr) {
    translatorTable[kNpLanFirst + device]->Restart();
  }
}

ProtocolTranslator* ControlArbitrator::SetTranslator(int index, ProtocolTranslator* translator) {
  if (index < 0 || index >= MAX_NUMBER_OF_DEVICES) {
    rtos::logMsg("ControlArbitrator::SetTranslator: index %d outside the table\n", index);
    return nullptr;
  }
  ProtocolTranslator* previous = translatorTable[index];
  translatorTable[index] = translator;
  return previous;
}

ProtocolTranslator* ControlArbitrator::GetTranslator(int index) {
  return index >= 0 && index < MAX_NUMBER_OF_DEVICES ? translatorTable[index] : nullptr;
}

void ControlArbitrator::DeleteDevices(bool deleteDevices) {
  m_deleteDevices = deleteDevices;
}

void ControlArbitrator::Retire(std::unique_ptr<ControlArbitrator>& arbitrator, int first, int count) {
  DeleteDevices(false);
  arbitrator.reset();
  for (int i = 0; i < count; ++i) delete SetTranslator(first + i, nullptr);
}

void ControlArbitrator::Show(bool detailed) const {
  rtos::shellPrintf("\nControl Arbitrator -----------------------");
  rtos::shellPrintf("\ntranslatorTable = %p", static_cast<const void*>(translatorTable));
  rtos::shellPrintf("\nGood messages = %lu", static_cast<unsigned long>(goodMessages_));
  rtos::shellPrintf("\nBad offset messages                   %lu\nBad or not configured device numbers  %lu\n",
                    static_cast<unsigned long>(badOffset_), static_cast<unsigned long>(badDevice_));
  if (!detailed) {
    return;
  }
  rtos::shellPrintf("\n\nControl Arbitrator Translator Table\n");
  rtos::shellPrintf("-----------------------------------\n");
  for (const Channel& channel : kChannels) {
    if (channel.title != nullptr)
      rtos::shellPrintf("%s", channel.title);
    for (int i = channel.first; i < channel.first + channel.count; ++i) {
      if (translatorTable[i] != nullptr) {
        rtos::shellPrintf("translatorTable[%d] %p\n", i, static_cast<const void*>(translatorTable[i]));
      }
    }
  }
}

void ControlArbitrator::CommandsAdd() {
  rtos::Shell::instance().addVariable("caDebug", &caDebug);
}

}  // namespace rc
