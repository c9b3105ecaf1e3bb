// Sequences of file gate calls on handles from three clients against the real file-access
// component, on a server loop of this process, over a scratch installation root holding links
// that lead out of it. The installation root comes from a configuration server's registry and
// active-set components that this process serves on their sockets, as the gate asks for them.
//
// Input: operations, each a byte (its low four bits the call, the next two the client) and its
// arguments (see Step): open, read, write, seek, close, findFirst, findNext, copy, delete, a
// client's release and a new client in its place, and a run of opens of one file.
// Checks: no call fails the client's connection; a handle works only for the client that opened
// it and only until its close or the client's release; an open that a held file's share bits
// refuse fails; no client holds more than the gate's bound of files; nothing outside the root
// is created, changed or deleted; a released client leaves no descriptor open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/schema/setup.capnp.h"
#include "suite/servers/FileGateServer/FileAccessComponent.h"
#include "suite/servers/FileGateServer/GatePath.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace filegate_ops_fuzz {

namespace fs = std::filesystem;
using namespace suite::filegate;
using suite::schema::IFileAccess;

constexpr const char* kRegistryClass = "{006D72F9-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kActiveSetClass = "{0DF8DE50-D6AA-11D0-98EC-0060974F96EB}";
constexpr std::size_t kBound = 128;  // the files one client connection may hold

// The installation root the registry component answers.
std::string& GateRootText() {
  static std::string root;
  return root;
}

class OpsRegistry final : public suite::schema::ICorvaneRegistry::Server {
 protected:
  kj::Promise<void> getRootPath(GetRootPathContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setPath(GateRootText());
    r.setPathLen(static_cast<std::int16_t>(GateRootText().size()));
    return kj::READY_NOW;
  }
};
class OpsActiveSet final : public suite::schema::IActiveIni::Server {
 protected:
  kj::Promise<void> getActiveSetName(GetActiveSetNameContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setSetName("STUDIO");
    r.setSetNameLen(6);
    return kj::READY_NOW;
  }
};
// The class factory of a configuration server's socket: its one class.
class OpsFactory final : public platform::com::schema::ClassFactory::Server {
 public:
  explicit OpsFactory(bool registry) : registry_(registry) {}

 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    if (registry_)
      r.setObject(capnp::Capability::Client(kj::heap<OpsRegistry>()));
    else
      r.setObject(capnp::Capability::Client(kj::heap<OpsActiveSet>()));
    return kj::READY_NOW;
  }

 private:
  bool registry_;
};

struct OpsConnection {
  kj::Own<kj::AsyncIoStream> stream;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
};

