#pragma once
// One control processor that answered SetInfo's request for configuration information: its
// identity, ports, address and the two configuration sets it holds, and the fixed-column
// line the board list shows for it. Nothing changes it after Initialize.

#include <array>
#include <cstdint>
#include <string>

namespace suite::setinfo {

// The two header lines above the board list.
inline constexpr const char* kHeaderLine1 =
    "Board Board   Ethernet     Reboot Comm  IP              Current      Current    Previous     Previous";
inline constexpr const char* kHeaderLine2 =
    "No.   Name    Address      Port   Port  Address         Set Date     Set Name   Set Date     Set Name";

// The text lengthened to at least `width` characters: blanks after, blanks before, or zeros
// before. Nothing is ever cut.
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);
std::string PadZeros(const std::string& text, std::size_t width);
// A 16-bit value in upper-case hexadecimal without prefix (a negative one as its four
// digits of two's complement).
std::string Hex16(std::int32_t value);

class BoardInfo {
 public:
  void Initialize(std::int16_t boardNumber, std::string boardName, const std::array<std::int16_t, 6>& macAddress,
                  std::int16_t rebootPort, std::int16_t commPort, std::int32_t ipAddress, std::string ipAddressText,
                  std::string currentSetDate, std::string currentSetName, std::string previousSetDate,
                  std::string previousSetName);

  std::int16_t BoardNumber() const { return boardNumber_; }
  const std::string& BoardName() const { return boardName_; }
  const std::array<std::int16_t, 6>& MacAddress() const { return mac_; }
  std::int16_t RebootPort() const { return rebootPort_; }
  std::int16_t CommPort() const { return commPort_; }
  std::int32_t IpAddress() const { return ipAddress_; }
  const std::string& IpAddressText() const { return ipText_; }
  const std::string& CurrentSetDate() const { return currentDate_; }
  const std::string& CurrentSetName() const { return currentName_; }
  const std::string& PreviousSetDate() const { return previousDate_; }
  const std::string& PreviousSetName() const { return previousName_; }

  // The board's list line; the pending-reboot form when `rebootPending` is not 0.
  std::string FormatSetInfoString(std::int16_t rebootPending) const;

 private:
  std::string MacDigits() const;

  std::int16_t boardNumber_ = 0;
  std::string boardName_;
  std::array<std::int16_t, 6> mac_{};
  std::int16_t rebootPort_ = 0, commPort_ = 0;
  std::int32_t ipAddress_ = 0;
  std::string ipText_, currentDate_, currentName_, previousDate_, previousName_;
};

}  // namespace suite::setinfo
