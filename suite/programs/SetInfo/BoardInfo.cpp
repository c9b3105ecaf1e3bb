#include "suite/programs/SetInfo/BoardInfo.h"

#include <cstdio>

namespace suite::setinfo {

std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadZeros(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

std::string Hex16(std::int32_t value) {
  char text[12];
  const auto v = value < 0 && value >= -32768 ? static_cast<std::uint32_t>(value) & 0xFFFFu
                                              : static_cast<std::uint32_t>(value);
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

namespace {
// Characters 5 to 16 of a set date (fewer when it is shorter).
std::string DateColumn(const std::string& date) {
  return date.size() > 4 ? date.substr(4, 12) : std::string();
}
}  // namespace

void BoardInfo::Initialize(std::int16_t boardNumber, std::string boardName, const std::array<std::int16_t, 6>& mac,
                           std::int16_t rebootPort, std::int16_t commPort, std::int32_t ipAddress,
                           std::string ipAddressText, std::string currentSetDate, std::string currentSetName,
                           std::string previousSetDate, std::string previousSetName) {
  boardNumber_ = boardNumber;
  boardName_ = std::move(boardName);
  mac_ = mac;
  rebootPort_ = rebootPort;
  commPort_ = commPort;
  ipAddress_ = ipAddress;
  ipText_ = std::move(ipAddressText);
  currentDate_ = std::move(currentSetDate);
  currentName_ = std::move(currentSetName);
  previousDate_ = std::move(previousSetDate);
  previousName_ = std::move(previousSetName);
}

std::string BoardInfo::MacDigits() const {
  std::string digits;
  for (std::int16_t b : mac_) digits += PadZeros(Hex16(b), 2);
  return digits;
}

std::string BoardInfo::FormatSetInfoString(std::int16_t rebootPending) const {
  std::string line = PadLeft(Hex16(boardNumber_), 3) + " " + PadRight(boardName_, 9);
  if (rebootPending != 0)
    return line + "**PENDING REBOOT**  Upload disabled until board rebooted (" + MacDigits() + "  " +
           PadRight(ipText_, 15) + ")";
  return line + MacDigits() + " " + PadRight(Hex16(rebootPort_), 5) + "  " + PadRight(Hex16(commPort_), 5) + " " +
         PadRight(ipText_, 15) + " " + PadRight(DateColumn(currentDate_), 13) + PadRight(currentName_, 9) + "  " +
         PadRight(DateColumn(previousDate_), 13) + PadRight(previousName_, 8);
}

}  // namespace suite::setinfo
