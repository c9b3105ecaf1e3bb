// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/FileGateServer/FileAccessComponent.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include "platform/com/server/ServerLoop.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/ActiveIniClient.h"
#include "suite/lib/links/CorvaneRegistryClient.h"
#include "suite/lib/links/KeptLink.h"
#include "suite/servers/FileGateServer/GatePath.h"

namespace suite::filegate {

using namespace platform::com;
using suite::common::ConditionText;
using suite::common::FailureText;

namespace {

constexpr const char* kNoRegistry = "Could not create a CorvaneRegistryComponent to get the corvane root path.";
constexpr const char* kNoActiveSet = "Could not create an ActiveComponent to get the active set name.";
constexpr const char* kNoHandlesText = "No more file handles available.";

// The most files one client connection holds open: the process's descriptors are shared by
// every client, so one client cannot take them all.
constexpr std::size_t kOpenFilesPerConnection = 128;
// The descriptors the gate keeps beyond its clients' files and connections, for its own work:
// its log, its settings store, the kept components' connections and their servers' starts.
constexpr std::size_t kOwnDescriptors = 64;

// The most files all clients together hold open: the descriptor limit less one descriptor for
// each connection the server admits and the gate's own; at least half the limit goes to files.
std::size_t OpenFilesBound() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::size_t>::max();
  const auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t connections = ServerLoop::exists() ? ServerLoop::current().settings().connectionLimit : 0;
  return descriptors - std::min(connections + kOwnDescriptors, descriptors / 2);
}

// What one server process shares between its components; lives on the loop.
struct GateServer {
  std::list<FileAccessInfo> table;
  std::int32_t nextHandle = 0;
  std::int32_t nextIid = 0;
  int live = 0;  // components
  // The configuration server's components the gate keeps for all its clients: made by the
  // first call that needs each and kept while the gate has components.
  links::KeptLink<suite::schema::ICorvaneRegistry> registry{ids::kRegistry.capitals(), kNoRegistry};
  links::KeptLink<suite::schema::IActiveIni> activeSet{ids::kActiveIniTable.capitals(), kNoActiveSet};
  // The installation root that the calls under way reach their files beneath, shared by them
  // all: a call waiting for its turn holds no descriptor of its own. Opened again once no call
  // holds it, so that a root made anew meanwhile is found.
  std::string rootPath;
  std::weak_ptr<Beneath> rootFolder;
  static GateServer& Get() {
    static auto* server = new GateServer;
    return *server;
  }
};

// A failure with one of the gate's error numbers.
struct GateError {
  std::uint16_t code;
  std::string text;
};

[[noreturn]] void Condition(const std::string& condition,
                            std::source_location where = std::source_location::current()) {
  throw FailureText(ConditionText(condition.c_str(), nullptr, where));
}

// Runs a method's body: a numbered failure answers 0x80040000 + its number, a text alone
// `textOnly`, anything else E_FAIL "Unknown exception"; each failure's text is recorded.
template <typename Results, typename Body>
void Run(Results results, HRESULT textOnly, Body&& body) {
  HRESULT hr = S_OK;
  std::string text;
  try {
    body();
  } catch (const GateError& e) {
    hr = static_cast<HRESULT>(0x80040000u + e.code);
    text = e.text;
  } catch (const FailureText& e) {
    hr = textOnly;
    text = e.what();
  } catch (const std::exception&) {
    hr = E_FAIL;
    text = "Unknown exception";
  }
  setStatus(results.initStatus(), hr, text);
  if (hr != S_OK)
    suite::common::ReportFailure(text);
}

constexpr HRESULT kOpenText = static_cast<HRESULT>(0x80040204u), kReadText = static_cast<HRESULT>(0x80040209u),
                  kWriteText = static_cast<HRESULT>(0x8004020Au), kSeekText = static_cast<HRESULT>(0x8004020Du),
                  kCloseText = static_cast<HRESULT>(0x80040210u), kFindText = static_cast<HRESULT>(0x80040211u),
                  kDeleteText = E_FAIL;

// A name argument: its text with the bytes that came, and the check of it.
std::string_view Bytes(capnp::Text::Reader text) {
  return {text.begin(), text.size()};
}
void CheckName(const char* name, const char* length, bool given, std::uint16_t size, capnp::Text::Reader text) {
  if (auto failed = suite::filegate::CheckName(name, length, given, size, Bytes(text)))
    Condition(*failed);
}
// The name as the checks read it: up to its NUL.
std::string NameOf(capnp::Text::Reader text) {
  return std::string(text.cStr());
}

// The process, or the system, has no descriptor left.
bool OutOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE;
}

