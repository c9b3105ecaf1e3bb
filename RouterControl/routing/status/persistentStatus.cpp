#include "RouterControl/routing/status/persistentStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/buildIdentity.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/routingAssert.h"
#include "RouterControl/routing/status/bareCalls.h"
#include "RouterControl/routing/status/journalCrc.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {

PersistentStatus* thisInstance = nullptr;

// The largest change one list answers: the journal's room is made for it.
constexpr int kJournalEntries = RCDataList::kMaxEntries;

// One write at `offset`, as pwrite makes it, by the system call itself (see bare::Pwrite).
ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
  return bare::Pwrite(fd, bytes, size, offset);
}

// Writes all of `bytes` with one call; false (errno set) otherwise.
bool WriteWhole(int fd, const void* bytes, std::size_t size) {
  const ssize_t n = WriteAt(fd, bytes, size, 0);
  if (n >= 0 && static_cast<std::size_t>(n) != size)
    errno = ENOSPC;
  return n >= 0 && static_cast<std::size_t>(n) == size;
}

// Reads all of `size` bytes; false (errno set) when the file holds fewer or fails.
bool ReadWhole(int fd, void* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, static_cast<std::uint8_t*>(bytes) + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Opens a file of the status folder (by its host path) only as a plain file of its own: a link is
// not followed (the board would read or write the file it names, outside its disks), a named pipe
// does not hold the start waiting for a writer, and whatever else than such a file is found at
// the name (a link, a pipe, a folder, a device, a file linked under another name too) is said and
// taken away, a folder that holds something set aside beside it, so that the board keeps its own
// file there: the open is then made again, which finds nothing (ENOENT) unless `flags` create.
// -1 with errno set when no plain file could be opened.
int OpenPlainHost(const std::string& host, const std::string& boardPath, int flags) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    int error = errno;
    struct stat found {};
    if (fd >= 0) {
      // O_NONBLOCK changes nothing for a plain file's reads and writes: it stays set.
      if (::fstat(fd, &found) == 0 && S_ISREG(found.st_mode) && found.st_nlink <= 1)
        return fd;
      ::close(fd);
      error = EINVAL;
    }
    if (::lstat(host.c_str(), &found) != 0 || (S_ISREG(found.st_mode) && found.st_nlink <= 1) || attempt > 0) {
      errno = error;
      return -1;  // nothing there, or a plain file that refuses (its permissions, a full disk)
    }
    const char* what = S_ISLNK(found.st_mode)    ? "a link"
                       : S_ISFIFO(found.st_mode) ? "a named pipe"
                       : S_ISDIR(found.st_mode)  ? "a folder"
                       : S_ISSOCK(found.st_mode) ? "a socket"
                       : S_ISREG(found.st_mode)  ? "a file with another name too"
                                                 : "a device";
    std::error_code removed;
    std::filesystem::remove(host, removed);
    if (!removed) {
      rtos::logMsg("%s was %s, not a file of the board's own: removed\n",
                   boardPath.c_str(), what);
      continue;
    }
    std::error_code moved;
    std::filesystem::rename(host, host + ".aside", moved);
    if (moved) {
      rtos::logMsg("%s is %s, not a file of the board's own, and can be neither removed nor set aside (%s)\n",
                   boardPath.c_str(), what, moved.message().c_str());
      errno = error;
      return -1;
    }
    rtos::logMsg("%s was %s, not a file of the board's own: set aside as %s.aside\n",
                 boardPath.c_str(), what, boardPath.c_str());
  }
}

// The same by a board path; with `hostPath`, a successful open leaves there the host path opened.
int OpenStatusFile(const std::string& boardPath, int flags, std::string* hostPath = nullptr) {
  const auto host = rtos::Disks::resolve(boardPath);
  if (!host) {
    errno = ENOENT;
    return -1;
  }
  const int fd = OpenPlainHost(host->native(), boardPath, flags);
  if (fd >= 0 && hostPath != nullptr)
    *hostPath = host->native();
  return fd;
}

