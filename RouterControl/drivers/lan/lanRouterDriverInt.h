#pragma once
// The interface of the LAN router control tasks, kept per level by the LAN router driver:
// queue takes, watched outputs and security requests, send them, poll the router's status.

#include <cstdint>

namespace rc {

class LanRouterDriverInt {
 public:
  // One take for the router.
  struct TakeElement {
    std::uint16_t level = 0;
    std::uint16_t output = 0;
    std::uint16_t input = 0;
    std::uint16_t flags = 0;
  };
  // One output to watch; output 0xFFFF watches every output of the level.
  struct WatchElement {
    std::uint16_t level = 0;
    std::uint16_t output = 0;
  };
  // One lock, unlock, protect or unprotect request.
  struct SecurityElement {
    std::uint16_t level = 0;
    std::uint16_t output = 0;
    std::uint16_t cpid = 0;
    std::uint16_t mode = 0;
  };

  virtual ~LanRouterDriverInt() = default;
  virtual void AddTake(const TakeElement& take) = 0;
  virtual void SendTakes() = 0;
  virtual void AddOutput(const WatchElement& watch) = 0;
  virtual void AddSecurity(const SecurityElement& request) = 0;
  virtual void SendSecurity() = 0;
  virtual void SendPoll() = 0;
  virtual void Show() = 0;
};

}  // namespace rc
