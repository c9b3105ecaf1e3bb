#pragma once
// The keypad server's object: IKpdTObject and ISupportErrorInfo. The first object opens
// the socket on the communication port with the keypad filter (bytes 10 and 12: 0x80,
// 0x71) and joins the group 0x8010; the last closes it, ends every subscription and
// empties both caches. A failed check answers E_INVALIDARG with its text.

#include <cstdint>
#include <memory>

#include "platform/com/server/NotificationList.h"
#include "platform/com/server/Server.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/schema/keypad.capnp.h"
#include "suite/servers/KeypadServer/KpdCaches.h"

namespace suite::keypad {

// An opto subscription's address.
struct KpdOptoFields {
  std::int16_t address = 0;
};

// What one server process shares between its objects; lives on the loop.
struct KpdServer {
  suite::common::LoopSocket net;
  int instances = 0;
  std::uint32_t nextObjectId = 0;
  std::uint64_t malformed = 0;
  KpdCaches caches;
  // KpdStatusNotification and KpdOptoNotification entries.
  std::unique_ptr<platform::com::NotificationList<suite::schema::IKpdNotify>> statusList;
  std::unique_ptr<platform::com::NotificationList<suite::schema::IKpdNotify, KpdOptoFields>> optoList;

  static KpdServer& Get();
  // Handles the filter's notification: takes one datagram, keeps its record, calls the clients.
  static void OnKPDStatus(std::intptr_t filterId);
};

class CMyKpdObject final : public platform::com::ComponentOf<suite::schema::KpdTObjectClass> {
 public:
  CMyKpdObject();
  ~CMyKpdObject() override;

  static bool answers(std::uint64_t iid);
  bool answersInterface(std::uint64_t iid) const override { return answers(iid); }
  kj::Promise<void> interfaceSupportsErrorInfo(InterfaceSupportsErrorInfoContext context) override;

  kj::Promise<void> adviseStatus(AdviseStatusContext context) override;
  kj::Promise<void> unadviseStatus(UnadviseStatusContext context) override;
  kj::Promise<void> adviseStatusOpto(AdviseStatusOptoContext context) override;
  kj::Promise<void> unadviseStatusOpto(UnadviseStatusOptoContext context) override;
  kj::Promise<void> setLamps(SetLampsContext context) override;
  kj::Promise<void> reserved1(Reserved1Context context) override;
  kj::Promise<void> reserved2(Reserved2Context context) override;
  kj::Promise<void> setUMDText(SetUMDTextContext context) override;
  kj::Promise<void> reserved3(Reserved3Context context) override;
  kj::Promise<void> getStatus(GetStatusContext context) override;
  kj::Promise<void> getStatusOpto(GetStatusOptoContext context) override;
  kj::Promise<void> setRelays(SetRelaysContext context) override;

 private:
  void Send(const std::vector<std::uint8_t>& datagram);
  std::uint32_t id_;
};

// The console class: answers its interface without members, and Unknown.
class TKSConsoleComponent_KeypadServer final
    : public platform::com::ComponentOf<suite::schema::ITKSConsoleComponentKeypadServer> {};

}  // namespace suite::keypad
