#pragma once
// The interface of the LAN router control tasks, kept per level by the LAN router driver:
// queue takes, watched outputs and security requests, send them, poll the router's status.
// Each control task registers its part under the driver letters it serves ('e', 'f', 'l');
// the driver finds them there when it is made.
//
// It holds the four fixed lists of 200 elements (takes, received status, watched outputs,
// security requests), allocated with the object; a full list refuses an element with -1.
// The lists are used under the global work lock only.

#include <cstdint>
#include <memory>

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
  static constexpr int kListElements = 200;
  // A count and room for kListElements elements.
  template <typename Element>
  struct ElementList {
    static constexpr int kMaxElements = kListElements;
    std::uint16_t count = 0;
    Element element[kMaxElements];
    // False (nothing added) when the list is full.
    bool Add(const Element& e) {
      if (count >= kMaxElements)
        return false;
      element[count++] = e;
      return true;
    }
    bool Full() const { return count >= kMaxElements; }
  };
  // A received status list: `count` elements.
  using StatusList = ElementList<StatusElement>;
  using TakeList = ElementList<TakeElement>;
  using WatchList = ElementList<WatchElement>;
  using SecurityList = ElementList<SecurityElement>;

  LanRouterDriverInt();
  virtual ~LanRouterDriverInt() = default;
  LanRouterDriverInt(const LanRouterDriverInt&) = delete;
  LanRouterDriverInt& operator=(const LanRouterDriverInt&) = delete;
  // -1 when the list is full (or, for the security types, the request unknown), else 0.
  [[nodiscard]] virtual int AddTake(const TakeElement& take) = 0;
  [[nodiscard]] virtual int SendTakes() = 0;
  [[nodiscard]] virtual int AddOutput(const WatchElement& watch) = 0;
  [[nodiscard]] virtual int AddSecurity(const SecurityElement& request) = 0;
  [[nodiscard]] virtual int SendSecurity() = 0;
  [[nodiscard]] virtual int SendPoll() = 0;
  virtual int Show() = 0;

  // One line per watched output; the output 0xFFFF as "Physical Output = ALL_OUTPUTS".
  int WatchListShow() const;

  // The control registered for driver letter 'e', 'f' or 'l'; null when none is.
  static LanRouterDriverInt* ForLetter(char letter);
  // Registers `control` for `letter` (null: none); it must outlive its registration.
  static void Register(char letter, LanRouterDriverInt* control);

 protected:
  std::unique_ptr<TakeList> takeList;
  std::unique_ptr<StatusList> statusList;
  std::unique_ptr<WatchList> watchList;
  std::unique_ptr<SecurityList> securityList;
};

}  // namespace rc
