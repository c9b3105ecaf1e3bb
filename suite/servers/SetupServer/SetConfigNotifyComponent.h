#pragma once
// The change notification (ISetConfigNotify): clients register an IConfigNotify; when the
// registered message "CONFIG_NOTIFY_START" arrives every registered client is called, and
// once each has said it is ready the server broadcasts "CONFIG_NOTIFY_READY"; on
// "CONFIG_NOTIFY_COMPLETE" they are called again. One list for the whole server, cookies
// from 1. Readiness is given per change: a start clears every ready flag. A client that
// went away (a call to it fails, or its component went and it no longer answers) leaves the
// list, and readiness is counted again without it.

#include <list>

#include "suite/schema/setup.capnp.h"
#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

class SetConfigNotifyComponent final : public ConfigComponent<schema::ISetConfigNotify> {
 public:
  static constexpr const char* kStart = "CONFIG_NOTIFY_START";
  static constexpr const char* kComplete = "CONFIG_NOTIFY_COMPLETE";
  static constexpr const char* kReady = "CONFIG_NOTIFY_READY";

  explicit SetConfigNotifyComponent(common::CUnknown* outer);
  ~SetConfigNotifyComponent() override;

  // The two messages' handlers (on the server's loop).
  static void OnConfigNotifyStart();
  static void OnConfigNotifyComplete();

  kj::Promise<void> notifyStart(NotifyStartContext context) override;
  kj::Promise<void> isReady(IsReadyContext context) override;
  kj::Promise<void> readyForConfigChange(ReadyForConfigChangeContext context) override;
  kj::Promise<void> notifyStop(NotifyStopContext context) override;

 private:
  std::uint64_t serial_;  // names its registrations
};

}  // namespace suite::setup
