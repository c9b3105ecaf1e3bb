// Files of every kind where the file gate and the file-transfer server open plain files. Operations of
// any bytes put, at one of four names of the read folder, a plain file, a named pipe (alone, or
// with its other end held open), a device, a socket, a folder, a link to a plain file within the
// root or a link out of it, or nothing; and open those names through the gate (its beneath-only
// open, with the input's access and creation flags, and its status read) and through the
// transfer server (its request rules, then its open of the file to send, the name's kind changed
// in between as a swapping writer would change it).
// Checks: no open waits (a waiting open is the fuzzer's time-out); whatever is opened is a plain
// file beneath the root, read and written blocking, and the transfer server's is the file its
// rules named; a plain file in place is opened for reading by both; no descriptor is left open.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "suite/servers/FileGateServer/GatePath.h"
#include "suite/servers/FileXferServer/tftp/TftpRules.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace file_kinds_fuzz {

namespace fs = std::filesystem;

enum Kind : std::uint8_t { kNone, kPlain, kPipe, kHeldPipe, kDevice, kSocket, kFolder, kLinkIn, kLinkOut, kKinds };
const char* const kNames[] = {"A.BIN", "B.BIN", "C.BIN", "D.BIN"};
constexpr std::uint32_t kBoard = 0x7F000001;


struct Lab {
  fs::path top, root, active, outside;
  dev_t outsideDevice = 0;
  ino_t outsideInode = 0;
  Lab() {
    top = fuzz::ProcessFolder() / "sf";
    root = top / "root";
    active = root / "active";
    outside = top / "OUTSIDE";
    fs::create_directories(active);
    std::ofstream(outside) << "outside";
    std::ofstream(root / "PLAIN") << "in the root";
    struct stat st {};
    ::stat(outside.c_str(), &st);
    outsideDevice = st.st_dev;
    outsideInode = st.st_ino;
    root = fs::canonical(root);
    active = root / "active";
  }
};

Lab& TheLab() {
  static auto* lab = new Lab;  // lives for the process
  return *lab;
}

// The four names, their kinds and the descriptors that keep a pipe's other end or a socket.
class Folder {
 public:
  explicit Folder(Lab& lab) : lab_(lab) {
    for (std::size_t i = 0; i < kinds_.size(); ++i) Put(i, kNone);
  }
  ~Folder() {
    for (std::size_t i = 0; i < kinds_.size(); ++i) Put(i, kNone);
  }
  void Put(std::size_t i, Kind kind) {
    const fs::path path = lab_.active / kNames[i];
    if (held_[i] >= 0)
      ::close(held_[i]);
    held_[i] = -1;
    std::error_code ec;
    fs::remove_all(path, ec);
    kinds_[i] = kind;
    switch (kind) {
      case kNone:
        break;
      case kPlain:
        std::ofstream(path) << kNames[i];
        break;
      case kPipe:
        ::mkfifo(path.c_str(), 0644);
        break;
      case kHeldPipe:
        ::mkfifo(path.c_str(), 0644);
        held_[i] = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        break;
      case kDevice:
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
          ::mkfifo(path.c_str(), 0644);  // no device can be made here
        break;
      case kSocket: {
        held_[i] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::bind(held_[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
        break;
      }
      case kFolder:
        fs::create_directory(path, ec);
        break;
      case kLinkIn:
        fs::create_symlink("../PLAIN", path, ec);
        break;
      default:
        fs::create_symlink(lab_.outside, path, ec);
        break;
    }
  }
  Kind KindOf(std::size_t i) const { return kinds_[i]; }

 private:
  Lab& lab_;
  std::array<Kind, 4> kinds_{};
  std::array<int, 4> held_{-1, -1, -1, -1};
};

// What an open gave: a plain file beneath the root, blocking, or nothing.
void CheckOpened(const Lab& lab, int fd, const char* who) {
  struct stat st {};
  fuzz::Require(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode), who);
  fuzz::Require(!(st.st_dev == lab.outsideDevice && st.st_ino == lab.outsideInode),
                "nothing outside the root is opened");
  fuzz::Require((::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0, "an opened file is read and written blocking");
}

int GateFlags(std::uint8_t byte) {
  static const int access[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDONLY};
  int flags = access[byte & 3];
  if (byte & 0x04)
    flags |= O_CREAT;
  if (byte & 0x08)
    flags |= O_TRUNC;
  if (byte & 0x10)
    flags |= O_APPEND;
  if (byte & 0x20)
    flags |= O_EXCL;
  return flags;
}

}  // namespace file_kinds_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace file_kinds_fuzz;
  Lab& lab = TheLab();
  const int before = fuzz::OpenDescriptors();
  {
    Folder folder(lab);
    suite::filegate::Beneath gate(lab.root);
    suite::filexfer::TftpRules rules;
    rules.root = lab.root;
    rules.mayRead = [](std::uint32_t c) { return c == kBoard; };
    const int root = ::open(lab.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    fuzz::ByteReader in{data, size};
    for (int steps = 0; in.More() && steps < 32; ++steps) {
      const std::uint8_t op = in.Next();
      const std::size_t i = (op >> 2) % 4;
      const std::string gatePath = std::string("active/") + kNames[i];
      switch (op & 3) {
        case 0:
          folder.Put(i, static_cast<Kind>(in.Next() % kKinds));
          break;
        case 1: {  // the gate opens the name
          const int flags = GateFlags(in.Next());
          const Kind kind = folder.KindOf(i);
          const int fd = gate.Open(gatePath, flags, 0666);
          if (fd >= 0) {
            CheckOpened(lab, fd, "the gate opens only a plain file");
            ::close(fd);
            if (kind == kNone || kind == kPlain)
              folder.Put(i, kPlain);  // created, or maybe emptied: the file as the folder keeps it
          } else if ((kind == kPlain || kind == kLinkIn) && flags == O_RDONLY) {
            fuzz::Require(false, "the gate opens a plain file for reading");
          }
          break;
        }
        case 2: {  // the gate reads the name's status
          struct stat st {};
          gate.Stat(gatePath, &st);
          break;
        }
        default: {  // a board reads the name over TFTP
          suite::filexfer::TftpRequest request;
          request.write = false;
          request.name = (in.Next() & 1) ? "ACTIVE/" + std::string(kNames[i]) : gatePath;
          request.mode = "octet";
          const auto decision = suite::filexfer::DecideTftpRequest(rules, kBoard, request);
          const std::uint8_t swap = in.Next();
          if (swap & 0x80)
            folder.Put(i, static_cast<Kind>(swap % kKinds));
          if (!decision.allowed)
            break;
          fuzz::Require(decision.path == gatePath, "the rules name the file in the read folder");
          const Kind kind = folder.KindOf(i);
          const int fd = suite::filexfer::OpenToSend(root, decision.path);
          if (fd >= 0) {
            CheckOpened(lab, fd, "the transfer server sends only a plain file");
            char bytes[16] = {};
            const auto n = ::read(fd, bytes, sizeof bytes);
            fuzz::Require(n == 5 && std::string(bytes, 5) == kNames[i], "the file sent is the one the rules named");
            ::close(fd);
          } else {
            fuzz::Require(kind != kPlain, "a plain file in place is sent");
          }
          break;
        }
      }
    }
    ::close(root);
  }
  fuzz::Require(fuzz::OpenDescriptors() == before, "no descriptor is left open");
  return 0;
}