// Writes the clear request into the version file of `path`; 0, or -1 after event 23.
int WriteClearRequest(const std::string& path) {
  std::uint8_t text[PersistentStatus::kVersionBytes] = {};
  std::memcpy(text, PersistentStatus::kClearRequest, std::strlen(PersistentStatus::kClearRequest));
  const int fd = OpenStatusFile(path, O_RDWR);
  const bool written = fd >= 0 && WriteWhole(fd, text, sizeof text);
  const int error = errno;
  if (fd >= 0)
    ::close(fd);
  if (written)
    return 0;
  bsp::kx7000DiagDisplayPost(23);
  bsp::kx7000AbdicateControl();
  logEvent(Severity::FATAL, Component::ROUTER, Effects::OPERATIONS, 23, {path.c_str(), error, std::strerror(error)});
  return -1;
}

}  // namespace

PersistentStatus::PersistentStatus(Status* status) : status_(status) {
  statusDirectory_ = Directory();
  baseName_ = statusDirectory_ + "stat_idx";
  versionPath_ = statusDirectory_ + "Version";
  crcPath_ = statusDirectory_ + "CRC";
  stampPath_ = statusDirectory_ + "Stamp";
  journalPath_ = statusDirectory_ + "Journal";
  replacingPath_ = statusDirectory_ + "Replacing";
  stampFile_.name = stampPath_;
  journalFile_.name = journalPath_;
  replacingFile_.name = replacingPath_;
  journal_ = new std::uint8_t[JournalBytes(kJournalEntries)];
  char name[300];
  for (int slot = 0; slot < kSlots; ++slot) {
    std::snprintf(name, sizeof name, "%s.%03d", baseName_.c_str(), slot);
    fileList_[slot].name = name;
  }
}

PersistentStatus::~PersistentStatus() {
  ReleaseAll();
  delete[] journal_;
}

PersistentStatus* PersistentStatus::Instance(Status* status) {
  ROUTING_ASSERT(thisInstance == nullptr);
  if (thisInstance == nullptr)
    thisInstance = new PersistentStatus(status);
  return thisInstance;
}

PersistentStatus* PersistentStatus::Instance() {
  ROUTING_ASSERT(thisInstance != nullptr);
  return thisInstance;
}

PersistentStatus* PersistentStatus::Current() {
  return thisInstance;
}

void PersistentStatus::Forget() {
  if (thisInstance == nullptr)
    return;
  Status::PhysicalStatusStruct** table = thisInstance->status_->GetTable();
  for (int slot = 0; slot < kSlots; ++slot) {
    std::free(table[slot]);
    table[slot] = nullptr;
  }
  delete thisInstance;
  thisInstance = nullptr;
}

std::string PersistentStatus::Directory() {
  char aux[300] = {};
  bsp::bootfsAuxPathNameCopy(aux);
  return std::string(aux) + "status/";
}

std::string PersistentStatus::VersionText() {
  char text[kVersionBytes] = {};
  std::snprintf(text, sizeof text, "|%s|%s|%s|%s|%s|", prettyVersion, creationDate, creationAuthor, creationHost,
                cvsTagUsed);
  return text;
}

void PersistentStatus::Fatal(int event, const std::string& path, int error, bool writing) {
  bsp::kx7000DiagDisplayPost(event);
  bsp::kx7000AbdicateControl();
  logEvent(Severity::FATAL, Component::ROUTER, Effects::OPERATIONS, static_cast<std::uint16_t>(event),
           {path.c_str(), error, std::strerror(error)});
  if (!failed_) {
    // The operator's line: which disk and why, in plain words (the event names the file).
    const std::string disk = path.substr(0, path.find('/', 1));
    std::string reason = std::strerror(error);
    if (!reason.empty())
      reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    rtos::logMsg("cannot %s the status on %s: %s\n", writing ? "write" : "read", disk.c_str(), reason.c_str());
  }
  failed_ = true;
}

