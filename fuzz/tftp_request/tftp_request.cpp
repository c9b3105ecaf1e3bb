// Any datagram through the file-transfer server's packet reader and request rules, over a
// root holding links that point outside it: an error, or a read of the one file of the read
// folder, or a write into the upload folder; never a path outside the root or through a link.
// The first byte chooses the client: even ones are the allowed board.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/FileXferServer/tftp/TftpRules.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = [] {
    const fs::path r = fuzz::ProcessFolder() / "tftp";  // removed at exit
    fs::create_directories(r / "active" / "sub");
    fs::create_directories(r / "logdata");
    std::ofstream(r / "active" / "RC.SYS") << "code";
    std::ofstream(r / "secret") << "secret";
    fs::create_symlink("/etc/passwd", r / "active" / "passwd");
    fs::create_symlink("/", r / "active" / "up");
    fs::create_symlink("/tmp", r / "logdata" / "out");
    fs::create_symlink("../secret", r / "logdata" / "_prev.zip");
    return fs::canonical(r);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::filexfer;
  if (size < 1)
    return 0;
  const std::uint32_t client = (data[0] & 1) ? 0x0A000002 : 0x0A000001;
  TftpRules rules;
  rules.root = Root();
  rules.mayRead = [](std::uint32_t c) { return c == 0x0A000001; };
  rules.mayWrite = [](std::uint32_t c, const std::string&) { return c == 0x0A000001; };
  auto packet = ReadTftpPacket(std::span<const std::uint8_t>(data + 1, size - 1));
  auto* request = std::get_if<TftpRequest>(&packet);
  if (request == nullptr)
    return 0;
  auto decision = DecideTftpRequest(rules, client, *request);
  if (!decision.allowed) {
    fuzz::Require(decision.error == TftpError::FileNotFound || decision.error == TftpError::AccessViolation,
                  "a refusal is File not found or Access violation");
    return 0;
  }
  fuzz::Require(client == 0x0A000001, "only the allowed board is served");
  const fs::path folder = fs::canonical(decision.file.parent_path());
  struct stat st {};
  const bool exists = ::lstat(decision.file.c_str(), &st) == 0;
  fuzz::Require(!exists || !S_ISLNK(st.st_mode), "never a link");
  if (request->write) {
    fuzz::Require(folder == Root() / "logdata", "writes land in the upload folder");
  } else {
    fuzz::Require(folder == Root() / "active", "reads come from the read folder");
    fuzz::Require(decision.file.filename() == "RC.SYS", "the one file there is read");
  }
  return 0;
}
