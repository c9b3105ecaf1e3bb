// The console's "Corvane Settings" window as an operator types into its boxes: a click on one of
// its values (the base address, the subnet mask, the gateway, the secondary multicast interface,
// either port) opens an input box, and the input's text is typed there (or the box cancelled).
// Input: steps, each a byte (its low three bits the value clicked, bit 3 a cancel, bit 4 ticks the
// other multicast box first) and a text (a byte of length, then its bytes).
// Checks: every value shown is the dotted (or hexadecimal) form of the value held, and the
// dotted form reads back as the value; an address of four plain parts 0 to 255 (not
// 255.255.255.255) is taken as it is written, a text with fewer than three dots or of six
// characters or fewer leaves the value as it was, as does a cancel; a port's text of five
// characters or more is refused with its message and changes nothing; nothing but the
// window's own messages is shown; Cancel writes neither the registry nor the settings file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/TKSConsole/NetworkSettings.h"
#include "suite/programs/TKSConsole/frmIPAddress.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace console_address_box_fuzz {

namespace fs = std::filesystem;
using namespace suite::console;
using platform::registry::Hive;

// The window's user: each input box answered with the text given, each message box with OK and
// recorded.
class TypingUi final : public platform::ui::ScriptedUi {
 public:
  std::optional<std::string> answer;
  int inputBoxes = 0;
  std::vector<std::string> messages;

  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
    ++inputBoxes;
    return answer;
  }
  platform::ui::Answer messageBox(const platform::ui::MessageBox& box) override {
    messages.push_back(box.text);
    return platform::ui::Answer::Ok;
  }
};

// The process's own installation root, named before the settings store below opens one: the
// store would open the root the environment names (the user's own) and the window's writes
// would change its network settings.
struct OwnRoot {
  OwnRoot() { ::setenv("CORVANE_ROOT", fuzz::ProcessFolder().c_str(), 1); }
};

struct Lab {
  Lab() {
    product = (fuzz::ProcessFolder() / "product").string() + "/";
    fs::create_directories(fs::path(product) / "BIN");
    ini = fs::path(product) / "BIN" / "corvane.ini";
    std::ofstream(ini) << "[NETWORK]\r\nbase_ip_address=1.1.1.1\r\n";
    auto k = store.create(Hive::LocalMachine, kNetworkKey);
    k.setText("Base IP Address", "192.168.1.10");
    k.setNumber("Multicast Interface", 0x0A010105);
    k.setNumber("Multicast Interface Secondary", 0x0A010106);
    k.setNumber("Communication Port", 0x1F00);
    k.setNumber("Reboot Port", 0x1E00);
    k.setNumber("Router 1", 0xFFFFFF00);
    k.setNumber("Router 2", 0xC0A80101);
    registry = Snapshot();
    iniText = Read(ini);
  }
  std::string Snapshot() const {
    std::ostringstream out;
    for (const char* name : {"Base IP Address", "Multicast Interface", "Multicast Interface Secondary",
                             "Communication Port", "Reboot Port", "Router 1", "Router 2"}) {
      out << name << "=" << store.text(Hive::LocalMachine, kNetworkKey, name).value_or("-") << "/"
          << store.number(Hive::LocalMachine, kNetworkKey, name).value_or(0) << ";";
    }
    return out.str();
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  OwnRoot ownRoot;
  TypingUi ui;
  platform::ui::ServicesScope scope{ui};
  platform::registry::SettingsStore store;
  std::string product, registry, iniText;
  fs::path ini;
};

Lab& TheLab() {
  static auto* lab = new Lab;  // lives for the process
  return *lab;
}

// The four parts of a plain dotted address ("a.b.c.d", each 1 to 3 digits, 0 to 255).
std::optional<std::uint32_t> PlainAddress(const std::string& text) {
  std::uint32_t value = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.')
        return std::nullopt;
      ++at;
    }
    std::size_t digits = 0;
    unsigned n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      n = n * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || n > 255)
      return std::nullopt;
    value = value << 8 | n;
  }
  if (at != text.size())
    return std::nullopt;
  return value;
}

void CheckDotted(const std::string& shown, std::int32_t value) {
  fuzz::Require(shown == funct_LongToIPString(value), "an address is shown in its dotted form");
  unsigned a, b, c, d;
  char end;
  fuzz::Require(std::sscanf(shown.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) == 4 && a < 256 && b < 256 &&
                    c < 256 && d < 256,
                "the dotted form is four parts 0 to 255");
  if (value != -1)
    fuzz::Require(funct_IPStringToLong(shown, false) == value, "the dotted form reads back as the value");
}