int PersistentStatus::Initialize(std::uint32_t crc) {
  std::uint8_t version[kVersionBytes] = {};
  const std::string text = VersionText();
  std::memcpy(version, text.data(), std::min(text.size(), kVersionBytes - 1));
  const std::uint32_t storedCrc = ReadCRC();
  if (!bsp::bootfsIsAuxMounted()) {
    rtos::logMsg("Error: No disk drive for status\n");
    failed_ = true;
    return -1;
  }
  bool load = false;
  bool failed = false;
  const int fd = OpenStatusFile(versionPath_, O_RDONLY);
  if (fd < 0) {
    rtos::logMsg("Can't find header file \"%s\" ... create a new one\n", versionPath_.c_str());
    failed = !CreateStatusDirectory(version) || !WriteCRC(crc);
  } else {
    char stored[kVersionBytes + 1] = {};
    const ssize_t n = ::read(fd, stored, kVersionBytes);
    const int error = errno;
    ::close(fd);
    if (n <= 0) {
      Fatal(23, versionPath_, n == 0 ? EIO : error, false);
      failed = true;
    } else if (std::strcmp(stored, reinterpret_cast<const char*>(version)) == 0 && storedCrc == crc) {
      load = true;
    } else {
      const char* reason = std::strcmp(stored, kClearRequest) == 0 ? "persistent status clear was requested"
                           : storedCrc != crc                      ? "the configuration changed"
                                                                   : "the application changed";
      logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 21, {reason});
      failed = !CreateStatusDirectory(version) || !WriteCRC(crc);
    }
  }
  Status::PhysicalStatusStruct** table = status_->GetTable();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (table[slot] == nullptr)
      table[slot] = static_cast<Status::PhysicalStatusStruct*>(std::malloc(kLevelBytes));
    if (table[slot] == nullptr) {
      bsp::kx7000DiagDisplayPost(83);
      bsp::kx7000AbdicateControl();
      logEvent(Severity::FATAL, Component::ROUTER, Effects::OPERATIONS, 83);
      ROUTING_ASSERT(table[slot] != nullptr);
      return -1;
    }
    std::memset(table[slot], 0, kLevelBytes);
  }
  if (load)
    failed = !CompleteReplacement();
  for (int slot = 0; slot < kSlots && !failed; ++slot)
    failed = load ? !LoadStatusFromFile(slot) : !SaveStatusToFile(slot);
  loaded_ = load && !failed;
  if (failed) {
    // Nothing is kept of a load that failed part of the way.
    for (int slot = 0; slot < kSlots; ++slot) std::memset(table[slot], 0, kLevelBytes);
  }
  stamp_ = 0;
  if (!failed) {
    if (load) {
      stamp_ = ReadStamp();
      if (PlaceJournal())
        CompleteJournal();
    } else if (PlaceJournal()) {
      SetStamp(0);
    }
    failed = failed_;
    // A table from a later generation than the frame remembers (a new frame file) keeps its
    // order: the frame's next generation comes after it.
    bsp::kx7000FrameGenerationAtLeast(stamp_ / 2);
  }
  nextSlot_ = 0;
  dirty_ = false;
  // A table that could not be loaded is not the stored one: saving it would overwrite the
  // files that are still good, so nothing is saved after a failed start.
  failed_ = failed;
  return failed ? -1 : 0;
}

