#include "suite/programs/TKSConsole/DComChecks.h"

#include <algorithm>

#include "platform/sys/NameLookup.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageIcon;

const std::string kCr(1, CR);
constexpr const char* kOleRead = "SOFTWARE\\Microsoft\\OLE";
constexpr const char* kOleWrite = "Software\\Microsoft\\Ole";
constexpr const char* kRpc = "Software\\Microsoft\\RPC";
constexpr const char* kRebootTitle = "Changes on next Reboot";
constexpr const char* kRebootText = "Changes will not be in effect until next REBOOT of computer...";

Answer ask(const std::string& title, const std::string& text, MessageIcon icon) {
  // No is the default button of every question here.
  return platform::ui::services().messageBox({text, title, Buttons::YesNo, icon, 1});
}

void tell(const std::string& title, const std::string& text, MessageIcon icon) {
  platform::ui::services().messageBox({text, title, Buttons::Ok, icon});
}

bool isY(const std::string& value) {
  return platform::sys::equalsIgnoringCase(value, "Y");
}

bool holdsTcp(std::string entry) {
  std::transform(entry.begin(), entry.end(), entry.begin(), [](unsigned char c) { return std::toupper(c); });
  return entry.find("IP_TCP") != std::string::npos;
}

// The entries of a list of texts held as its bytes: each ended by a NUL, the list by one more.
std::vector<std::string> splitList(const std::string& bytes) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto end = bytes.find('\0', at);
    if (end == std::string::npos)
      end = bytes.size();
    if (end == at)
      break;  // the list's final NUL
    entries.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return entries;
}

std::string joinList(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const auto& e : entries) bytes += e + '\0';
  return bytes + '\0';
}

const char* const kConfirmText =
    "DCom Configuration\r\rOLE32: Registered\rEnabled: Y\rRemote Connect: Y\rLegacyAuthenticationLevel: None\r"
    "LegacyImpersonationLevel:  Impersonate\r\rCONFIGURATION CHANGES\rDo you want to SAVE these changes ?";
const char* const kCorrectionQuestion = "CONFIGURATION ERROR\rDo you want 'Automatic Correction' of this error ?";

}  // namespace

void mnuToolsDComConfiguration_Click() {
  const bool ole32 = functDComAvailable();
  const bool enabled =
      isY(AsText(functGetRegistryValue(RootKey::LocalMachine, kOleRead, "EnableDCom", kRegSz, std::string("N"))));
  const bool remote = isY(
      AsText(functGetRegistryValue(RootKey::LocalMachine, kOleRead, "EnableRemoteConnect", kRegSz, std::string("N"))));
  const int authentication = functLegacyAuthenticationLevel();
  const int impersonation = functLegacyImpersonationLevel();

  std::vector<std::string> lines{"DCom Configuration", "", ole32 ? "OLE32: Registered" : "OLE32: NOT Registered",
                                 std::string("Enabled: ") + (enabled ? "Y" : "N [Should be Y]"),
                                 std::string("Remote Connect: ") + (remote ? "Y" : "N [Should be Y]")};
  if (ole32) {
    lines.push_back("LegacyAuthenticationLevel: " + (authentication == 1
                                                         ? std::string("None")
                                                         : std::to_string(authentication) + " [Should Be None (1)]"));
    lines.push_back("LegacyImpersonationLevel:  " +
                    (impersonation == 3 ? std::string("Impersonate")
                                        : std::to_string(impersonation) + " [Should Be Impersonate (3)]"));
  }
  std::string report;
  for (std::size_t i = 0; i < lines.size(); ++i) report += (i ? kCr : "") + lines[i];

  if (!ole32) {
    tell("DCom OLE32 Configuration Error", "OLE32 is NOT installed or Active", MessageIcon::Critical);
    return;
  }
  if (enabled && remote && authentication == 1 && impersonation == 3) {
    tell("DCom Configuration is Correct", report, MessageIcon::Information);
    return;
  }
  platform::ui::services().beep();
  if (ask("DCom Configuration is NOT Correct", report + kCr + kCr + kCorrectionQuestion, MessageIcon::Critical) !=
      Answer::Yes)
    return;
  if (ask("(DCom Configuration is Correct)", kConfirmText, MessageIcon::Question) != Answer::Yes)
    return;
  functWriteRegistryValue(RootKey::LocalMachine, kOleWrite, "EnableDCOM", kRegSz, std::string("Y"));
  functWriteRegistryValue(RootKey::LocalMachine, kOleWrite, "EnableRemoteConnect", kRegSz, std::string("Y"));
  functWriteRegistryValue(RootKey::LocalMachine, kOleWrite, "LegacyAuthenticationLevel", kRegDword, std::int32_t{1});
  functWriteRegistryValue(RootKey::LocalMachine, kOleWrite, "LegacyImpersonationLevel", kRegDword, std::int32_t{3});
  tell(kRebootTitle, kRebootText, MessageIcon::Information);
}

std::string ProtocolReport(const std::vector<std::string>& entries) {
  std::string report = "DCom Protocol Stack" + kCr + kCr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    report += std::to_string(i + 1) + ": " + entries[i];
    if (i > 0 && holdsTcp(entries[i]))
      report += " (Should Be 1st)";
    report += kCr;
  }
  return report;
}

std::vector<std::string> CorrectedProtocols(std::vector<std::string> entries) {
  // With several entries holding "IP_TCP", the first of them moves to the front; every
  // entry stays in the list once.
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (holdsTcp(entries[i])) {
      std::swap(entries[0], entries[i]);
      break;
    }
  return entries;
}

void mnuToolsDComProtocol_Click() {
  const auto read =
      functGetRegistryValue(RootKey::LocalMachine, kRpc, "DCOM Protocols", kRegMultiSz, std::string("Not Found"));
  const std::string bytes = AsText(read);
  if (bytes == "Not Found") {
    tell("Registry Error", "Unable to Locate DCom protocol in Registry", MessageIcon::Exclamation);
    return;
  }
  const auto entries = splitList(bytes);
  const auto report = ProtocolReport(entries);
  if (!entries.empty() && holdsTcp(entries[0])) {
    tell("DCom Protocol is Correct", report, MessageIcon::Information);
    return;
  }
  platform::ui::services().beep();
  if (ask("DCom Protocol is NOT Correct", report + kCr + kCr + kCorrectionQuestion, MessageIcon::Critical) !=
      Answer::Yes)
    return;
  const auto corrected = CorrectedProtocols(entries);
  if (ask("(DCom Protocol is Correct)",
          ProtocolReport(corrected) + kCr + kCr + "CONFIGURATION CHANGES" + kCr + "Do you want to SAVE these changes ?",
          MessageIcon::Question) != Answer::Yes)
    return;
  functWriteRegistryValue(RootKey::LocalMachine, kRpc, "DCOM Protocols", kRegMultiSz, joinList(corrected));
  tell(kRebootTitle, kRebootText, MessageIcon::Information);
}

}  // namespace suite::console