// A folder reached beneath the installation root.
struct Place {
  std::shared_ptr<Beneath> root;
  std::string folder;
};

using common::Fail;
std::string TextOf(const kj::Exception& e) {
  return e.getDescription().cStr();
}

// The installation root: the registry component's answer, asked once while the gate keeps it.
kj::Promise<std::string> RootPath() {
  using namespace suite::schema;
  auto& gate = GateServer::Get();
  if (gate.registry.kept)
    return std::string(*gate.registry.kept);
  return links::AskKept(gate.registry,
                        [](ICorvaneRegistry::Client& c) { return links::CorvaneRegistryClient::RootPath(c); })
      .then([&gate](auto&& r) {
        auto status = r.getStatus();
        if (status.getCode() < 0)
          Fail(status.hasErrorText() && status.getErrorText().size() ? std::string(status.getErrorText().cStr())
                                                                     : kNoRegistry);
        if (!r.hasPath() || r.getPath().size() == 0)
          Fail(ConditionText("mdpath", nullptr));
        std::string root = r.getPath().cStr();
        if (gate.registry.Holds())  // not dropped while the question went
          gate.registry.kept = root;
        return root;
      });
}

// The folder a location names: the installation root from the registry component, the
// location's folders and, with bit 0x0001, the active set's folder; each made when missing.
// Fails with the text the step left.
kj::Promise<Place> BuildPath(std::uint16_t location) {
  using namespace suite::schema;
  auto& gate = GateServer::Get();
  return RootPath().then([location, &gate](std::string root) {
    auto folders = LocationFolders(location);
    if (!folders)
      Fail("Bad Location");
    auto place = std::make_shared<Place>();
    place->root = gate.rootPath == root ? gate.rootFolder.lock() : nullptr;
    if (!place->root) {
      try {
        place->root = std::make_shared<Beneath>(root);
      } catch (const std::system_error& e) {
        Fail(OutOfDescriptors(e.code().value()) ? kNoHandlesText : e.what());
      } catch (const std::exception& e) {
        Fail(e.what());
      }
      gate.rootPath = root;
      gate.rootFolder = place->root;
    }
    auto made = place->root->MakeFolders(*folders);
    if (!made)
      Fail(OutOfDescriptors(errno) ? kNoHandlesText
                                   : std::string("Could not reach the location's folder: ") + std::strerror(errno));
    place->folder = *made;
    if (!(location & kActiveSetBit))
      return kj::Promise<Place>(kj::mv(*place));
    return links::AskKept(gate.activeSet,
                          [](IActiveIni::Client& c) { return links::ActiveIniClient::ActiveSetName(c); })
        .then([place](auto&& r) {
          auto status = r.getStatus();
          if (status.getCode() < 0)
            Fail(status.hasErrorText() && status.getErrorText().size()
                     ? std::string(status.getErrorText().cStr())
                     : "Could not create a ActiveIniComponent to get the active set name.");
          if (!r.hasSetName() || r.getSetName().size() == 0)
            Fail(ConditionText("actsetname", nullptr));
          const std::string name = r.getSetName().cStr();
          // The set's name becomes one folder: a plain name only.
          if (!platform::sys::isPlainName(name))
            Fail("The active set's name \"" + name + "\" is not a plain name");
          auto made = place->root->MakeFolders({name}, place->folder);
          if (!made)
            Fail(OutOfDescriptors(errno)
                     ? kNoHandlesText
                     : std::string("Could not reach the active set's folder: ") + std::strerror(errno));
          Place p = *place;
          p.folder = *made;
          return p;
        });
  });
}

}  // namespace

