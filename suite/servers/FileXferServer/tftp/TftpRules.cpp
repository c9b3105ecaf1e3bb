#include "suite/servers/FileXferServer/tftp/TftpRules.h"

#include <sys/stat.h>

#include <vector>

#include "platform/sys/NameLookup.h"

namespace suite::filexfer {

namespace fs = std::filesystem;

namespace {

TftpDecision Refuse(TftpError error, std::string reason) {
  TftpDecision d;
  d.error = error;
  d.errorText = error == TftpError::AccessViolation ? "Access violation" : "File not found";
  d.reason = std::move(reason);
  return d;
}

bool IsLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRegular(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TftpDecision DecideTftpRequest(const TftpRules& rules, std::uint32_t client, const TftpRequest& request) {
  std::string name = request.name;
  for (char& c : name)
    if (c == '\\')
      c = '/';
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= name.size()) {
    auto end = name.find('/', at);
    if (end == std::string::npos)
      end = name.size();
    std::string part = name.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (parts.empty())
        return Refuse(TftpError::AccessViolation, "the name leaves the root");
      parts.pop_back();
      continue;
    }
    if (!platform::sys::isPlainName(part))
      return Refuse(TftpError::AccessViolation, "the name holds a part that is no plain name");
    parts.push_back(std::move(part));
  }
  if (parts.empty())
    return Refuse(TftpError::FileNotFound, "the name names no file");

  // Each part found ignoring case; a link anywhere on the way is refused.
  fs::path current = rules.root;
  std::string path;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto found = platform::sys::findIgnoringCase(current, parts[i]);
    fs::path next = found ? *found : current / parts[i];
    if (IsLink(next))
      return Refuse(TftpError::AccessViolation, "the name passes through a link");
    current = next;
    path += (i ? "/" : "") + next.filename().string();
  }

  const bool inFolder = parts.size() == 2;
  if (!request.write) {
    if (!inFolder || !platform::sys::equalsIgnoringCase(parts[0], rules.readFolder))
      return Refuse(TftpError::FileNotFound, "a read outside the folder " + rules.readFolder + "/");
    if (rules.mayRead && !rules.mayRead(client))
      return Refuse(TftpError::FileNotFound, "a read by an address that is no board of the active set");
    if (!IsRegular(current))
      return Refuse(TftpError::FileNotFound, "no such file");
  } else {
    if (rules.writeFolder.empty() || !inFolder || !platform::sys::equalsIgnoringCase(parts[0], rules.writeFolder))
      return Refuse(TftpError::AccessViolation, "a write outside the upload folder");
    if (!IsFolder(current.parent_path()))
      return Refuse(TftpError::AccessViolation, "the upload folder does not exist");
    if (!rules.mayWrite || !rules.mayWrite(client, parts[1]))
      return Refuse(TftpError::AccessViolation, "a write that no upload armed for this address");
    if (fs::exists(fs::symlink_status(current)) && !IsRegular(current))
      return Refuse(TftpError::AccessViolation, "the upload's name is no plain file");
  }
  TftpDecision d;
  d.allowed = true;
  d.file = current;
  d.path = path;
  return d;
}

}  // namespace suite::filexfer