std::size_t Dots(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '.';
  return n;
}

}  // namespace console_address_box_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console_address_box_fuzz;
  if (size > 512)
    return 0;
  Lab& lab = TheLab();
  lab.ui.messages.clear();
  fuzz::ByteReader in{data, size};
  {
    frmIPAddress form(lab.product, [] { return std::string("10.1.1.5"); });
    form.Load();
    for (int steps = 0; in.More() && steps < 16; ++steps) {
      const std::uint8_t op = in.Next();
      const std::string text = in.Text(40);
      lab.ui.answer = (op & 8) ? std::nullopt : std::optional<std::string>(text);
      if (op & 16)
        (form.chkMulticast.Value() == 1 ? form.chkMulticastSecondary : form.chkMulticast).click();
      const NetworkValues before = form.Values();
      const std::size_t messages = lab.ui.messages.size();
      const int boxes = lab.ui.inputBoxes;
      const int which = op & 7;
      std::int32_t NetworkValues::*address = nullptr;
      switch (which) {
        case 0:
          address = &NetworkValues::baseAddress;
          form.lblIPAddress.click();
          break;
        case 1:
          address = &NetworkValues::subnetMask;
          form.lblRouter1.click();
          break;
        case 2:
          address = &NetworkValues::gateway;
          form.lblRouter2.click();
          break;
        case 3:
          form.lblMulticastSecondary.click();
          break;
        case 4:
          form.lblCommunicationPort.click();
          break;
        default:
          form.lblRebootPort.click();
          break;
      }
      const NetworkValues& after = form.Values();
      fuzz::Require(lab.ui.inputBoxes <= boxes + 1, "a click opens one input box at most");
      if (address != nullptr && lab.ui.inputBoxes == boxes + 1) {
        const std::int32_t was = before.*address, now = after.*address;
        if (!lab.ui.answer || text.size() <= 6 || Dots(text) < 3)
          fuzz::Require(now == was || (address == &NetworkValues::subnetMask && now == 0 && after.gateway == 0),
                        "a cancel, a short text or one of fewer than three dots changes nothing");
        else if (const auto plain = PlainAddress(text); plain && *plain != 0xFFFFFFFFu &&
                                                       !(address == &NetworkValues::subnetMask && after.gateway == 0))
          fuzz::Require(static_cast<std::uint32_t>(now) == *plain, "a plain address is taken as written");
      }
      if (which >= 4 && lab.ui.answer && text.size() >= 5) {
        fuzz::Require(after.communicationPort == before.communicationPort && after.rebootPort == before.rebootPort,
                      "a port's long text changes nothing");
        fuzz::Require(lab.ui.messages.size() == messages + 1 && lab.ui.messages.back() == "Invalid HEX Port Address",
                      "a port's long text is refused with its message");
      }
      if (after.gateway == 0)
        fuzz::Require(after.subnetMask == 0, "no subnet mask without a gateway");
      CheckDotted(form.lblIPAddress.Caption(), after.baseAddress);
      CheckDotted(form.lblRouter1.Caption(), after.subnetMask);
      CheckDotted(form.lblRouter2.Caption(), after.gateway);
      CheckDotted(form.lblMultiCast.Caption(), after.primary);
      if (after.secondary == 0)
        fuzz::Require(form.lblMulticastSecondary.Caption() == "Not Available", "no secondary interface is said so");
      else
        CheckDotted(form.lblMulticastSecondary.Caption(), after.secondary);
      fuzz::Require(form.lblCommunicationPort.Caption() == PortText(after.communicationPort) &&
                        form.lblRebootPort.Caption() == PortText(after.rebootPort),
                    "each port is shown as its hexadecimal text");
    }
    form.cmdCancel.click();
  }
  for (const auto& m : lab.ui.messages)
    fuzz::Require(m == "Invalid HEX Port Address" || m.find("Error in HEX Conversion") == 0 ||
                      (m.find("The IP Address '") == 0 && m.find("' is not valid !") != std::string::npos),
                  "only the window's own messages are shown");
  fuzz::Require(lab.Snapshot() == lab.registry, "Cancel writes nothing to the registry");
  fuzz::Require(Lab::Read(lab.ini) == lab.iniText, "Cancel writes nothing to the settings file");
  return 0;
}
