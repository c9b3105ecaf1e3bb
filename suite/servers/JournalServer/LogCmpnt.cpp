// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/LogCmpnt.h"

#include <cstring>

#include "suite/servers/JournalServer/LogState.h"

namespace suite::journal {

using namespace platform::com;
using suite::common::Answer;
using suite::common::FailureText;

LogCmpnt::LogCmpnt() {
  LogState::Get().ComponentMade();
}

LogCmpnt::~LogCmpnt() {
  LogState::Get().ComponentGone();
}

std::string ErrorMessage(std::int16_t length, capnp::Data::Reader text) {
  const auto received = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(length, 0)), text.size());
  const auto* bytes = reinterpret_cast<const char*>(text.begin());
  const auto* nul = static_cast<const char*>(std::memchr(bytes, 0, received));
  std::string message(bytes, nul ? static_cast<std::size_t>(nul - bytes) : received);
  message.push_back('\0');
  return message;
}

kj::Promise<void> LogCmpnt::isLogging(IsLoggingContext context) {
  context.getResults().setIsLogging(LogState::Get().logging() ? 1 : 0);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::startLogging(StartLoggingContext context) {
  // The component stays while the opening runs.
  auto self = thisCap();
  return LogState::Get()
      .Start(context.getParams().getErrorsOnly() != 0)
      .then([context]() mutable { setStatus(context.getResults().initStatus(), S_OK); },
            [context, self](kj::Exception&& e) mutable {
              std::string text = e.getDescription().cStr();
              setStatus(context.getResults().initStatus(), E_FAIL, text);
              suite::common::ReportFailure(text);
            });
}

kj::Promise<void> LogCmpnt::stopLogging(StopLoggingContext context) {
  LogState::Get().Stop();
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::logError(LogErrorContext context) {
  Answer(context.getResults(), [&] {
    auto& s = LogState::Get();
    if (!s.db)
      throw FailureText("The Log Server is not logging");
    auto* errors = s.db->table(TableKind::Error);
    if (!errors)
      throw FailureText("Can't log an error.  The error log database doesn't exist.");
    const auto p = context.getParams();
    const auto message = ErrorMessage(p.getLength(), p.getText());
    try {
      errors->Append(ToFileTime(s.clock()), {-1, 0, static_cast<std::int16_t>(message.size())}, message);
    } catch (const std::exception& e) {
      throw FailureText(suite::common::ConditionText("AppendRecord(\"Error Status\")", e.what()));
    }
  });
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::setLogFlags(SetLogFlagsContext context) {
  Answer(context.getResults(), [&] {
    auto& s = LogState::Get();
    s.settings.setFlagBits(context.getParams().getFlags());
    s.Save();
  });
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::getLogFlags(GetLogFlagsContext context) {
  context.getResults().setFlags(LogState::Get().settings.flagBits());
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::setPurge(SetPurgeContext context) {
  Answer(context.getResults(), [&] {
    auto& s = LogState::Get();
    s.settings.purgeType = context.getParams().getPurgeType();
    s.settings.purgeTime = static_cast<std::uint16_t>(context.getParams().getPurgeCount());
    s.Save();
  });
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::getPurge(GetPurgeContext context) {
  auto r = context.getResults();
  r.setPurgeType(LogState::Get().settings.purgeType);
  r.setPurgeCount(static_cast<std::int16_t>(LogState::Get().settings.purgeTime));
  setStatus(r.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::configChangeStarted(ConfigChangeStartedContext) {
  ServerLoop::current().tasks().add(kj::evalLater([] { LogState::Get().ConfigChangeStarted(); }));
  return kj::READY_NOW;
}

kj::Promise<void> LogCmpnt::configChangeCompleted(ConfigChangeCompletedContext) {
  ServerLoop::current().tasks().add(kj::evalLater([] { LogState::Get().ConfigChangeCompleted(); }));
  return kj::READY_NOW;
}

}  // namespace suite::journal
