#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"

#include <cstdio>
#include <mutex>

#include "suite/clients/CommandDeckCtl/NotifySink.h"
#include "suite/clients/CommandDeckCtl/SetNames.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/requests/CommandDeckRequests.h"

namespace suite::commanddeckctl {

using clientkit::AutomationError;
using clientkit::kInvalidPropertyValue;
using platform::com::ComError;

namespace {

// Serialises the start of every control of the process.
std::mutex startLock;

constexpr std::size_t kGuardTextLimit = 255;
constexpr const char* kNoError = "Could not get error.";

auto none = [](auto&) {};

}  // namespace

CommandDeckCtl::CommandDeckCtl() : link_(std::make_shared<Link>()) {
  link_->control = this;
}

CommandDeckCtl::~CommandDeckCtl() {
  sink_.reset();
  errorInfo_.Release();
  deck2_.Release();
  deck_.reset();
  link_->detached = true;
  link_->control = nullptr;
}

std::int32_t CommandDeckCtl::InitializeCtrl() {
  std::lock_guard lock(startLock);
  if (deck_.created())
    return 0;
  // The control starts only once its notify object is made too: the server object is created
  // on a copy of the empty link and taken over at the end.
  auto deck = deck_;
  deck.get("Error creating a CommandDeckServer component");
  // A refused interface is no failure of the start; its text is not a member's.
  auto deck2 = deck.offered<schema::ICommandDeck2>();
  auto errorInfo = deck.offered<schema::ICvErrorInfo>();
  try {
    sink_ = std::make_unique<clientkit::SinkCapability>([link = link_] { return MakeNotifySink(link); });
  } catch (const ComError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return static_cast<std::int32_t>(0x8007000E);
  }
  deck_ = std::move(deck);
  deck2_ = std::move(deck2);
  errorInfo_ = std::move(errorInfo);
  return 0;
}

void CommandDeckCtl::startGuard() {
  std::int32_t code = InitializeCtrl();
  if (code >= 0)
    return;
  char text[kGuardTextLimit + 1];
  std::snprintf(text, sizeof text, "Error creating a CommandDeckServer object (0x%x): %s", static_cast<unsigned>(code),
                clientkit::systemMessage(code).c_str());
  throw AutomationError(kInvalidPropertyValue, text);
}

void CommandDeckCtl::Raise::operator()(const clientkit::CallFailure& failure, const std::string& text) const {
  if (failure.step == clientkit::CallFailure::Step::Create)
    throw AutomationError(failure.result, text).because({std::string(failure.server), failure.reason});
  control->raiseFailure(text);
}

void CommandDeckCtl::raiseFailure(const std::string& ownText) {
  if (errorInfo_) {
    if (auto text = suite::common::LastErrorText(errorInfo_); text && !text->empty()) {
      if (text->size() > suite::common::kServerTextLimit)
        text->resize(suite::common::kServerTextLimit);
      throw AutomationError(kInvalidPropertyValue, *text);
    }
  } else if (deck_.created()) {
    deck_.get().GetErrorInfo();  // the text of a server whose error information the control does not use
  }
  throw AutomationError(kInvalidPropertyValue, ownText);
}

template <typename Send, typename Read>
void CommandDeckCtl::forward(const std::string& ownText, Send&& send, Read&& read) {
  startGuard();
  deck_.call(ownText, std::forward<Send>(send), std::forward<Read>(read));
}

bool CommandDeckCtl::BackupExists() {
  bool exists = false;
  forward(
      "Could not determine whether a backup exists.", [](auto& c) { return c.backupExistsRequest(); },
      [&](auto& r) { exists = r.getExists() != 0; });
  return exists;
}

bool CommandDeckCtl::IsSetChanging() {
  bool changing = false;
  forward(
      "Could not determine whether the active set is changing.",
      [](auto& c) { return c.isSetChangingRequest(); }, [&](auto& r) { changing = r.getChanging() != 0; });
  return changing;
}

std::string CommandDeckCtl::ActiveSetName() {
  std::string name;
  forward(
      "Could not get the name of the active set.", [](auto& c) { return c.activeSetNameRequest(); },
      [&](auto& r) { name = r.getName().cStr(); });
  return name;
}

std::string CommandDeckCtl::BackupSetName() {
  std::string name;
  forward(
      "Couldn't get the name of the backup set.", [](auto& c) { return c.backupSetNameRequest(); },
      [&](auto& r) { name = r.getName().cStr(); });
  return name;
}

bool CommandDeckCtl::ActiveSetExists() {
  bool exists = false;
  forward(
      "Could not determine whether an active set exists.", [](auto& c) { return c.activeSetExistsRequest(); },
      [&](auto& r) { exists = r.getExists() != 0; });
  return exists;
}

std::vector<std::string> CommandDeckCtl::GetConfigFiles() {
  constexpr const char* kOwn = "Could not get configuration file names.";
  startGuard();
  if (!deck_.created())
    raiseFailure("Could not create a CommandDeck object.");
  std::optional<std::vector<std::string>> names;
  deck_.call(
      kOwn, [](auto& c) { return c.getConfigFilesRequest(); },
      [&](auto& r) {
        std::vector<std::uint16_t> offsets;
        for (auto o : r.getOffsets()) offsets.push_back(o);
        auto buffer = r.getNames();
        names = SplitSetNames(r.getCount(), offsets, {buffer.begin(), buffer.size()});
      });
  if (!names)
    throw AutomationError(kInvalidPropertyValue, kOwn);  // an answer that does not hold its names
  if (names->empty())
    names->emplace_back();
  return std::move(*names);
}

void CommandDeckCtl::SelectSet(const std::string& setname) {
  forward(
      "Failed to select a set.",
      [&](auto& c) {
        auto r = c.selectSetRequest();
        r.setNameSize(static_cast<std::uint16_t>(std::min<std::size_t>(setname.size() + 1, 0xFFFF)));
        r.setSetName(setname);
        r.setNotifyIface(sink_->client());
        return r;
      },
      none);
}

void CommandDeckCtl::SelectAndReboot(const std::string& setname, std::int16_t requested) {
  const std::string ownText = "Failed to select a set.";
  startGuard();
  auto deck2 = deck2_ ? deck2_ : deck_.other<schema::ICommandDeck2>(ownText);
  deck_.call(
      deck2, ownText,
      [&](auto& c) {
        auto r = c.selectAndRebootRequest();
        r.setNameSize(static_cast<std::uint16_t>(std::min<std::size_t>(setname.size() + 1, 0xFFFF)));
        r.setSetName(setname);
        r.setNotifyIface(sink_->client());
        r.setRebootCode(requested);
        return r;
      },
      none);
}

void CommandDeckCtl::RestoreBackup() {
  forward(
      "Failed to restore the backup set.",
      [&](auto& c) {
        auto r = c.restoreBackupRequest();
        r.setNotifyIface(sink_->client());
        return r;
      },
      none);
}

void CommandDeckCtl::SendCommand(std::int16_t command, std::int16_t numboards,
                                 std::span<const std::int16_t> boardnums) {
  forward(
      "Failed to send a command to the boards.",
      [&](auto& c) {
        auto r = c.sendCommandRequest();
        r.setCommand(command);  // sign-extended
        r.setCount(static_cast<std::uint16_t>(numboards));
        auto list = r.initBoardNumbers(static_cast<unsigned>(boardnums.size()));
        for (std::size_t i = 0; i < boardnums.size(); ++i)
          list.set(static_cast<unsigned>(i), static_cast<std::uint16_t>(boardnums[i]));
        return r;
      },
      none);
}

void CommandDeckCtl::SetClientTimeout(std::int16_t seconds) {
  forward(
      "Failed to set the client timeout.",
      [&](auto& c) {
        auto r = c.setClientTimeoutRequest();
        r.setSeconds(static_cast<std::uint16_t>(seconds));
        return r;
      },
      none);
}

std::int32_t CommandDeckCtl::StartNotify(const std::string& description) {
  std::int32_t cookie = -1;
  forward(
      "Failed to start a notification in the CommandDeck control.",
      [&](auto& c) {
        return requests::CommandDeckRequests::StartNotify(c, sink_->client(),
                                                          kj::StringPtr(description.c_str(), description.size()));
      },
      [&](auto& r) { cookie = r.getCookie(); });
  return cookie;
}

void CommandDeckCtl::StopNotify(std::int32_t cookie) {
  forward(
      "Failed to stop a notification in the CommandDeck control.",
      [&](auto& c) { return requests::CommandDeckRequests::StopNotify(c, cookie); }, none);
}

void CommandDeckCtl::ReadyForConfigChange(std::int32_t cookie) {
  forward(
      "Failed to inform the command deck that the client is ready for a configuration change.",
      [&](auto& c) { return requests::CommandDeckRequests::ReadyForConfigChange(c, cookie); }, none);
}

std::int32_t CommandDeckCtl::StartBootpNotify() {
  std::int32_t cookie = -1;
  startGuard();
  if (!deck2_)
    return -1;
  deck_.call(
      deck2_, "Failed to start a notification in the CommandDeck control.",
      [&](auto& c) {
        auto r = c.startBootpNotifyRequest();
        r.setNotifyIface(sink_->client());
        return r;
      },
      [&](auto& r) { cookie = r.getCookie(); });
  return cookie;
}

void CommandDeckCtl::StopBootpNotify(std::int32_t cookie) {
  startGuard();
  if (!deck2_)
    return;
  deck_.call(
      deck2_, "Failed to stop a notification in the CommandDeck control.",
      [&](auto& c) {
        auto r = c.stopBootpNotifyRequest();
        r.setCookie(cookie);
        return r;
      },
      none);
}

void CommandDeckCtl::completed(bool restore, bool succeeded) {
  std::string reason;
  if (!succeeded) {
    std::optional<std::string> text;
    if (errorInfo_)
      text = suite::common::LastErrorText(errorInfo_);
    reason = text && !text->empty() ? *text : kNoError;
  }
  auto& event = restore ? on.RestoreSetComplete : on.SelectSetComplete;
  event(succeeded, reason);
  raised(restore ? 2 : 1, {clientkit::Variant::boolean(succeeded), clientkit::Variant::text(reason)});
}

void CommandDeckCtl::raiseSignal(std::int32_t dispid) {
  switch (dispid) {
    case 3:
      on.AllClientsReady();
      break;
    case 5:
      on.ConfigChangeStarted();
      break;
    case 6:
      on.ConfigChangeCompleted();
      break;
    default:
      return;
  }
  raised(dispid, {});
}

void CommandDeckCtl::raiseText(std::int32_t dispid, const std::string& text) {
  switch (dispid) {
    case 4:
      on.ClientTimedOut(text);
      break;
    case 7:
      on.Fatal(text);
      break;
    case 8:
      on.NonFatal(text);
      break;
    case 9:
      on.Info(text);
      break;
    default:
      return;
  }
  raised(dispid, {clientkit::Variant::text(text)});
}

}  // namespace suite::commanddeckctl
