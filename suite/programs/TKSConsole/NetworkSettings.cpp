#include "suite/programs/TKSConsole/NetworkSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/registry/IniFile.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {

using platform::ui::MessageIcon;

void warn(const std::string& title, const std::string& text) {
  platform::ui::services().messageBox({text, title, platform::ui::Buttons::Ok, MessageIcon::Exclamation});
}

// The numeric test of the platform: blanks around, a sign, digits with one decimal point,
// an exponent; the value when it passes.
std::optional<double> numeric(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string t = text.substr(b, e - b);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-'))
    ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i])))
      digits = true;
    else if (t[i] == '.' && !point)
      point = true;
    else
      break;
  }
  if (!digits)
    return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-'))
      ++j;
    std::size_t start = j;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
    if (j == start)
      return std::nullopt;
    i = j;
  }
  if (i != t.size())
    return std::nullopt;
  return std::strtod(t.c_str(), nullptr);
}

}  // namespace

std::int32_t funct_HexStringToLong(const std::string& text) {
  std::uint32_t n = 0;
  for (char c : text) {
    int digit;
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u >= '0' && u <= '9')
      digit = u - '0';
    else if (u >= 'A' && u <= 'F')
      digit = u - 'A' + 10;
    else {
      warn("funct_HexStringToLong",
           std::string("Error in HEX Conversion") + CR + "Entry Contains INVALID Character" + CR + CR);
      return -1;
    }
    n = n * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(n);
}

std::string funct_LongToIPString(std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  return std::to_string(u >> 24) + "." + std::to_string((u >> 16) & 0xFF) + "." + std::to_string((u >> 8) & 0xFF) +
         "." + std::to_string(u & 0xFF);
}

std::int32_t funct_IPStringToLong(const std::string& text, bool showMessage) {
  std::string parts[4];
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.', at);
    if (dot == std::string::npos)
      return -1;
    parts[i] = text.substr(at, dot - at);
    at = dot + 1;
  }
  parts[3] = text.substr(at);
  double sum = 0;
  const double weights[4] = {16777216.0, 65536.0, 256.0, 1.0};
  for (int i = 0; i < 4; ++i) {
    auto v = numeric(parts[i]);
    if (!v || !(*v >= 0 && *v < 256)) {
      if (showMessage)
        warn("IP Address Error", "The IP Address '" + text + "' is not valid !");
      return -1;
    }
    sum += *v * weights[i];
  }
  // Every first part from 0 to 255 lands in the top byte of the signed number.
  const double rounded = std::nearbyint(sum);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(rounded)));
}

std::string PortText(std::int32_t port) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<std::uint32_t>(port));
  return text;
}

std::filesystem::path NetworkSettingsFile(const std::string& productFolder) {
  auto bin = platform::sys::resolveIgnoringCase(productFolder, "BIN");
  return platform::sys::resolveIgnoringCase(bin, "CORVANE.INI");
}

void SaveNetworkSettings(const NetworkValues& v, const std::string& productFolder) {
  const std::int32_t selected = v.primarySelected ? v.primary : v.secondary;
  const std::int32_t mask = v.gateway == 0 ? 0 : v.subnetMask;
  auto text = [](const char* name, const std::string& value) {
    functWriteRegistryValue(RootKey::LocalMachine, kNetworkKey, name, kRegSz, value);
  };
  auto number = [](const char* name, std::int32_t value) {
    functWriteRegistryValue(RootKey::LocalMachine, kNetworkKey, name, kRegDword, value);
  };
  text("Base IP Address", funct_LongToIPString(v.baseAddress));
  number("Base IP Address DW", v.baseAddress);
  number("Multicast Interface", selected);
  text("Multicast Interface SZ", funct_LongToIPString(selected));
  number("Multicast Interface Secondary", v.secondary);
  text("Multicast Interface Secondary SZ", funct_LongToIPString(v.secondary));
  number("Communication Port", v.communicationPort);
  number("Reboot Port", v.rebootPort);
  number("Router 1", mask);
  text("Router 1 SZ", funct_LongToIPString(mask));
  number("Router 2", v.gateway);
  text("Router 2 SZ", funct_LongToIPString(v.gateway));

  const auto file = NetworkSettingsFile(productFolder);
  platform::registry::IniFile ini(file);
  ini.writeString("NETWORK", "base_ip_address", funct_LongToIPString(v.baseAddress));
  ini.writeString("NETWORK", "multicast_interface", funct_LongToIPString(selected));
  ini.writeString("NETWORK", "reboot_port", PortText(v.rebootPort));
  ini.writeString("NETWORK", "communication_port", PortText(v.communicationPort));
  ini.writeString("NETWORK", "router1", funct_LongToIPString(mask));
  ini.writeString("NETWORK", "router2", funct_LongToIPString(v.gateway));

  platform::ui::services().messageBox(
      {std::string("The following have been updated:") + CR + CR + "System Registry" + CR + file.string(),
       "Updated Information", platform::ui::Buttons::Ok, MessageIcon::Information});
}

}  // namespace suite::console