bool PersistentStatus::CreateStatusDirectory(const std::uint8_t* version) {
  ReleaseAll();  // every file is made anew
  const auto host = rtos::Disks::resolve(statusDirectory_);
  std::error_code error;
  if (!host || (!std::filesystem::is_directory(*host, error) && !std::filesystem::create_directory(*host, error))) {
    Fatal(24, statusDirectory_, error ? error.value() : ENOENT);
    return false;
  }
  for (std::filesystem::directory_iterator it(*host, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
    if (removeError) {
      rtos::logMsg("Can't remove old status file, error 0x%X: %s\n", static_cast<unsigned>(removeError.value()),
                   removeError.message().c_str());
    }
  }
  if (error) {
    rtos::logMsg("Can't close directory \"%s\", error 0x%X: %s\n", statusDirectory_.c_str(),
                 static_cast<unsigned>(error.value()), error.message().c_str());
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    fileList_[slot].host.clear();
    const int fd = CreateContiguousFile(fileList_[slot].name, kLevelBytes, &fileList_[slot].host);
    if (fd < 0) {
      Fatal(23, fileList_[slot].name, errno);
      return false;
    }
    fileList_[slot].fd = fd;  // held for the write-through
  }
  const int fd = CreateContiguousFile(versionPath_, kVersionBytes);
  const bool written = fd >= 0 && WriteWhole(fd, version, kVersionBytes);
  const int error2 = errno;
  if (fd >= 0)
    ::close(fd);
  if (!written) {
    Fatal(23, versionPath_, error2);
    return false;
  }
  return true;
}

int PersistentStatus::CreateContiguousFile(const std::string& name, std::size_t size, std::string* host) {
  errno = 0;
  return RecordFile::CreateContiguous(name, size, host);
}

bool PersistentStatus::SaveStatusToFile(int slot) {
  return WriteTemporary(slot) && RenameTemporary(slot);
}

bool PersistentStatus::WriteTemporary(int slot) {
  FileRecord& file = fileList_[slot];
  const std::string& name = file.name;
  const std::string temporary = name + "~";
  if (file.temporaryFd >= 0)
    ::close(file.temporaryFd);
  // The temporary, once renamed over the file, is the file: it stays open for the write-through.
  // It is made beside the file's host path when that is known, without walking the folder for
  // a name that is not there yet (the rename still finds the file by its name).
  int fd = -1;
  if (!file.host.empty()) {
    const std::string host = file.host + "~";
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd >= 0 && ::posix_fallocate(fd, 0, static_cast<off_t>(kLevelBytes)) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0)
    fd = CreateContiguousFile(temporary, kLevelBytes);
  file.temporaryFd = fd;
  const bool saved = fd >= 0 && WriteWhole(fd, SlotBytes(slot), kLevelBytes);
  if (!saved) {
    const int error = errno;
    if (fd >= 0)
      ::close(fd);
    file.temporaryFd = -1;
    RecordFile::Remove(temporary);
    Fatal(23, name, error);
  }
  return saved;
}

bool PersistentStatus::RenameTemporary(int slot, bool keepOnFailure) {
  const std::string& name = fileList_[slot].name;
  const std::string temporary = name + "~";
  FileRecord& file = fileList_[slot];
  if (RecordFile::Rename(temporary, name, &file.host)) {
    // What was held open is no longer at the name; the temporary now is, when it is held.
    Release(file);
    file.fd = file.temporaryFd;
    file.temporaryFd = -1;
    return true;
  }
  const int error = errno;
  if (file.temporaryFd >= 0)
    ::close(file.temporaryFd);
  file.temporaryFd = -1;
  if (!keepOnFailure)
    RecordFile::Remove(temporary);
  Fatal(23, name, error);
  return false;
}

void PersistentStatus::ReplaceAll(std::uint32_t stamp) {
  if (failed_)
    return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!WriteTemporary(slot)) {
      for (FileRecord& file : fileList_) {
        if (file.temporaryFd >= 0)
          ::close(file.temporaryFd);
        file.temporaryFd = -1;
      }
      return;  // the level files are all as they were
    }
  }
  // From here the table is finished at the next start should this stop: the marker holds the
  // new table's stamp.
  std::uint8_t bytes[4];
  RecordFile::PutWord(bytes, stamp);
  if (!WriteSmallFile(replacingFile_, replacingPath_, bytes, sizeof bytes)) {
    RecordFile::Remove(replacingPath_);
    return;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!RenameTemporary(slot, true))
      return;
  }
  if (!WriteStamp(stamp))
    return;
  stamp_ = stamp;
  RecordFile::Remove(replacingPath_);
  Release(replacingFile_);
}