std::string FileFindInfo(std::uint32_t attrib, std::int64_t created, std::int64_t accessed, std::int64_t written,
                         std::int64_t size, const std::string& name) {
  std::string record(kFileFindInfoSize, '\0');
  auto put = [&](std::size_t at, std::int64_t v) {
    const auto clamped =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>(clamped >> (8 * i));
  };
  put(0, attrib);
  put(4, created);
  put(8, accessed);
  put(12, written);
  put(16, size);
  name.copy(record.data() + 20, std::min<std::size_t>(name.size(), 259));
  return record;
}

FileAccessComponent::FileAccessComponent() : iid_(GateServer::Get().nextIid++) {
  ++GateServer::Get().live;
}

FileAccessComponent::~FileAccessComponent() {
  auto& gate = GateServer::Get();
  if (--gate.live == 0 && ServerLoop::exists()) {
    // The kept components go with the last client, so that their servers may end when idle;
    // on a later turn, not inside the call that released this component.
    ServerLoop::current().tasks().add(kj::evalLater([&gate] {
      if (gate.live == 0) {
        gate.registry.Drop();
        gate.activeSet.Drop();
      }
    }));
  }
  if (openCount_ == 0)
    return;
  auto& table = gate.table;
  for (auto it = table.begin(); it != table.end();) {
    if (it->iid == iid_) {
      if (it->fhandle != -1)
        ::close(it->fhandle);
      it = table.erase(it);
    } else {
      ++it;
    }
  }
}

FileAccessInfo& FileAccessComponent::Lookup(std::int32_t handle) {
  auto& table = GateServer::Get().table;
  auto it = std::find_if(table.begin(), table.end(), [&](const FileAccessInfo& f) { return f.handle == handle; });
  if (it == table.end())
    Condition("pos");
  if (it->iid != iid_)
    Condition("fai.iid == iid");
  if (it->fhandle == -1)
    Condition("fai.fhandle != -1");
  return *it;
}

namespace {
// What the name is when it is something other than a file (its open was refused as access),
// for the refusal to say so; nothing for a file or a name that is not there.
const char* NotAFile(Beneath& root, const std::string& file) {
  struct stat st {};
  if (root.Stat(file, &st) != 0 || S_ISREG(st.st_mode))
    return nullptr;
  if (S_ISDIR(st.st_mode))
    return "The name is a folder, not a file.";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    return "The name is a device, not a file.";
  if (S_ISFIFO(st.st_mode))
    return "The name is a pipe, not a file.";
  if (S_ISSOCK(st.st_mode))
    return "The name is a socket, not a file.";
  return "The name is not a file.";
}

// Refuses an open that the table's entries of the same name and location do not share.
void CheckSharing(const std::string& name, std::uint16_t mode, std::uint16_t location) {
  for (const auto& f : GateServer::Get().table)
    if (f.name == name && f.location == location &&
        (((mode & kRead) && !(f.mode & kShareRead)) || ((mode & kWrite) && !(f.mode & kShareWrite))))
      throw GateError{kAlreadyOpen, "File already open"};
}
}  // namespace

