#include "suite/programs/LinkProbe/ComServers.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace linkprobe {
namespace {

namespace com = platform::com;
namespace schema = suite::schema;

constexpr const char* kCompositeFile = "{8B4CFA72-793A-11D0-98C6-0060974F96EB}";
constexpr const char* kKpdDevices = "{006D72F1-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kSwitcherInputs = "{006D72F7-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kSwitcherOutputs = "{006D72F5-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kSwitcherDescription = "{006D72F3-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kRegistry = "{006D72F9-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kPathFinding = "{0DF8DE52-D6AA-11D0-98EC-0060974F96EB}";
constexpr const char* kRouterStatus = "{CBF84E92-A2F8-11D0-98DE-0060974F96EB}";
constexpr const char* kFileAccess = "{58D660A5-1CCF-11D1-BF19-0060083188E7}";
constexpr const char* kInputSet = "{4DA9C851-81F5-11D0-98CC-0060974F96EB}";
constexpr const char* kOutputSet = "{4DA9C853-81F5-11D0-98CC-0060974F96EB}";
constexpr const char* kLevelSet = "{4DA9C855-81F5-11D0-98CC-0060974F96EB}";

template <typename I>
void Create(com::ComPtr<I>& p, const char* clsid, int component) {
  try {
    p = com::CreateInstance<I>(clsid);
  } catch (const com::ComError& e) {
    p = com::ComPtr<I>();
    throw ServerError(component, e.code(), std::nullopt);
  }
}

template <typename I, typename Send, typename Read>
void Call(com::ComPtr<I>& p, int component, Send&& send, Read&& read) {
  if (!p)
    throw ServerError(component, com::E_FAIL, std::nullopt);
  const com::HRESULT hr = p.call(std::forward<Send>(send), std::forward<Read>(read));
  if (com::FAILED(hr))
    throw ServerError(component, hr, p.GetErrorInfo());
}

// A name as the tables hand it out: up to its terminator, trailing blanks removed.
std::string Name(capnp::Text::Reader text) {
  std::string s(text.cStr());
  if (const auto nul = s.find('\0'); nul != std::string::npos)
    s.resize(nul);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The sender of an input table request about one input on one level.
template <typename Make>
auto InputOnLevel(Make make, std::int16_t input, std::int16_t level) {
  return [=](auto& c) {
    auto r = make(c);
    r.setInput(input);
    r.setLevel(level);
    return r.send();
  };
}

}  // namespace

ComServers::ComServers(ReplySlot& slot) : slot_(slot) {}

ComServers::~ComServers() {
  try {
    ReleaseServers();
  } catch (...) {
  }
}

void ComServers::ConnectServers(bool& crcFailed) {
  crcFailed = false;
  try {
    deck_ = std::make_unique<suite::commanddeckctl::CommandDeckCtl>();
    deck_->InitializeCtrl();
  } catch (const suite::clientkit::AutomationError& e) {
    deck_.reset();
    throw ServerError(7505, e.code(), e.what());
  }
  bool exists = false;
  try {
    exists = deck_->ActiveSetExists();
  } catch (const suite::clientkit::AutomationError& e) {
    ReleaseServers();
    throw ServerError(7017, e.code(), e.what());
  }
  if (!exists) {
    ReleaseServers();
    throw ServerError(7017, 0, std::nullopt);
  }
  {
    com::ComPtr<schema::ICompositeFile> composite;
    try {
      Create(composite, kCompositeFile, 7017);
      crc_ = 0xFFFF;
      Call(
          composite, 7017, [](auto& c) { return c.completeCfgCrcRequest().send(); },
          [&](auto& r) { crc_ = r.getCompleteCfgCrc(); });
    } catch (const ServerError&) {
      crc_ = 0xFFFF;
      crcFailed = true;
      ReleaseServers();
      throw;
    }
  }
  try {
    Create(kpd_, kKpdDevices, 7005);
    Create(inputs_, kSwitcherInputs, 7003);
    Create(outputs_, kSwitcherOutputs, 7004);
    Create(description_, kSwitcherDescription, 7000);
    Create(registry_, kRegistry, 7016);
    Create(pathFinding_, kPathFinding, 7010);
    Create(routerStatus_, kRouterStatus, 7002);
    Create(fileAccess_, kFileAccess, 7014);
  } catch (const ServerError&) {
    ReleaseServers();
    throw;
  }
  routerSink_ = std::make_unique<suite::controls::NotifyObject<suite::controls::RouterNotice>>(
      [this](const suite::controls::RouterNotice& n) {
        if (n.response)
          return;
        slot_.Store({n.cookie, n.output, n.input, n.level, n.flags, n.rsp});
      });
  routerSink_->make();
  try {
    changeId_ = deck_->on.ConfigChangeStarted.connect(
        [this] { platform::ui::services().loop().post([this] { onSetChange(); }); });
    notifyCookie_ = deck_->StartNotify("LinkProbe");
  } catch (const suite::clientkit::AutomationError& e) {
    ReleaseServers();
    throw ServerError(7012, e.code(), std::nullopt);
  }
}

void ComServers::ReleaseServers() {
  kpd_ = {};
  inputs_ = {};
  outputs_ = {};
  description_ = {};
  registry_ = {};
  pathFinding_ = {};
  routerStatus_ = {};
  routerSink_.reset();
  fileAccess_ = {};
  if (deck_) {
    if (notifyCookie_ != 0) {
      const auto cookie = notifyCookie_;
      notifyCookie_ = 0;
      try {
        deck_->StopNotify(cookie);
      } catch (const suite::clientkit::AutomationError&) {
        // The server has gone; it holds no registration any longer.
      }
    }
    deck_.reset();
  }
}

bool ComServers::IsSetChanging() {
  try {
    return deck_ && deck_->IsSetChanging();
  } catch (const suite::clientkit::AutomationError& e) {
    throw ServerError(7505, e.code(), e.what());
  }
}

std::optional<std::string> ComServers::ComponentText(int code) {
  switch (code) {
    case 7005:
      return kpd_ ? kpd_.GetErrorInfo() : std::nullopt;
    case 7003:
      return inputs_ ? inputs_.GetErrorInfo() : std::nullopt;
    case 7004:
      return outputs_ ? outputs_.GetErrorInfo() : std::nullopt;
    case 7000:
      return description_ ? description_.GetErrorInfo() : std::nullopt;
    case 7016:
      return registry_ ? registry_.GetErrorInfo() : std::nullopt;
    case 7010:
      return pathFinding_ ? pathFinding_.GetErrorInfo() : std::nullopt;
    case 7002:
      return routerStatus_ ? routerStatus_.GetErrorInfo() : std::nullopt;
    case 7014:
      return fileAccess_ ? fileAccess_.GetErrorInfo() : std::nullopt;
    default:
      return std::nullopt;
  }
}

std::int16_t ComServers::NumPanels() {
  std::int16_t n = 0;
  Call(
      kpd_, 7005, [](auto& c) { return c.getNumPanelsRequest().send(); }, [&](auto& r) { n = r.getNumPanels(); });
  return n;
}
std::int32_t ComServers::PanelId(std::int16_t panel) {
  std::int32_t id = -1;
  Call(
      kpd_, 7005,
      [&](auto& c) {
        auto r = c.getPanelIDRequest();
        r.setPanel(panel);
        return r.send();
      },
      [&](auto& r) { id = r.getPanelId(); });
  return id;
}
std::string ComServers::PanelName(std::int16_t panel) {
  std::string name;
  Call(
      kpd_, 7005,
      [&](auto& c) {
        auto r = c.getPanelNameRequest();
        r.setPanel(static_cast<std::uint16_t>(panel));
        return r.send();
      },
      [&](auto& r) { name = Name(r.getPanelName()); });
  return name;
}
std::int16_t ComServers::MnemonicLength(std::int16_t panel) {
  std::int16_t n = 0;
  Call(
      kpd_, 7005,
      [&](auto& c) {
        auto r = c.getMnemonicLengthRequest();
        r.setPanel(panel);
        return r.send();
      },
      [&](auto& r) { n = r.getMnemLen(); });
  return n;
}
namespace {

// One of the panel's set names; `make` makes the request of that set's member.
template <typename Make>
std::string PanelSetName(com::ComPtr<schema::IKPDDevices>& kpd, std::int16_t panel, Make make) {
  std::string name;
  Call(
      kpd, 7005,
      [&](auto& c) {
        auto r = make(c);
        r.setPanel(panel);
        return r.send();
      },
      [&](auto& r) { name = Name(r.getSetName()); });
  return name;
}

}  // namespace

std::string ComServers::PanelInputSet(std::int16_t panel) {
  return PanelSetName(kpd_, panel, [](auto& c) { return c.getPanelInputSetNameRequest(); });
}
std::string ComServers::PanelOutputSet(std::int16_t panel) {
  return PanelSetName(kpd_, panel, [](auto& c) { return c.getPanelOutputSetNameRequest(); });
}
std::string ComServers::PanelLevelSet(std::int16_t panel) {
  return PanelSetName(kpd_, panel, [](auto& c) { return c.getPanelLevelSetNameRequest(); });
}

namespace {

// The categories of an input or output set, each with its entries' numbers and names.
template <typename I>
std::vector<SetCategory> ReadSet(const char* clsid, int component, const std::string& name) {
  com::ComPtr<I> set;
  Create(set, clsid, component);
  Call(
      set, component,
      [&](auto& c) {
        auto r = c.openSetRequest();
        r.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
        r.setSetName(name);
        return r.send();
      },
      [](auto&) {});
  std::int32_t categories = 0;
  Call(
      set, component, [](auto& c) { return c.getNumCategoriesRequest().send(); },
      [&](auto& r) { categories = r.getNumCats(); });
  std::vector<SetCategory> result;
  for (std::int16_t cat = 0; cat < categories && cat < 0x7FFF; ++cat) {
    auto& category = result.emplace_back();
    Call(
        set, component,
        [&](auto& c) {
          auto r = c.getCategoryRequest();
          r.setCategory(cat);
          return r.send();
        },
        [&](auto& r) { category.name = Name(r.getCategory()); });
    std::int16_t entries = 0;
    Call(
        set, component,
        [&](auto& c) {
          auto r = c.getNumEntriesRequest();
          r.setCategory(cat);
          return r.send();
        },
        [&](auto& r) { entries = r.getNumEntries(); });
    for (std::int16_t e = 0; e < entries; ++e) {
      auto& entry = category.entries.emplace_back();
      // One request about this entry of this category: `request` picks the request, `read`
      // takes its answer.
      const auto ask = [&](auto request, auto read) {
        Call(
            set, component,
            [&](auto& c) {
              auto r = request(c);
              r.setCategory(cat);
              r.setEntry(e);
              return r.send();
            },
            read);
      };
      ask([](auto& c) { return c.getIONumRequest(); }, [&](auto& r) { entry.number = r.getIoNum(); });
      ask([](auto& c) { return c.getIONameRequest(); }, [&](auto& r) { entry.name = Name(r.getIoName()); });
      ask([](auto& c) { return c.getEntryNumRequest(); },
          [&](auto& r) { entry.entry = static_cast<std::uint16_t>(r.getEntryNum()); });
      ask([](auto& c) { return c.getMnemonicRequest(); }, [&](auto& r) { entry.mnemonic = Name(r.getMnemonic()); });
    }
  }
  return result;
}

}  // namespace

std::vector<SetCategory> ComServers::InputSet(const std::string& name) {
  return ReadSet<schema::ITInputSet>(kInputSet, 7006, name);
}
std::vector<SetCategory> ComServers::OutputSet(const std::string& name) {
  return ReadSet<schema::ITOutputSet>(kOutputSet, 7008, name);
}
std::vector<SetEntry> ComServers::LevelSet(const std::string& name) {
  com::ComPtr<schema::ITLevelSet> set;
  Create(set, kLevelSet, 7007);
  Call(
      set, 7007,
      [&](auto& c) {
        auto r = c.openSetRequest();
        r.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
        r.setSetName(name);
        return r.send();
      },
      [](auto&) {});
  std::int16_t count = 0;
  Call(
      set, 7007, [](auto& c) { return c.getNumLevelsRequest().send(); }, [&](auto& r) { count = r.getLevelCnt(); });
  std::vector<SetEntry> levels;
  for (std::int16_t i = 0; i < count; ++i) {
    auto& level = levels.emplace_back();
    Call(
        set, 7007,
        [&](auto& c) {
          auto r = c.getLevelRequest();
          r.setIndex(i);
          return r.send();
        },
        [&](auto& r) { level.name = Name(r.getLevelName()); });
    Call(
        set, 7007,
        [&](auto& c) {
          auto r = c.getLogLevelRequest();
          r.setIndex(i);
          return r.send();
        },
        [&](auto& r) { level.number = r.getLogLev(); });
  }
  return levels;
}

std::int16_t ComServers::LevelCount() {
  std::int16_t n = 0;
  Call(
      description_, 7000, [](auto& c) { return c.getTotalLevelsRequest().send(); },
      [&](auto& r) { n = r.getLevelCnt(); });
  return n;
}
std::string ComServers::SwitcherName(std::int16_t level) {
  std::string name;
  Call(
      description_, 7000,
      [&](auto& c) {
        auto r = c.getSwitcherNameRequest();
        r.setLevel(level);
        return r.send();
      },
      [&](auto& r) { name = Name(r.getSwitcherName()); });
  return name;
}
std::string ComServers::LevelName(std::int16_t level) {
  std::string name;
  Call(
      description_, 7000,
      [&](auto& c) {
        auto r = c.getLevelNameRequest();
        r.setLevel(level);
        return r.send();
      },
      [&](auto& r) { name = Name(r.getLevelName()); });
  return name;
}
std::int16_t ComServers::InputPhysicalNumber(std::int16_t input, std::int16_t level) {
  std::int16_t n = 0;
  Call(inputs_, 7003, InputOnLevel([](auto& c) { return c.getPhysicalNumberRequest(); }, input, level),
       [&](auto& r) { n = r.getPhysNum(); });
  return n;
}
std::int16_t ComServers::OutputPhysicalNumber(std::int16_t output, std::int16_t level) {
  std::int16_t n = 0;
  Call(
      outputs_, 7004,
      [&](auto& c) {
        auto r = c.getPhysicalNumberRequest();
        r.setOutput(output);
        r.setLevel(level);
        return r.send();
      },
      [&](auto& r) { n = r.getPhysNum(); });
  return n;
}
std::int16_t ComServers::NumInputs() {
  std::int16_t n = 0;
  Call(
      inputs_, 7003, [](auto& c) { return c.getNumInputsRequest().send(); }, [&](auto& r) { n = r.getNumIn(); });
  return n;
}
std::string ComServers::InputName(std::int16_t input) {
  std::string name;
  Call(
      inputs_, 7003,
      [&](auto& c) {
        auto r = c.getInputNameRequest();
        r.setInput(input);
        return r.send();
      },
      [&](auto& r) { name = Name(r.getInName()); });
  return name;
}
bool ComServers::IsIndirect(std::int16_t input, std::int16_t level) {
  bool yes = false;
  Call(inputs_, 7003, InputOnLevel([](auto& c) { return c.isIndirectRequest(); }, input, level),
       [&](auto& r) { yes = r.getIsIndirect() == 1; });
  return yes;
}
bool ComServers::IsGroup(std::int16_t input, std::int16_t level) {
  bool yes = false;
  Call(inputs_, 7003, InputOnLevel([](auto& c) { return c.isGroupRequest(); }, input, level),
       [&](auto& r) { yes = r.getIsGroup() == 1; });
  return yes;
}
std::int16_t ComServers::NumOutputs() {
  std::int16_t n = 0;
  Call(
      outputs_, 7004, [](auto& c) { return c.getNumOutputsRequest().send(); }, [&](auto& r) { n = r.getNumOut(); });
  return n;
}
std::string ComServers::OutputName(std::int16_t output) {
  std::string name;
  Call(
      outputs_, 7004,
      [&](auto& c) {
        auto r = c.getOutputNameRequest();
        r.setOutput(output);
        return r.send();
      },
      [&](auto& r) { name = Name(r.getOutName()); });
  return name;
}
std::pair<std::int16_t, std::int16_t> ComServers::PathSource(std::int16_t physicalInput, std::int16_t level) {
  std::pair<std::int16_t, std::int16_t> source{-1, -1};
  Call(
      pathFinding_, 7010,
      [&](auto& c) {
        auto r = c.getPhysicalOutputRequest();
        r.setPhysicalInput(physicalInput);
        r.setDestLevel(level);
        return r.send();
      },
      [&](auto& r) {
        source = {r.getPhysicalOutput(), r.getSrcLevel()};
      });
  return source;
}
std::pair<std::uint16_t, std::uint16_t> ComServers::GetStatus(std::uint16_t output, std::uint16_t level) {
  std::pair<std::uint16_t, std::uint16_t> status{0xFFFF, 0};
  Call(
      routerStatus_, 7002,
      [&](auto& c) {
        auto r = c.getStatusRequest();
        r.setOutput(output);
        r.setLevel(level);
        return r.send();
      },
      [&](auto& r) {
        status = {r.getInput(), r.getFlags()};
      });
  return status;
}
std::int32_t ComServers::RequestPhysicalStatus(std::uint16_t physicalOutput, std::uint16_t level) {
  if (!routerSink_)
    throw ServerError(7012, com::E_FAIL, std::nullopt);
  std::int32_t cookie = 0;
  Call(
      routerStatus_, 7002,
      [&](auto& c) {
        auto r = c.requestPhysicalStatusRequest();
        r.setNotifyIface(routerSink_->client());
        r.setOutput(physicalOutput);
        r.setLevel(level);
        return r.send();
      },
      [&](auto& r) { cookie = r.getCookie(); });
  return cookie;
}

}  // namespace linkprobe