bool PersistentStatus::CompleteReplacement() {
  const int fd = OpenStatusFile(replacingPath_, O_RDONLY);
  if (fd < 0)
    return true;  // no table was being replaced
  std::uint8_t bytes[4] = {};
  const bool whole = ::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
  ::close(fd);
  if (!whole) {
    // Its own write was cut: no level file was replaced after it.
    Release(replacingFile_);
    RecordFile::Remove(replacingPath_);
    return true;
  }
  int renamed = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const int probe = OpenStatusFile(fileList_[slot].name + "~", O_RDONLY);
    if (probe < 0)
      continue;  // renamed before the stop
    ::close(probe);
    if (!RenameTemporary(slot, true))
      return false;
    ++renamed;
  }
  if (!WriteStamp(RecordFile::Word(bytes)))
    return false;
  char reason[400];
  std::snprintf(reason, sizeof reason, "%s: a table taken whole was cut short after %d of its level files (completed)",
                replacingPath_.c_str(), kSlots - renamed);
  logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 21, {reason});
  RecordFile::Remove(replacingPath_);
  Release(replacingFile_);
  return true;
}

bool PersistentStatus::LoadStatusFromFile(int slot) {
  Release(fileList_[slot]);
  fileList_[slot].host.clear();
  const std::string& name = fileList_[slot].name;
  const int fd = OpenStatusFile(name, O_RDWR, &fileList_[slot].host);
  fileList_[slot].fd = fd;  // held for the write-through
  const bool loaded = fd >= 0 && ReadWhole(fd, SlotBytes(slot), kLevelBytes);
  const int error = errno;
  if (!loaded) {
    Release(fileList_[slot]);
    std::memset(SlotBytes(slot), 0, kLevelBytes);
    Fatal(23, name, error, false);
  }
  return loaded;
}

int PersistentStatus::ClearUnsoundRecords(const RecordCheck& sound) {
  if (!loaded_ || failed_)
    return 0;
  loaded_ = false;
  static constexpr Status::PhysicalStatusStruct kEmpty{};
  // Most slots of a board hold no record at all: such a slot is passed over with one compare
  // instead of 8,192 checks. An empty record is always kept (clearing it changes nothing).
  static const std::uint8_t kEmptySlot[kLevelBytes] = {};
  int cleared = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    Status::PhysicalStatusStruct* entries = status_->GetTable()[slot];
    if (entries == nullptr || std::memcmp(entries, kEmptySlot, kLevelBytes) == 0)
      continue;
    int here = 0;
    for (std::uint32_t output = 0; output < kEntries; ++output) {
      if (std::memcmp(&entries[output], &kEmpty, sizeof kEmpty) != 0 && !sound(slot, output, entries[output])) {
        entries[output] = kEmpty;
        ++here;
      }
    }
    if (here == 0)
      continue;
    char reason[400];
    std::snprintf(reason, sizeof reason, "%s held %d record%s the configuration cannot have (cleared)",
                  fileList_[slot].name.c_str(), here, here == 1 ? "" : "s");
    logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 21, {reason});
    cleared += here;
    if (!SaveStatusToFile(slot))
      break;
  }
  return cleared;
}

std::uint32_t PersistentStatus::ReadCRC() {
  const int fd = OpenStatusFile(crcPath_, O_RDONLY);
  if (fd < 0)
    return 0;  // no CRC file yet
  std::uint8_t bytes[4] = {};
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  const int error = errno;
  ::close(fd);
  if (n != static_cast<ssize_t>(sizeof bytes)) {
    const int reported = n < 0 ? error : EIO;
    logEvent(Severity::WARN, Component::ROUTER, Effects::OPERATIONS, 23,
             {crcPath_.c_str(), reported, std::strerror(reported)});
  }
  return RecordFile::Word(bytes);
}

bool PersistentStatus::WriteCRC(std::uint32_t crc) {
  std::uint8_t bytes[4];
  RecordFile::PutWord(bytes, crc);
  int fd = OpenStatusFile(crcPath_, O_RDWR | O_CREAT | O_TRUNC);
  const bool written = fd >= 0 && WriteWhole(fd, bytes, sizeof bytes);
  const int error = errno;
  if (fd >= 0)
    ::close(fd);
  if (!written)
    Fatal(23, crcPath_, error);
  return written;
}

