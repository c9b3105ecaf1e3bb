#pragma once
// The board's web control panels: up to eight clients at once, each logged in with a web
// panel's name and password and then known by its IP address. The slots stay inside this
// object: clients get copies, and what a client sets (the outputs of its displays, its takes
// and their count) it sets by calls that name its address. Takes switch the web level under
// the slot's panel id; every index is checked against the web configuration.
//
// Thread-safety: every member may be called from any task; the slots are guarded by the
// object's mutex.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class WebCp {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kDisplays = 8;
  static constexpr int kTakes = 8;

  struct Display {
    std::uint16_t input = 0;
    std::int32_t preset = -1;
    std::uint16_t output = 0;
    std::uint16_t level = 0;
    std::int32_t sel = 0;
    char inputName[9] = {};   // empty until the first refresh
    char outputName[9] = {};  // empty for an output beyond the web configuration
  };
  struct Take {
    std::uint16_t input = 0, output = 0, level = 0;
  };
  struct Slot {
    char name[9] = {};
    char ipAddress[17] = {};
    std::uint16_t cpid = 0;  // 0: free
    std::int32_t displayCount = 0;
    std::array<Display, kDisplays> displays{};
    std::int32_t takeCount = 0;
    std::array<Take, kTakes> takes{};
  };

  static WebCp& Instance();
  static void Reset();  // tests and a board restarted within one process

  // 0 logged in, -1 refused (LastLoginError tells why). A client already logged in from
  // the address must give that slot's panel name and password.
  int Login(const char* name, const char* password, const char* ipAddress);
  // Frees the slot of the address and releases its panel; an unknown address does nothing.
  void Logoff(const char* ipAddress);
  std::optional<Slot> GetThisCp(const char* ipAddress) const;
  // The slot of the address with its display count set to 8, or none.
  std::optional<Slot> GetWebCpSt(const char* ipAddress);
  // The text of the last refused login, or null after a successful one.
  const char* LastLoginError() const;
  // Why the last refused call (other than a login) was refused.
  std::string LastError() const;

  // What a client sets in its slot; 0, or -1 (LastError) for an address without a slot or
  // an index outside the slot or the web configuration.
  int SetDisplayOutput(const char* ipAddress, int display, int output);
  int SetTake(const char* ipAddress, int take, int input, int output);
  int SetTakeCount(const char* ipAddress, int count);

  // Refreshes the inputs of the slot's displays from the status of the web level: 0 when one
  // changed, -1 when none did (also for a slot never fetched, or no slot).
  int ChangeOutput(const char* ipAddress);
  // Schedules the slot's takes (up to its take count) on the web level: 0, or -1 refused. The
  // answer comes once they are kept, with every change filed before them (see AnswerGate).
  int Switch(const char* ipAddress) EXCLUDES(mutex_);
  void WebShow() const;

 private:
  WebCp() = default;
  int Find(const char* ipAddress) const REQUIRES(mutex_);
  // Switch's filing of the takes, under the slots' lock: 0, or -1 refused.
  int FileSwitch(const char* ipAddress) EXCLUDES(mutex_);
  int Refuse(const char* why) const REQUIRES(mutex_);

  mutable rtos::Mutex mutex_;
  std::array<Slot, kSlots> slots_ GUARDED_BY(mutex_){};
  const char* lastLoginError_ GUARDED_BY(mutex_) = nullptr;
  mutable std::string lastError_ GUARDED_BY(mutex_);
};

void webCommandsAdd();

}  // namespace rc