kj::Promise<void> FileAccessComponent::open(OpenContext context) {
  auto p = context.getParams();
  const std::uint16_t mode = p.getMode(), location = p.getLocation();
  std::string name;
  bool ok = false;
  Run(context.getResults(), kOpenText, [&] {
    CheckName("filename", "filenamelen", p.hasFilename(), p.getFilenamelen(), p.getFilename());
    auto normal = NormalizeString(NameOf(p.getFilename()));
    if (!normal)
      Condition("NormalizeString(fname)");
    name = *normal;
    CheckSharing(name, mode, location);
    if (!(mode & (kRead | kWrite)))
      throw GateError{kInvalidMode, "Invalid file mode"};
    if (((mode & kTruncate) && !(mode & kWrite)) || ((mode & kExclusiveCreate) && !(mode & kCreate)))
      throw GateError{kInvalidMode, "Invalid file mode combination"};
    ok = true;
  });
  if (!ok)
    return kj::READY_NOW;
  auto self = thisCap();
  return BuildPath(location).then(
      [this, self, context, name, mode, location](Place place) mutable {
        Run(context.getResults(), kOpenText, [&] {
          CheckSharing(name, mode, location);  // the table may have changed meanwhile
          const auto held = std::count_if(GateServer::Get().table.begin(), GateServer::Get().table.end(),
                                          [&](const FileAccessInfo& f) { return f.connection == connection(); });
          if (static_cast<std::size_t>(held) >= kOpenFilesPerConnection ||
              GateServer::Get().table.size() >= OpenFilesBound())
            throw GateError{kNoHandles, kNoHandlesText};
          const auto file = Beneath::Join(place.folder, place.root->Resolve(place.folder, name));
          struct stat st {};
          if ((mode & kMustExist) && place.root->Stat(file, &st) != 0)
            throw GateError{kNotFound, "File doesn't exist."};
          int flags = (mode & kRead) && (mode & kWrite) ? O_RDWR : (mode & kWrite) ? O_WRONLY : O_RDONLY;
          if (mode & kAppend)
            flags |= O_APPEND;
          if (mode & kTruncate)
            flags |= O_TRUNC;
          if (mode & kCreate)
            flags |= O_CREAT;
          if (mode & kExclusiveCreate)
            flags |= O_EXCL;
          int fd = place.root->Open(file, flags, 0666);
          if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            errno = EISDIR;
          }
          if (fd < 0) {
            switch (errno) {
              case ENOENT:
              case ENOTDIR:
                throw GateError{kNotFound, "File or path not found."};
              case EACCES:
              case EPERM:
              case EISDIR:
              case EROFS:
                if (const char* what = NotAFile(*place.root, file))
                  throw GateError{kAccessDenied, what};
                throw GateError{kAccessDenied,
                                "Given path is a directory, or file is read-only, but an open-for-writing "
                                "operation was attempted."};
              case EXDEV:
              case ELOOP:
                throw GateError{kAccessDenied, "The name leads outside the installation's folders."};
              case EEXIST:
                throw GateError{kFileExists, "_O_CREAT and _O_EXCL flags were specified, but filename already exists."};
              case EINVAL:
                throw GateError{kInvalidMode, "Invalid oflag or shflag argument."};
              case EMFILE:
              case ENFILE:
                throw GateError{kNoHandles, kNoHandlesText};
              default:
                throw GateError{kOpenFailed, "Unknown error in _sopen()"};
            }
          }
          auto& server = GateServer::Get();
          FileAccessInfo info{name, server.nextHandle++, mode, location, iid_, fd, connection()};
          server.table.push_back(info);
          ++openCount_;
          context.getResults().setHandle(info.handle);
        });
      },
      [context](kj::Exception&& e) mutable {
        // No descriptor for the location's folders either: the answer of a full table.
        const auto text = TextOf(e);
        Run(context.getResults(), kOpenText, [&] {
          throw GateError{text == kNoHandlesText ? kNoHandles : kOpenFailed, text};
        });
      });
}