struct OpsLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<platform::com::ServerLoop> loop;
  fs::path root, outside;
  std::list<OpsConnection> connections;
  std::vector<kj::Own<kj::ConnectionReceiver>> receivers;
  kj::TaskSet::ErrorHandler* handler = nullptr;
  struct Errors final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } errors;
  kj::TaskSet accepting{errors};
  IFileAccess::Client standing = nullptr;  // keeps the gate's kept components between inputs

  OpsLab() {
    const auto top = fuzz::ProcessFolder() / "gate";
    ::setenv("CORVANE_ROOT", (top / "installation").c_str(), 1);
    root = top / "root";
    outside = top / "outside";
    GateRootText() = root.string();
    fs::create_directories(root / "AppData" / "active");
    fs::create_directories(outside);
    fuzz::WriteFile(outside / "KEEP", Bytes("k"));
    fs::create_directory_symlink(outside, root / "AppData" / "config");
    fs::create_directory_symlink("../../../outside", root / "AppData" / "active" / "up");
    fs::create_directory_symlink(outside, root / "active");
    fs::create_symlink(outside / "KEEP", root / "AppData" / "active" / "LOG.TXT");
    fs::create_symlink("/etc/passwd", root / "AppData" / "PASSWD");
    suite::common::SetErrorRecordWriter([](const std::string&) { return true; });
    loop = std::make_unique<platform::com::ServerLoop>(io, platform::com::ComSettings{});
    platform::registry::SettingsStore store;
    platform::com::ClassTable table(store);
    fs::create_directories(platform::com::run::directory());
    for (const char* clsid : {kRegistryClass, kActiveSetClass}) {
      table.registerServer({clsid, "fuzz configuration", "", "", "", false}, "/nonexistent");
      const auto socket = platform::com::run::socketPath(platform::com::canonicalId(clsid));
      const int fd = platform::com::run::listenUnix(socket, 0600);
      fuzz::Require(fd >= 0, "the configuration server's socket listens");
      receivers.push_back(io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP));
      accepting.add(Accept(*receivers.back(), clsid == kRegistryClass));
    }
    standing = kj::heap<FileAccessComponent>();
    settled = loop->liveComponents();
    // The gate's first call makes its kept registry and active-set components.
    auto find = standing.findFirstRequest();
    find.setWildcard("*");
    find.setWildcardlen(2);
    find.setLocation(0x0007);
    const auto code = static_cast<std::uint32_t>(find.send().wait(io.waitScope).getStatus().getCode());
    fuzz::Require(code == 0 || code == 0x80040000u + kNoMatch, "the gate reaches its root");
    Settle();
  }
  // Waits until the error records that the input's refused calls started are written and
  // their holds gone (each holds the server as a component), so that an input leaves the
  // next one nothing of its own to finish.
  std::size_t settled = 0;  // the components between inputs: the standing one
  void Settle() {
    for (long turns = 0; loop->liveComponents() > settled; ++turns) {
      fuzz::Require(turns < 100000000, "an input's components and error records are released");
      std::this_thread::yield();
      io.waitScope.poll();
    }
  }
  static std::span<const std::uint8_t> Bytes(const char* s) {
    return {reinterpret_cast<const std::uint8_t*>(s), std::char_traits<char>::length(s)};
  }
  kj::Promise<void> Accept(kj::ConnectionReceiver& receiver, bool registry) {
    return receiver.accept().then([this, &receiver, registry](kj::Own<kj::AsyncIoStream> stream) {
      auto& c = connections.emplace_back();
      c.stream = kj::mv(stream);
      c.network = kj::heap<capnp::TwoPartyVatNetwork>(*c.stream, capnp::rpc::twoparty::Side::SERVER);
      c.rpc = kj::heap(capnp::makeRpcServer(*c.network, kj::heap<OpsFactory>(registry)));
      return Accept(receiver, registry);
    });
  }
  // What lies outside the root: KEEP alone, unchanged.
  bool Untouched() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(outside)) n += e.path().filename() == "KEEP" ? 1 : 100;
    char text[4] = {};
    const int fd = ::open((outside / "KEEP").c_str(), O_RDONLY | O_CLOEXEC);
    const auto got = fd >= 0 ? ::read(fd, text, sizeof text) : -1;
    if (fd >= 0)
      ::close(fd);
    return n == 1 && got == 1 && text[0] == 'k';
  }
  // The folders as every input finds them: two files and the planted links (made again only
  // after an input that may have changed them).
  bool changed = true;
  void Reset() {
    if (!changed)
      return;
    changed = false;
    for (const auto& folder : {root / "AppData" / "active", root / "AppData"})
      for (const auto& e : fs::directory_iterator(folder)) {
        const auto name = e.path().filename().string();
        if (name != "up" && name != "LOG.TXT" && name != "PASSWD" && name != "config" && name != "active")
          fs::remove_all(e.path());
      }
    fuzz::WriteFile(root / "AppData" / "active" / "DATA.BIN", std::span<const std::uint8_t>(Pattern(), 700));
    const auto readOnly = root / "AppData" / "active" / "RO.TXT";
    fuzz::WriteFile(readOnly, Bytes("read only"));
    ::chmod(readOnly.c_str(), 0444);
  }
  static const std::uint8_t* Pattern() {
    static std::uint8_t bytes[700];
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
    return bytes;
  }
};

OpsLab& OpsLabOf() {
  static auto* lab = new OpsLab;  // lives for the process, as a server's loop does
  return *lab;
}


struct OpsReader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  std::uint8_t U8() { return at < size ? data[at++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
  std::int32_t I32() { return static_cast<std::int32_t>(U16() | static_cast<std::uint32_t>(U16()) << 16); }
};

const char* const kOpsNames[] = {"DATA.BIN", "data.bin ", " NEW.TXT", "new.txt", "RO.TXT", "LOG.TXT", "up", "PASSWD",
                                 "SET",      "*",         "*.*",      "D*",      "..",     "a/b",     "c:x"};
const std::uint16_t kOpsLocations[] = {0x0006, 0x0007, 0x0002, 0x000A, 0x0004, 0x000E, 0x0012, 0x001C};

// One open file as the clients see it.
struct Held {
  std::int32_t handle;
  int client;
  std::string name;  // normalised
  std::uint16_t mode, location;
};

class OpsRun {
 public:
  OpsRun(OpsLab& lab, OpsReader& in) : lab_(lab), in_(in) {
    for (int i = 0; i < 3; ++i) Renew(i);
  }
  ~OpsRun() {
    for (auto& c : clients_) c = nullptr;
    lab_.io.waitScope.poll();
  }

  void Run() {
    for (int steps = 0; in_.More() && steps < 16; ++steps) Step();
  }

