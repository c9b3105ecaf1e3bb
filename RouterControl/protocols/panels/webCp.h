#pragma once
// The board's web control panels: up to eight clients at once, each logged in with a web
// panel's name and password and then known by its IP address. The slots stay inside this
// object; clients get copies.

#include <array>
#include <cstdint>
#include <optional>

namespace rc {

class WebCp {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kDisplays = 8;

  struct Display {
    std::uint16_t input = 0;
    std::int32_t preset = -1;
    std::uint16_t output = 0;
    std::uint16_t level = 0;
    std::int32_t sel = 0;
  };
  struct Slot {
    char name[9] = {};
    char ipAddress[17] = {};
    std::uint16_t cpid = 0;  // 0: free
    std::int32_t displayCount = 0;
    std::array<Display, kDisplays> displays{};
  };

  static WebCp& Instance();
  static void Reset();  // tests

  // 0 logged in, -1 refused (LastLoginError tells why). A client already logged in from
  // the address must give that slot's panel name and password.
  int Login(const char* name, const char* password, const char* ipAddress);
  // Frees the slot of the address and releases its panel; an unknown address does nothing.
  void Logoff(const char* ipAddress);
  std::optional<Slot> GetThisCp(const char* ipAddress) const;
  const char* LastLoginError() const { return lastLoginError_; }

 private:
  WebCp() = default;
  int Find(const char* ipAddress) const;

  std::array<Slot, kSlots> slots_{};
  const char* lastLoginError_ = nullptr;
};

}  // namespace rc