kj::Promise<void> FileAccessComponent::read(ReadContext context) {
  Run(context.getResults(), kReadText, [&] {
    auto p = context.getParams();
    if (p.getReadsize() <= 0)
      Condition("*readsize");
    auto& f = Lookup(p.getHandle());
    const auto wanted = std::min(p.getReadsize(), kReadLimit);
    std::string buffer(static_cast<std::size_t>(wanted), '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
      auto n = ::read(f.fhandle, buffer.data() + got, buffer.size() - got);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        context.getResults().setReadsize(0);
        throw GateError{kReadFailed, errno == EBADF ? "Bad file handle in Read" : "Unknown error in Read"};
      }
      if (n == 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    auto r = context.getResults();
    r.setReadsize(static_cast<std::int32_t>(got));
    r.setBuffer(capnp::Data::Reader(reinterpret_cast<const kj::byte*>(buffer.data()), got));
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileAccessComponent::write(WriteContext context) {
  Run(context.getResults(), kWriteText, [&] {
    auto p = context.getParams();
    if (!p.hasBuffer())
      Condition("buffer");
    if (p.getWritesize() <= 0)
      Condition("*writesize");
    auto& f = Lookup(p.getHandle());
    auto data = p.getBuffer();
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(p.getWritesize()), data.size());
    std::size_t done = 0;
    while (done < size) {
      auto n = ::write(f.fhandle, data.begin() + done, size - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        if (errno == EBADF)
          throw GateError{kBadHandle, "Bad file handle in Write"};
        if (errno == ENOSPC || errno == EDQUOT)
          throw GateError{kDiskFull, "Write failed.  Out of disk space."};
        throw GateError{kWriteFailed, "Unknown error on write."};
      }
      done += static_cast<std::size_t>(n);
    }
    context.getResults().setWritesize(static_cast<std::int32_t>(done));
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileAccessComponent::seek(SeekContext context) {
  Run(context.getResults(), kSeekText, [&] {
    auto p = context.getParams();
    auto& f = Lookup(p.getHandle());
    int whence;
    switch (p.getOrigin()) {
      case 1:
        whence = SEEK_SET;
        break;
      case 2:
        whence = SEEK_CUR;
        break;
      case 3:
        whence = SEEK_END;
        break;
      default:
        throw GateError{kBadSeekMode, "Bad seek mode"};
    }
    auto at = ::lseek(f.fhandle, p.getPosition(), whence);
    if (at < 0) {
      if (errno == EBADF)
        throw GateError{kBadHandle, "Bad File Handle"};
      if (errno == EINVAL)
        throw GateError{kBadSeekPosition, "Invalid seek position"};
      throw GateError{kSeekFailed, "Unknown error on seek"};
    }
    context.getResults().setPosition(
        static_cast<std::int32_t>(std::min<std::int64_t>(at, std::numeric_limits<std::int32_t>::max())));
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileAccessComponent::close(CloseContext context) {
  Run(context.getResults(), kCloseText, [&] {
    auto& f = Lookup(context.getParams().getHandle());
    const int rc = ::close(f.fhandle);
    const int error = errno;
    const auto handle = f.handle;
    GateServer::Get().table.remove_if([&](const FileAccessInfo& e) { return e.handle == handle; });
    if (rc != 0)
      throw GateError{error == EBADF ? kBadHandle : kCloseFailed,
                      error == EBADF ? "Bad file handle in Close" : "Unknown error on Close."};
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileAccessComponent::findFirst(FindFirstContext context) {
  auto p = context.getParams();
  bool ok = false;
  Run(context.getResults(), kFindText, [&] {
    CheckName("wildcard", "wildcardlen", p.hasWildcard(), p.getWildcardlen(), p.getWildcard());
    ok = true;
  });
  if (!ok)
    return kj::READY_NOW;
  std::string wildcard = NameOf(p.getWildcard());
  auto self = thisCap();
  return BuildPath(p.getLocation())
      .then(
          [this, self, context, wildcard](Place place) mutable {
            Run(context.getResults(), kFindText, [&] {
              search_.reset();
              // "*.*" names every file, as the original run-time matched it.
              const std::string pattern = wildcard == "*.*" ? "*" : wildcard;
              std::vector<std::string> records;
              for (const auto& n : place.root->List(place.folder)) {
                if (::fnmatch(pattern.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0)
                  continue;
                struct stat st {};
                if (place.root->Stat(Beneath::Join(place.folder, n), &st) != 0)
                  continue;
                const std::uint32_t attrib = S_ISDIR(st.st_mode) ? 0x10 : ((st.st_mode & S_IWUSR) ? 0x20 : 0x21);
                records.push_back(FileFindInfo(attrib, st.st_ctime, st.st_atime, st.st_mtime, st.st_size, n));
              }
              if (records.empty())
                throw GateError{kNoMatch, "File specification that could not be matched"};
              search_ = std::move(records);
              next_ = 1;
              context.getResults().setInfo(
                  capnp::Data::Reader(reinterpret_cast<const kj::byte*>((*search_)[0].data()), kFileFindInfoSize));
            });
          },
          [context](kj::Exception&& e) mutable {
            Run(context.getResults(), kFindText, [&] { throw GateError{kSearchFailed, TextOf(e)}; });
          });
}

kj::Promise<void> FileAccessComponent::findNext(FindNextContext context) {
  Run(context.getResults(), kFindText, [&] {
    if (!search_)
      Condition("findhandle != -1");
    if (next_ >= search_->size()) {
      search_.reset();
      throw GateError{kNoMoreFiles, "No more files"};
    }
    const auto& record = (*search_)[next_++];
    context.getResults().setInfo(capnp::Data::Reader(reinterpret_cast<const kj::byte*>(record.data()), record.size()));
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileAccessComponent::copy(CopyContext context) {
  auto p = context.getParams();
  bool ok = false;
  Run(context.getResults(), kFindText, [&] {
    CheckName("srcfilename", "srclen", p.hasSrcfilename(), p.getSrclen(), p.getSrcfilename());
    CheckName("destfilename", "destlen", p.hasDestfilename(), p.getDestlen(), p.getDestfilename());
    ok = true;
  });
  if (!ok)
    return kj::READY_NOW;
  const std::string src = NameOf(p.getSrcfilename()), dest = NameOf(p.getDestfilename());
  const std::uint16_t destLocation = p.getDestlocation();
  auto failed = [context](const char* text) mutable {
    Run(context.getResults(), kFindText, [&] { throw GateError{kSearchFailed, text}; });
  };
  return BuildPath(p.getSrclocation())
      .then(
          [context, src, dest, destLocation, failed](Place from) mutable {
            return BuildPath(destLocation)
                .then(
                    [context, src, dest, from](Place to) mutable {
                      Run(context.getResults(), kFindText, [&] {
                        const auto condition = "CopyFile(srcpath,destpath,FALSE)";
                        int in =
                            from.root->Open(Beneath::Join(from.folder, from.root->Resolve(from.folder, src)), O_RDONLY);
                        if (in < 0)
                          throw GateError{kSearchFailed, ConditionText(condition, nullptr)};
                        const auto target = Beneath::Join(to.folder, to.root->Resolve(to.folder, dest));
                        struct stat a {
                        }, b{};
                        // A copy onto itself would empty the file first.
                        if (::fstat(in, &a) == 0 && to.root->Stat(target, &b) == 0 && a.st_dev == b.st_dev &&
                            a.st_ino == b.st_ino) {
                          ::close(in);
                          throw GateError{kSearchFailed, ConditionText(condition, nullptr)};
                        }
                        int out = to.root->Open(target, O_WRONLY | O_CREAT | O_TRUNC, 0666);
                        bool good = out >= 0;
                        char buffer[65536];
                        while (good) {
                          auto n = ::read(in, buffer, sizeof buffer);
                          if (n < 0 && errno == EINTR)
                            continue;
                          if (n <= 0) {
                            good = n == 0;
                            break;
                          }
                          for (ssize_t done = 0; good && done < n;) {
                            auto w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
                            if (w < 0 && errno == EINTR)
                              continue;
                            good = w > 0;
                            done += w > 0 ? w : 0;
                          }
                        }
                        ::close(in);
                        if (out >= 0)
                          ::close(out);
                        if (!good)
                          throw GateError{kSearchFailed, ConditionText(condition, nullptr)};
                      });
                    },
                    [failed](kj::Exception&&) mutable { failed("Could not get destination path"); });
          },
          [failed](kj::Exception&&) mutable { failed("Could not get source path"); });
}

kj::Promise<void> FileAccessComponent::delete_(DeleteContext context) {
  auto p = context.getParams();
  bool ok = false;
  Run(context.getResults(), kDeleteText, [&] {
    CheckName("filename", "filenamelen", p.hasFilename(), p.getFilenamelen(), p.getFilename());
    ok = true;
  });
  if (!ok)
    return kj::READY_NOW;
  const std::string name = NameOf(p.getFilename());
  return BuildPath(p.getLocation())
      .then(
          [context, name](Place place) mutable {
            Run(context.getResults(), kDeleteText, [&] {
              const auto found = place.root->Resolve(place.folder, name);
              struct stat st {};
              if (place.root->Stat(Beneath::Join(place.folder, found), &st) != 0 || S_ISDIR(st.st_mode))
                throw GateError{kNotFound, "File does not exist or is a directory"};
              if (!(st.st_mode & S_IWUSR))
                throw GateError{kAccessDenied, "Can't delete a read-only file"};
              if (place.root->Unlink(place.folder, found) != 0) {
                if (errno == EACCES || errno == EPERM || errno == EROFS)
                  throw GateError{kAccessDenied, "Can't delete a read-only file"};
                throw GateError{kNoMatch, "Unknown error in unlink"};
              }
            });
          },
          [context](kj::Exception&& e) mutable {
            Run(context.getResults(), kDeleteText, [&] { throw FailureText(TextOf(e)); });
          });
}

}  // namespace suite::filegate
