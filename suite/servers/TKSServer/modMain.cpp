// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "suite/servers/TKSServer/modMain.h"

#include <kj/time.h>
#include <kj/vector.h>

#include <thread>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/Log.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/DetachedThread.h"
#include "suite/lib/links/AsyncLink.h"
#include "suite/servers/TKSServer/ServerInfo.h"
#include "suite/servers/TKSServer/clsTKS_Server.h"

namespace suite::tksserver {

namespace {

bool mainInTable(int idx) {
  return idx >= 0 && idx < kServerCount;
}

// A class registered with a remote server name is created on that PC through the process's
// RPC thread, which blocks: a worker thread waits for it and hands the result to the loop.
kj::Promise<std::shared_ptr<platform::com::ProxyCore>> createRemote(std::string clsid, std::uint64_t iid) {
  auto& loop = platform::com::ServerLoop::current();
  auto paf = kj::newPromiseAndFulfiller<std::shared_ptr<platform::com::ProxyCore>>();
  auto fulfiller = std::make_shared<decltype(paf.fulfiller)>(kj::mv(paf.fulfiller));
  // The thread hands its only reference to the fulfiller over with the work it posts: the
  // fulfiller is a kj object of the loop's thread and is dropped there.
  platform::sys::StartDetached([&loop, clsid, iid, fulfiller = std::move(fulfiller)]() mutable {
    std::shared_ptr<platform::com::ProxyCore> core;
    try {
      core = platform::com::createInstance(clsid, std::nullopt, iid);
    } catch (const std::exception& e) {
      platform::com::logLine("TKS_Server: " + clsid + " not created: " + e.what());
    }
    loop.post([fulfiller = std::move(fulfiller), core] { (*fulfiller)->fulfill(kj::cp(core)); });
  });
  return kj::mv(paf.promise);
}

}  // namespace

ModMain& ModMain::Get() {
  static ModMain state;
  return state;
}

bool ModMain::Held(int idxServer) const {
  return mainInTable(idxServer) && rows_[idxServer].held();
}

kj::Promise<void> ModMain::ConnectServer(int idxServer) {
  if (!mainInTable(idxServer))
    return kj::READY_NOW;
  Row& row = rows_[idxServer];
  if (row.held())
    return kj::READY_NOW;
  KJ_IF_MAYBE (pending, row.pending) {
    return pending->addBranch();
  }
  const ServerRow& server = ServerTable()[idxServer];
  std::optional<platform::com::ClassEntry> entry;
  try {
    platform::registry::SettingsStore store;
    entry = platform::com::ClassTable(store).find(server.clsid);
  } catch (const std::exception& e) {
    platform::com::logLine(std::string("TKS_Server: class table not read: ") + e.what());
  }
  if (!entry)
    return kj::READY_NOW;
  kj::Promise<void> creation = nullptr;
  if (!entry->remoteServerName.empty()) {
    creation = createRemote(entry->clsid, server.iid).then([this, idxServer](auto core) {
      rows_[idxServer].remote = kj::mv(core);
    });
  } else {
    creation = links::CreateForInterface(entry->clsid, server.iid)
                   .then([this, idxServer](platform::com::LoopInstance made) {
                     Row& r = rows_[idxServer];
                     KJ_IF_MAYBE (object, made.object) {
                       r.object = kj::mv(*object);
                       r.connection = kj::mv(made.connection);
                     } else {
                       platform::com::logLine("TKS_Server: " + std::string(ServerTable()[idxServer].name) +
                                              " not started: " + made.errorText);
                     }
                   });
  }
  auto forked = creation.then([this, idxServer] { rows_[idxServer].pending = nullptr; }).fork();
  auto branch = forked.addBranch();
  row.pending = kj::mv(forked);
  return branch;
}

void ModMain::DisconnectServer(int idxServer) {
  if (!mainInTable(idxServer))
    return;
  Row& row = rows_[idxServer];
  row.object = nullptr;
  row.connection = nullptr;
  row.remote.reset();
}

void ModMain::Recount() {
  std::int16_t n = 0;
  for (const auto& slot : slots_) n += slot.instance ? 1 : 0;
  registeredClients_ = n;
}

kj::Promise<void> ModMain::AnnounceAllRows() {
  // Every client re-reads every row after a change of the client list.
  kj::Vector<kj::Promise<void>> all;
  for (int idx = 0; idx < kServerCount; ++idx) all.add(BroadcastServerChange(idx));
  return kj::joinPromises(all.releaseAsArray());
}

kj::Promise<std::int16_t> ModMain::RegisterClient(clsTKS_Server& instance) {
  std::int16_t result = 0;
  for (int i = 0; i < kClientSlots; ++i) {
    if (slots_[i].instance)
      continue;
    slots_[i] = Slot{&instance, instance.Serial(), instance.Self()};
    result = static_cast<std::int16_t>(i + 1);
    break;
  }
  Recount();
  return AnnounceAllRows().then([result] { return result; });
}

kj::Promise<void> ModMain::UnregisterClient(int clientIndex) {
  // The slot's reference goes after the announcement: the instance may be the caller.
  schema::ClsTKSServer::Client dropped = nullptr;
  if (clientIndex >= 1 && clientIndex <= kClientSlots) {
    dropped = kj::mv(slots_[clientIndex - 1].keep);
    slots_[clientIndex - 1] = Slot{};
  }
  Recount();
  return AnnounceAllRows().attach(kj::mv(dropped));
}

kj::Promise<void> ModMain::ClientGone(std::uint64_t instanceSerial) {
  kj::Vector<schema::ClsTKSServer::Client> dropped;
  for (auto& slot : slots_) {
    if (!slot.instance || slot.serial != instanceSerial)
      continue;
    dropped.add(kj::mv(slot.keep));
    slot = Slot{};
  }
  if (dropped.empty())
    return kj::READY_NOW;
  platform::com::logLine("TKS_Server: a client went without unregistering; its slot is free");
  Recount();
  return AnnounceAllRows().attach(kj::mv(dropped));
}

kj::Promise<void> ModMain::BroadcastServerChange(int idxServer) {
  kj::Vector<kj::Promise<void>> calls;
  for (auto& slot : slots_)
    if (slot.instance)
      calls.add(slot.instance->FireEventTKSServerChange(static_cast<std::int16_t>(idxServer)));
  return kj::joinPromises(calls.releaseAsArray());
}

kj::Promise<void> ModMain::BroadcastMessage(std::int16_t intMessage, std::int16_t intVar, std::string strVar) {
  kj::Vector<kj::Promise<void>> calls;
  for (auto& slot : slots_)
    if (slot.instance)
      calls.add(slot.instance->FireEventTKSMessage(intMessage, intVar, strVar));
  return kj::joinPromises(calls.releaseAsArray());
}

kj::Promise<std::string> ModMain::ReadActiveSet() {
  std::string name = "Registry Error";
  try {
    auto value = ReadRegistryValue(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set",
                                   "", 1, std::string("No Active Set"));
    if (auto* text = std::get_if<std::string>(&value))
      name = *text;
  } catch (...) {
    // The name stays "Registry Error".
  }
  if (name == lastActiveSet_)
    return name;
  lastActiveSet_ = name;
  // The pause is a timer on the loop: the caller's answer waits while every other call is
  // served, and a second change meanwhile runs its own messages around its own pause.
  return BroadcastMessage(0, -1, "Updating Corvane Set")
      .then([] { return platform::com::ServerLoop::current().timer().afterDelay(4 * kj::SECONDS); })
      .then([this] { return BroadcastMessage(0, 0, ""); })
      .then([name] { return name; });
}

std::int16_t ModMain::NextStatus() {
  ++statusCounter_;
  if (statusCounter_ > 30000)
    statusCounter_ = 0;
  return statusCounter_;
}

}  // namespace suite::tksserver