void PersistentStatus::Sync() {
  // The level's file is written from the table under its entries lock: no task changes an entry
  // meanwhile, nor writes one through to the file this replaces.
  rtos::LockGuard entries(Status::EntriesLock());
  const int levels = RouterControlBase::NumberOfLevels();
  if (failed_ || (!dirty_ && nextSlot_ == 0))
    return;
  dirty_ = false;
  if (levels <= 0) {
    nextSlot_ = 0;
    return;
  }
  SaveStatusToFile(nextSlot_);
  nextSlot_ = nextSlot_ + 1 >= levels ? 0 : nextSlot_ + 1;
}

void PersistentStatus::SaveEntries(const Entry* entries, int count) {
  WriteEntries(entries, count);
}

// SaveEntries' writes, inline in SaveAnswered too: each answered change makes them twice.
[[gnu::always_inline]] inline void PersistentStatus::WriteEntries(const Entry* entries, int count) {
  int heldSlot = -1;  // the level file looked at last: the records of one slot follow each other
  int fd = -1;
  for (int i = 0; i < count && !failed_; ++i) {
    const Entry& e = entries[i];
    if (!Holds(e))
      continue;
    FileRecord& file = fileList_[e.slot];
    if (e.slot != heldSlot) {
      heldSlot = e.slot;
      fd = Held(file);
    }
    if (fd < 0) {
      Fatal(23, file.name, errno);
      break;
    }
    const ssize_t n = WriteAt(fd, RecordBytes(e), kEntryBytes, static_cast<off_t>(e.output * kEntryBytes));
    if (n != static_cast<ssize_t>(kEntryBytes)) {
      Fatal(23, file.name, n < 0 ? errno : ENOSPC);
      Release(file);
      break;
    }
  }
}

// Every answered take writes through, so the level files, the stamp and the journal are held
// open from their making or loading on: a take writes its records with one write each, with
// no path, name or open of its own (one look at the held file says it is still at its name).
// A whole save of a level file renames a temporary over it, and the temporary's descriptor is
// then held. A file opened anew (none held, or its write
// failed) is opened by the host path found when it was last made, loaded or written through,
// instead of walking the board's disk folders again, ignoring case, which cost more than the
// rest of the take; a failed open finds it anew.
int PersistentStatus::HeldAnew(FileRecord& file, bool create) {
  Release(file);
  file.fd = OpenForWriteThrough(file, create);
  return file.fd;
}

void PersistentStatus::Release(FileRecord& file) {
  if (file.fd >= 0)
    ::close(file.fd);
  file.fd = -1;
}

void PersistentStatus::ReleaseAll() {
  for (FileRecord& file : fileList_) {
    Release(file);
    if (file.temporaryFd >= 0)
      ::close(file.temporaryFd);
    file.temporaryFd = -1;
  }
  Release(stampFile_);
  Release(journalFile_);
  Release(replacingFile_);
}

int PersistentStatus::OpenForWriteThrough(FileRecord& file, bool create) {
  const int flags = create ? O_RDWR | O_CREAT : O_RDWR;
  if (!file.host.empty()) {
    const int fd = OpenPlainHost(file.host, file.name, flags);
    if (fd >= 0)
      return fd;
    file.host.clear();
  }
  return OpenStatusFile(file.name, flags, &file.host);
}

std::uint32_t PersistentStatus::ReadStamp() {
  const int fd = OpenStatusFile(stampPath_, O_RDONLY);
  if (fd < 0)
    return 0;  // a table saved before stamps were kept
  std::uint8_t bytes[4] = {};
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof bytes) ? RecordFile::Word(bytes) : 0;
}

void PersistentStatus::SetStamp(std::uint32_t stamp) {
  if (failed_ || (stamp == stamp_ && stamp != 0))
    return;
  if (WriteStamp(stamp))
    stamp_ = stamp;
}