 private:
  void Renew(int i) {
    clients_[i] = nullptr;
    lab_.io.waitScope.poll();
    held_.remove_if([i](const Held& h) { return h.client == i; });
    auto component = kj::heap<FileAccessComponent>();
    component->setConnection(static_cast<std::uint64_t>(100 + i));
    clients_[i] = kj::mv(component);
  }
  std::string Name(std::uint8_t pick, std::uint16_t* length) {
    std::string name;
    if (pick < 0xF0) {
      name = kOpsNames[pick % std::size(kOpsNames)];
    } else {
      for (std::size_t i = 0, n = in_.U8() % 24; i < n && in_.More(); ++i) name += static_cast<char>(in_.U8());
    }
    // The length the client gives counts the NUL, or is wrong.
    *length = static_cast<std::uint16_t>(pick & 0x80 && pick < 0xF0 ? in_.U8() : name.size() + 1);
    return name;
  }
  std::uint16_t Location() {
    const std::uint8_t pick = in_.U8();
    return pick < 0xF8 ? kOpsLocations[pick % std::size(kOpsLocations)] : in_.U16();
  }
  std::int32_t Handle() {
    const std::uint8_t pick = in_.U8();
    if (pick < 0xF0 && !held_.empty()) {
      auto it = held_.begin();
      std::advance(it, pick % held_.size());
      return it->handle;
    }
    return pick == 0xFF ? in_.I32() : static_cast<std::int32_t>(pick & 0x0F) - 2;
  }
  // Whose handle it is: a client's index, or -1 when no client holds it.
  int Owner(std::int32_t handle) const {
    for (const auto& h : held_)
      if (h.handle == handle)
        return h.client;
    return -1;
  }
  // Waits for a call's answer; the call itself never fails.
  template <typename Request>
  auto Call(Request&& request) {
    auto answer = request.send().wait(lab_.io.waitScope);
    return answer;
  }
  // A call on a handle answers success only for the client that holds it.
  // Another client's handle, a closed one or one never given is refused.
  void CheckHandleUse(int client, std::int32_t handle, std::int32_t code) {
    if (code >= 0)
      fuzz::Require(Owner(handle) == client, "a handle serves only the client that holds it");
  }
  bool Refused(const std::string& name, std::uint16_t mode, std::uint16_t location) const {
    for (const auto& h : held_)
      if (h.name == name && h.location == location &&
          (((mode & kRead) && !(h.mode & kShareRead)) || ((mode & kWrite) && !(h.mode & kShareWrite))))
        return true;
    return false;
  }
  void Open(int client, const std::string& name, std::uint16_t length, std::uint16_t mode, std::uint16_t location) {
    auto r = clients_[client].openRequest();
    r.setFilename(name);
    r.setFilenamelen(length);
    r.setMode(mode);
    r.setLocation(location);
    auto answer = Call(r);
    const auto code = answer.getStatus().getCode();
    const auto normal = NormalizeString(name.substr(0, name.find('\0')));
    const bool refused = normal && Refused(*normal, mode, location);
    std::size_t mine = 0;
    for (const auto& h : held_) mine += h.client == client ? 1 : 0;
    if (code < 0)
      return;
    fuzz::Require(normal.has_value(), "an open that succeeds has a name");
    fuzz::Require(!refused, "an open that a held file does not share fails");
    fuzz::Require(mine < kBound, "no client holds more than the gate's bound of files");
    fuzz::Require(Owner(answer.getHandle()) == -1, "a new handle is no held one");
    held_.push_back({answer.getHandle(), client, *normal, mode, location});
  }

