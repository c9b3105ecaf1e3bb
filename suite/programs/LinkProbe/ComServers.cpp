#include "suite/programs/LinkProbe/ComServers.h"

#include "platform/ui/services/UiServices.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/SetupCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/programs/LinkProbe/ComponentCall.h"

namespace linkprobe {
namespace {

namespace controls = suite::controls;

// A name as the tables hand it out, trailing blanks removed.
std::string Name(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Makes a server's client class and its component; a failure raises the ServerError of
// `component` and leaves no client class.
template <typename Ctl>
void Create(std::unique_ptr<Ctl>& ctl, int component) {
  ctl = std::make_unique<Ctl>();
  try {
    AsComponent(component, [&] { ctl->Connect(); });
  } catch (const ServerError&) {
    ctl.reset();
    throw;
  }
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
    ServerError failure(7505, e.code(), e.what());
    failure.remedy = suite::clientkit::ServerRemedy(e, "LinkProbe");
    throw failure;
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
  try {
    crc_ = 0xFFFF;
    controls::SetupCtl composite;
    crc_ = static_cast<std::uint16_t>(AsComponent(7017, [&] { return composite.ActiveSetCRC(); }));
  } catch (const ServerError&) {
    crc_ = 0xFFFF;
    crcFailed = true;
    ReleaseServers();
    throw;
  }
  try {
    Create(kpd_, 7005);
    Create(inputs_, 7003);
    Create(outputs_, 7004);
    Create(description_, 7000);
    Create(registry_, 7016);
    Create(pathFinding_, 7010);
    Create(routerStatus_, 7002);
    fileAccess_ = controls::FileAccessCtl();
    AsComponent(7014, [&] { fileAccess_.Connect(); });
  } catch (const ServerError&) {
    ReleaseServers();
    throw;
  }
  routerStatus_->on.RouterStatusChanged.connect([this](std::int32_t cookie, std::int16_t output, std::int16_t input,
                                                       std::int16_t level, std::int16_t flags, std::int16_t,
                                                       std::int16_t rsp, double) {
    const auto word = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    slot_.Store({cookie, word(output), word(input), word(level), word(flags), word(rsp)});
  });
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
  kpd_.reset();
  inputs_.reset();
  outputs_.reset();
  description_.reset();
  registry_.reset();
  pathFinding_.reset();
  routerStatus_.reset();
  fileAccess_ = controls::FileAccessCtl();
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

std::int16_t ComServers::NumPanels() {
  return AsComponent(kpd_, 7005, [](auto& k) { return k.NumPanels(); });
}
std::int32_t ComServers::PanelId(std::int16_t panel) {
  return AsComponent(kpd_, 7005, [&](auto& k) { return k.PanelId(panel); });
}
std::string ComServers::PanelName(std::int16_t panel) {
  return Name(AsComponent(kpd_, 7005, [&](auto& k) { return k.PanelName(panel); }));
}
std::int16_t ComServers::MnemonicLength(std::int16_t panel) {
  return AsComponent(kpd_, 7005, [&](auto& k) { return k.MnemonicLength(panel); });
}
std::string ComServers::PanelInputSet(std::int16_t panel) {
  return Name(AsComponent(kpd_, 7005, [&](auto& k) { return k.PanelInputSetName(panel); }));
}
std::string ComServers::PanelOutputSet(std::int16_t panel) {
  return Name(AsComponent(kpd_, 7005, [&](auto& k) { return k.PanelOutputSetName(panel); }));
}
std::string ComServers::PanelLevelSet(std::int16_t panel) {
  return Name(AsComponent(kpd_, 7005, [&](auto& k) { return k.PanelLevelSetName(panel); }));
}

namespace {

// The categories of an input or output set of kind `Kind`, each with its entries' numbers
// (`entryIO`: the kind's question for an entry's input or output) and names.
template <typename Kind, typename Question>
std::vector<SetCategory> ReadSet(int component, const std::string& name, const Question& entryIO) {
  return AsComponent(component, [&] {
    controls::PanelSetCtl<Kind> set;
    set.SetName(name);
    const std::int16_t categories = set.ask(Kind::NumPages);
    std::vector<SetCategory> result;
    for (std::int16_t cat = 0; cat < categories && cat < 0x7FFF; ++cat) {
      auto& category = result.emplace_back();
      category.name = Name(set.ask(Kind::PageName, cat));
      const std::int16_t entries = set.ask(Kind::PageEntries, cat);
      for (std::int16_t e = 0; e < entries; ++e) {
        auto& entry = category.entries.emplace_back();
        entry.number = set.ask(entryIO, cat, e);
        entry.name = Name(set.ask(Kind::EntryIOName, cat, e));
        entry.entry = static_cast<std::uint16_t>(set.ask(Kind::EntryInSet, cat, e));
        entry.mnemonic = Name(set.ask(Kind::EntryName, cat, e));
      }
    }
    return result;
  });
}

}  // namespace

std::vector<SetCategory> ComServers::InputSet(const std::string& name) {
  return ReadSet<controls::InputSetKind>(7006, name, controls::InputSetKind::EntryInput);
}
std::vector<SetCategory> ComServers::OutputSet(const std::string& name) {
  return ReadSet<controls::OutputSetKind>(7008, name, controls::OutputSetKind::EntryOutput);
}
std::vector<SetEntry> ComServers::LevelSet(const std::string& name) {
  return AsComponent(7007, [&] {
    controls::LevelSetTableCtl set;
    set.SetName(name);
    const std::int16_t count = set.ask(controls::LevelSetKind::NumLevels);
    std::vector<SetEntry> levels;
    for (std::int16_t i = 0; i < count; ++i) {
      auto& level = levels.emplace_back();
      level.name = Name(set.ask(controls::LevelSetKind::LevelName, i));
      level.number = set.ask(controls::LevelSetKind::LogicalLevel, i);
    }
    return levels;
  });
}

std::int16_t ComServers::LevelCount() {
  return AsComponent(description_, 7000, [](auto& d) { return d.NumLevels(); });
}
std::string ComServers::SwitcherName(std::int16_t level) {
  return Name(AsComponent(description_, 7000, [&](auto& d) { return d.SwitcherName(level); }));
}
std::string ComServers::LevelName(std::int16_t level) {
  return Name(AsComponent(description_, 7000, [&](auto& d) { return d.LevelName(level); }));
}
std::int16_t ComServers::InputPhysicalNumber(std::int16_t input, std::int16_t level) {
  return AsComponent(inputs_, 7003, [&](auto& t) { return t.PhysicalInput(input, level); });
}
std::int16_t ComServers::OutputPhysicalNumber(std::int16_t output, std::int16_t level) {
  return AsComponent(outputs_, 7004, [&](auto& t) { return t.PhysicalOutput(output, level); });
}
std::int16_t ComServers::NumInputs() {
  return AsComponent(inputs_, 7003, [](auto& t) { return t.NumInputs(); });
}
std::string ComServers::InputName(std::int16_t input) {
  return Name(AsComponent(inputs_, 7003, [&](auto& t) { return t.InputName(input); }));
}
bool ComServers::IsIndirect(std::int16_t input, std::int16_t level) {
  return AsComponent(inputs_, 7003, [&](auto& t) { return t.IsIndirect(input, level); });
}
bool ComServers::IsGroup(std::int16_t input, std::int16_t level) {
  return AsComponent(inputs_, 7003, [&](auto& t) { return t.IsGroup(input, level); });
}
std::int16_t ComServers::NumOutputs() {
  return AsComponent(outputs_, 7004, [](auto& t) { return t.NumOutputs(); });
}
std::string ComServers::OutputName(std::int16_t output) {
  return Name(AsComponent(outputs_, 7004, [&](auto& t) { return t.OutputName(output); }));
}
std::pair<std::int16_t, std::int16_t> ComServers::PathSource(std::int16_t physicalInput, std::int16_t level) {
  const auto end = AsComponent(pathFinding_, 7010, [&](auto& p) { return p.Source(physicalInput, level); });
  return {end.physicalOutput, end.level};
}
std::pair<std::uint16_t, std::uint16_t> ComServers::GetStatus(std::uint16_t output, std::uint16_t level) {
  const auto route = AsComponent(routerStatus_, 7002, [&](auto& s) {
    return s.RoutedStatus(static_cast<std::int16_t>(output), static_cast<std::int16_t>(level));
  });
  return {static_cast<std::uint16_t>(route.input), static_cast<std::uint16_t>(route.flags)};
}
std::int32_t ComServers::RequestPhysicalStatus(std::uint16_t physicalOutput, std::uint16_t level) {
  if (!routerStatus_)
    throw ServerError(7012, platform::com::E_FAIL, std::nullopt);
  return AsComponent(routerStatus_, 7002, [&](auto& s) {
    return s.RequestPhysicalStatus(static_cast<std::int16_t>(physicalOutput), static_cast<std::int16_t>(level));
  });
}

}  // namespace linkprobe