bool PersistentStatus::WriteStamp(std::uint32_t stamp) {
  if (failed_)
    return false;
  std::uint8_t bytes[4];
  RecordFile::PutWord(bytes, stamp);
  return WriteSmallFile(stampFile_, stampPath_, bytes, sizeof bytes);
}

inline bool PersistentStatus::WriteSmallFile(FileRecord& file, const std::string& path, const std::uint8_t* bytes,
                                             std::size_t size) {
  const int fd = Held(file, true);
  const bool written = fd >= 0 && WriteWhole(fd, bytes, size);
  if (!written) {
    Fatal(23, path, errno);
    Release(file);
  }
  return written;
}

bool PersistentStatus::PlaceJournal() {
  const int fd = Held(journalFile_, true);
  // Reserved whole at once (zero bytes: an empty journal), a change's write never grows it.
  const int error = fd < 0 ? errno : ::posix_fallocate(fd, 0, static_cast<off_t>(JournalBytes(kJournalEntries)));
  if (error == 0)
    return true;
  Fatal(23, journalPath_, error);
  Release(journalFile_);
  return false;
}

std::uint32_t PersistentStatus::ActiveGeneration(bool* active) {
  // The generation is read on either side of one look at the board's role: a generation opens
  // as a board becomes active and only one board is active in it, so when both reads agree and
  // the board was active between them, it held the frame in that generation. (The generation
  // is a plain read; the role is a read of the board's control port.)
  const std::uint32_t generation = bsp::kx7000FrameGeneration();
  const bool isActive = bsp::kx7000IsActiveBoard();
  if (active != nullptr)
    *active = isActive;
  if (!isActive)
    return 0;
  return bsp::kx7000FrameGeneration() == generation ? generation : 0;
}

void PersistentStatus::SaveAnswered(const Entry* entries, int count, std::uint32_t generation) {
  const bool journaled = count > 1 && WriteJournal(entries, count, generation);
  WriteEntries(entries, count);
  StampAnsweredRequest(generation);
  if (journaled && !failed_)
    EmptyJournal();
}

inline bool PersistentStatus::WriteJournal(const Entry* entries, int count, std::uint32_t generation) {
  if (failed_)
    return false;
  std::uint8_t* const bytes = journal_;
  std::size_t at = kJournalHead;
  int kept = 0;
  for (int i = 0; i < count && kept < kJournalEntries; ++i) {
    const Entry& e = entries[i];
    if (!Holds(e))
      continue;  // passed over by the write-through too
    RecordFile::PutWord(bytes + at, static_cast<std::uint32_t>(e.slot) << 16 | e.output);
    std::memcpy(bytes + at + 4, RecordBytes(e), kEntryBytes);
    at += kJournalEntryBytes;
    ++kept;
  }
  if (kept < 2)
    return false;  // one record is one write: nothing to complete after a kill
  RecordFile::PutWord(bytes, static_cast<std::uint32_t>(kept));
  RecordFile::PutWord(bytes + 4, generation);
  RecordFile::PutWord(bytes + at, JournalCrc(bytes, at));
  at += 4;
  return WriteSmallFile(journalFile_, journalPath_, bytes, at);
}

inline void PersistentStatus::EmptyJournal() {
  static constexpr std::uint8_t kNone[4] = {};
  WriteSmallFile(journalFile_, journalPath_, kNone, sizeof kNone);
}