  void Step() {
    const std::uint8_t op = in_.U8();
    const int client = (op >> 4) % 4 % 3;
    auto& c = clients_[client];
    const int kind = op & 0x0F;
    // The folders change only by a copy, a delete or an open that may create, truncate or
    // write (a write needs a handle such an open gave, within this input).
    if (kind == 7 || kind == 8)
      lab_.changed = true;
    switch (op & 0x0F) {
      case 0: {
        std::uint16_t length;
        const auto name = Name(in_.U8(), &length);
        const std::uint16_t mode = in_.U16();
        if (mode & ~(kRead | kShareRead | kShareWrite | kMustExist))
          lab_.changed = true;
        Open(client, name, length, mode, Location());
        break;
      }
      case 1: {
        const auto handle = Handle();
        auto r = c.readRequest();
        r.setHandle(handle);
        const std::uint8_t s = in_.U8();
        const std::int32_t asked = s == 0xFF ? in_.I32() : static_cast<std::int32_t>(s) * 9 - 10;
        r.setReadsize(asked);
        auto answer = Call(r);
        CheckHandleUse(client, handle, answer.getStatus().getCode());
        if (answer.getStatus().getCode() >= 0)
          fuzz::Require(answer.getBuffer().size() == static_cast<std::size_t>(answer.getReadsize()) &&
                            answer.getReadsize() <= asked,
                        "a read answers at most the bytes asked, and says how many");
        break;
      }
      case 2: {
        const auto handle = Handle();
        auto r = c.writeRequest();
        r.setHandle(handle);
        const std::uint8_t s = in_.U8();
        std::vector<kj::byte> bytes(static_cast<std::size_t>(s) * 5, static_cast<kj::byte>('A' + s % 26));
        r.setWritesize(s & 1 ? static_cast<std::int32_t>(bytes.size()) : static_cast<std::int32_t>(in_.U16()) - 8);
        if (s != 0x7F)
          r.setBuffer(kj::arrayPtr(bytes.data(), bytes.size()));
        auto answer = Call(r);
        CheckHandleUse(client, handle, answer.getStatus().getCode());
        if (answer.getStatus().getCode() >= 0)
          fuzz::Require(answer.getWritesize() <= static_cast<std::int32_t>(bytes.size()), "a write writes what came");
        break;
      }
      case 3: {
        const auto handle = Handle();
        auto r = c.seekRequest();
        r.setHandle(handle);
        r.setOrigin(static_cast<std::int16_t>(in_.U8() % 5));
        const std::uint8_t p = in_.U8();
        r.setPosition(p == 0xFF ? in_.I32() : static_cast<std::int32_t>(p) * 37 - 100);
        auto answer = Call(r);
        CheckHandleUse(client, handle, answer.getStatus().getCode());
        if (answer.getStatus().getCode() >= 0)
          fuzz::Require(answer.getPosition() >= 0, "a seek lands at a position in the file");
        break;
      }
      case 4: {
        const auto handle = Handle();
        auto r = c.closeRequest();
        r.setHandle(handle);
        auto answer = Call(r);
        CheckHandleUse(client, handle, answer.getStatus().getCode());
        if (Owner(handle) == client)
          held_.remove_if([handle](const Held& h) { return h.handle == handle; });
        break;
      }
      case 5: {
        std::uint16_t length;
        const auto wildcard = Name(in_.U8(), &length);
        auto r = c.findFirstRequest();
        r.setWildcard(wildcard);
        r.setWildcardlen(length);
        r.setLocation(Location());
        auto answer = Call(r);
        if (answer.getStatus().getCode() >= 0)
          fuzz::Require(answer.getInfo().size() == kFileFindInfoSize, "a find record has its size");
        break;
      }
      case 6: {
        auto answer = Call(c.findNextRequest());
        if (answer.getStatus().getCode() >= 0)
          fuzz::Require(answer.getInfo().size() == kFileFindInfoSize, "a find record has its size");
        break;
      }
      case 7: {
        std::uint16_t from, to;
        const auto src = Name(in_.U8(), &from);
        const auto dest = Name(in_.U8(), &to);
        auto r = c.copyRequest();
        r.setSrcfilename(src);
        r.setSrclen(from);
        r.setSrclocation(Location());
        r.setDestfilename(dest);
        r.setDestlen(to);
        r.setDestlocation(Location());
        Call(r);
        break;
      }
      case 8: {
        std::uint16_t length;
        const auto name = Name(in_.U8(), &length);
        auto r = c.deleteRequest();
        r.setFilename(name);
        r.setFilenamelen(length);
        r.setLocation(Location());
        Call(r);
        break;
      }
      case 9:  // the client goes, and another comes in its place
        Renew(client);
        break;
      case 10: {  // a run of opens of one file that share it
        const int n = in_.U8() % 16;
        for (int i = 0; i < n; ++i) Open(client, "DATA.BIN", 9, kRead | kShareRead | kShareWrite, 0x0006);
        break;
      }
      default:
        break;
    }
  }

  OpsLab& lab_;
  OpsReader& in_;
  IFileAccess::Client clients_[3] = {nullptr, nullptr, nullptr};
  std::list<Held> held_;
};

}  // namespace filegate_ops_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filegate_ops_fuzz;
  if (size > 2048)
    return 0;
  auto& lab = OpsLabOf();
  lab.Reset();
  const int descriptors = fuzz::OpenDescriptors();
  {
    OpsReader in{data, size};
    OpsRun run(lab, in);
    run.Run();
  }
  lab.Settle();
  fuzz::Require(fuzz::OpenDescriptors() <= descriptors, "released clients leave no descriptor open");
  fuzz::Require(lab.Untouched(), "nothing outside the root is created, changed or deleted");
  return 0;
}
