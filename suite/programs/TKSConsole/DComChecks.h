#pragma once
// The two checks of the Tools menu: the machine-wide component settings under the OLE key
// and the order of the component protocol list. Both report what they find, offer a
// correction and write it after a second question. The values are kept in the settings
// store for the tools that read them; the component layer itself reads none of them.
// UI thread only.

#include <string>
#include <vector>

namespace suite::console {

void mnuToolsDComConfiguration_Click();
void mnuToolsDComProtocol_Click();

// The report of a protocol list: "DCom Protocol Stack", then each entry numbered from 1,
// " (Should Be 1st)" after an entry holding "IP_TCP" that is not the first.
std::string ProtocolReport(const std::vector<std::string>& entries);
// The entries with the first one holding "IP_TCP" exchanged with the first entry.
std::vector<std::string> CorrectedProtocols(std::vector<std::string> entries);

}  // namespace suite::console