void PersistentStatus::CompleteJournal() {
  // Placed already (made empty when no change was ever journaled here).
  const int fd = journalFile_.fd;
  std::uint8_t bytes[JournalBytes(kJournalEntries)] = {};
  ssize_t n = 0;
  do {
    n = ::pread(fd, bytes, sizeof bytes, 0);
  } while (n < 0 && errno == EINTR);
  const int error = errno;
  if (n < 0) {
    Fatal(23, journalPath_, error, false);
    return;
  }
  const std::size_t size = static_cast<std::size_t>(n);
  const std::uint32_t count = size >= 4 ? RecordFile::Word(bytes) : 0;
  if (count == 0)
    return;  // the last journaled change was completed
  const std::size_t crcAt = count >= 2 && count <= static_cast<std::uint32_t>(kJournalEntries)
                                ? JournalBytes(static_cast<int>(count)) - 4
                                : sizeof bytes;  // a count no journal has
  const bool whole = size >= crcAt + 4 && RecordFile::Word(bytes + crcAt) == JournalCrc(bytes, crcAt);
  Entry entries[kJournalEntries];
  int kept = 0;
  for (std::uint32_t i = 0; whole && i < count; ++i) {
    const std::uint8_t* at = bytes + kJournalHead + i * kJournalEntryBytes;
    const std::uint32_t where = RecordFile::Word(at);
    const Entry e{static_cast<int>(where >> 16), where & 0xFFFFu};
    if (!Holds(e))
      continue;  // not a record this table can hold
    std::memcpy(RecordBytes(e), at + 4, kEntryBytes);
    entries[kept++] = e;
  }
  char reason[400];
  if (!whole) {
    // Its own write was cut: no record of the change reached a level file after it.
    std::snprintf(reason, sizeof reason, "%s held a change whose own write was cut (passed over)",
                  journalPath_.c_str());
  } else {
    std::snprintf(reason, sizeof reason, "%s held an answered change of %d records cut short on its level files (completed)",
                  journalPath_.c_str(), kept);
    SaveEntries(entries, kept);
    StampAnsweredRequest(RecordFile::Word(bytes + 4));
  }
  logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 21, {reason});
  if (!failed_)
    EmptyJournal();
}

void PersistentStatus::SyncAll() {
  // Under the entries lock, as a period's save: a task still writing a record through (the
  // partner's copy a standby takes while it stops) neither writes it to a level file this
  // replaces, nor by a descriptor let go meanwhile (another file's, once its number is given
  // again), nor changes the entry between its save and its write-through.
  // A watchdog's reset stops the board from an interrupt routine on the clock's own thread:
  // there no wait may be made, and a task holding the lock gets no tick to let it go while the
  // routine runs. There the lock is taken only when it is free; held, the board in reset saves
  // the table as it stands without it, its last act.
  std::unique_lock entries(Status::EntriesLock(), std::defer_lock);
  if (rtos::intContext())
    (void)entries.try_lock();
  else
    entries.lock();
  for (int slot = 0; slot < kSlots && !failed_; ++slot) SaveStatusToFile(slot);
}

int PersistentStatus::ClearPersistence() {
  return WriteClearRequest(versionPath_);
}

int PersistentStatus::ClearPersistenceOnDisk() {
  return WriteClearRequest(Directory() + "Version");
}

void PersistentStatus::Show() const {
  rtos::shellPrintf("-- PersistentStatus ----------------------\n");
  rtos::shellPrintf("%ld bytes used for status tables\n", static_cast<long>(kSlots * kLevelBytes + 96));
  char stored[kVersionBytes + 1] = {};
  const int fd = OpenStatusFile(versionPath_, O_RDONLY);
  if (fd < 0) {
    rtos::shellPrintf("Can't find header file \"%s\"\n", versionPath_.c_str());
  } else {
    if (::read(fd, stored, kVersionBytes) <= 0) {
      stored[0] = '\0';
      rtos::shellPrintf("Error: Can't read header from \"%s\"\n", versionPath_.c_str());
    }
    ::close(fd);
  }
  rtos::shellPrintf("Version String:\n%s\n", stored);
  const char* mount = bsp::bootfsAuxMountName();
  rtos::shellPrintf("Using device %s for status persistence\n", mount != nullptr ? mount : "");
}

int clearPersistence() {
  PersistentStatus* persistent = PersistentStatus::Current();
  return persistent != nullptr ? persistent->ClearPersistence() : PersistentStatus::ClearPersistenceOnDisk();
}

void persistentStatusCommandsAdd() {
  rtos::Shell::instance().addFunction(
      "clearPersistence", "clearPersistence: the status table starts empty at the next start", &clearPersistence);
}

}  // namespace rc
