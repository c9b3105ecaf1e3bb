#pragma once
// The interface of the LAN router control tasks, kept per level by the LAN router driver:
// queue takes, watched outputs and security requests, send them, poll the router's status.
// Each control task registers its part under the driver letters it serves ('e', 'f', 'l');
// the driver finds them there when it is made.

#include <cstdint>

namespace rc {

class LanRouterDriverInt {
 public:
  // One take for the router.
  struct TakeElement {
    std::uint16_t level = 0;  // switcher level
    std::uint16_t physicalLevel = 0;
    std::uint16_t physicalInput = 0;
    std::uint16_t physicalOutput = 0;
  };
  // One output to watch; output 0xFFFF watches every output of the level.
  struct WatchElement {
    std::uint16_t level = 0;
    std::uint16_t output = 0;
  };
  // One lock, unlock, protect or unprotect request.
  enum SecurityType : std::uint32_t { LOCK = 0, UNLOCK = 1, PROTECT = 2, UNPROTECT = 3 };
  struct SecurityElement {
    std::uint16_t level = 0;
    std::uint16_t physicalLevel = 0;
    std::uint16_t physicalInput = 0;
    std::uint16_t physicalOutput = 0;
    std::uint32_t type = LOCK;
  };
  // One output's status as a router reported it. Flags: 0x0002 locked at the router, 0x0004
  // protected, 0x0080 take not confirmed.
  struct StatusElement {
    std::uint16_t unused = 0;
    std::uint16_t physicalLevel = 0;
    std::uint16_t physicalInput = 0;
    std::uint16_t physicalOutput = 0;
    std::uint16_t flags = 0;
  };
  enum : std::uint16_t { LOCKED = 0x0002, PROTECTED = 0x0004, NOT_CONFIRMED = 0x0080 };
  // A received status list: `count` elements (at most kMaxElements are read).
  struct StatusList {
    static constexpr int kMaxElements = 512;
    std::uint16_t count = 0;
    StatusElement element[kMaxElements];
  };

  virtual ~LanRouterDriverInt() = default;
  virtual void AddTake(const TakeElement& take) = 0;
  virtual void SendTakes() = 0;
  virtual void AddOutput(const WatchElement& watch) = 0;
  virtual void AddSecurity(const SecurityElement& request) = 0;
  virtual void SendSecurity() = 0;
  virtual void SendPoll() = 0;
  virtual void Show() = 0;

  // The control registered for driver letter 'e', 'f' or 'l'; null when none is.
  static LanRouterDriverInt* ForLetter(char letter);
  // Registers `control` for `letter` (null: none); it must outlive its registration.
  static void Register(char letter, LanRouterDriverInt* control);
};

}  // namespace rc
