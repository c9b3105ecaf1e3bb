#pragma once
// Which requests the file-transfer server serves. A request's name is resolved lexically
// below the root ('\' is a separator too; "." and ".." are resolved, every other part must be
// a plain name, each found ignoring letter case); a name that leaves the root or passes
// through a link is refused with "Access violation". Reads: only files directly in the read
// folder, only by the addresses allowed to read; anything else is "File not found". Writes:
// only names directly in the write folder that the client may write now (an armed upload).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "suite/servers/FileXferServer/tftp/TftpPacket.h"

namespace suite::filexfer {

struct TftpRules {
  std::filesystem::path root;
  std::string readFolder = "active";
  std::string writeFolder = "logdata";  // empty: no writes
  // Whether the address (host byte order) may read; unset: every address.
  std::function<bool(std::uint32_t client)> mayRead;
  // Whether the address may write the name (as the client spelled it) now; unset: nobody.
  std::function<bool(std::uint32_t client, const std::string& name)> mayWrite;
};

struct TftpDecision {
  bool allowed = false;
  TftpError error = TftpError::NotDefined;
  std::string errorText;       // the error packet's text
  std::string reason;          // what the log says
  std::filesystem::path file;  // the file to read or write
  std::string path;            // below the root, '/' separators
};

TftpDecision DecideTftpRequest(const TftpRules& rules, std::uint32_t client, const TftpRequest& request);

}  // namespace suite::filexfer
