#pragma once
// The log component: IJournalServer (logging on and off, errors of the client's own),
// IJournalServer2 (log flags, purge setting) and the control center's ICommandDeckNotify,
// whose configuration-change callbacks post their work to the loop and answer at once.
// Every log component of the process shares one log state; logging lasts while one lives.

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/journal.capnp.h"

namespace suite::journal {

class LogCmpnt final : public suite::common::CvComponent<suite::schema::LogComponentClass> {
 public:
  LogCmpnt();
  ~LogCmpnt() override;

  kj::Promise<void> isLogging(IsLoggingContext context) override;
  kj::Promise<void> startLogging(StartLoggingContext context) override;
  kj::Promise<void> stopLogging(StopLoggingContext context) override;
  kj::Promise<void> logError(LogErrorContext context) override;

  kj::Promise<void> setLogFlags(SetLogFlagsContext context) override;
  kj::Promise<void> getLogFlags(GetLogFlagsContext context) override;
  kj::Promise<void> setPurge(SetPurgeContext context) override;
  kj::Promise<void> getPurge(GetPurgeContext context) override;

  kj::Promise<void> selectSetComplete(SelectSetCompleteContext) override { return kj::READY_NOW; }
  kj::Promise<void> restoreSetComplete(RestoreSetCompleteContext) override { return kj::READY_NOW; }
  kj::Promise<void> allClientsReady(AllClientsReadyContext) override { return kj::READY_NOW; }
  kj::Promise<void> clientTimedOut(ClientTimedOutContext) override { return kj::READY_NOW; }
  kj::Promise<void> configChangeStarted(ConfigChangeStartedContext context) override;
  kj::Promise<void> configChangeCompleted(ConfigChangeCompletedContext context) override;
};

// The text LogError writes: the bytes up to the first NUL within `length` (and within what
// came), followed by a NUL.
std::string ErrorMessage(std::int16_t length, capnp::Data::Reader text);

}  // namespace suite::journal
