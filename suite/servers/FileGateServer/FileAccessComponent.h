#pragma once
// The file gate's component: IFileAccess over the installation's fixed folders. Open files
// live in one process-wide table (so the sharing check spans every client) and are used by
// handle, only by the component that opened them; each component holds at most one search.
// Every name a client gives is checked, and every file is reached beneath the installation
// root (GatePath.h).

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/fileaccess.capnp.h"

namespace suite::filegate {

// One open file of the process-wide table.
struct FileAccessInfo {
  std::string name;  // normalised
  std::int32_t handle = -1;
  std::uint16_t mode = 0;
  std::uint16_t location = 0;
  std::int32_t iid = -1;
  int fhandle = -1;
  std::uint64_t connection = 0;  // of the client that opened it
};

// The mode bits of Open.
enum FileOpenMode : std::uint16_t {
  kRead = 0x0001,
  kWrite = 0x0002,
  kAppend = 0x0004,
  kTruncate = 0x0008,
  kCreate = 0x0010,
  kMustExist = 0x0020,
  kShareRead = 0x0040,
  kShareWrite = 0x0080,
  kExclusiveCreate = 0x0100,
};

// The gate's error numbers; a method answers 0x80040000 + the number.
enum FileAccessErrors : std::uint16_t {
  kFileExists = 513,
  kAlreadyOpen = 514,
  kOpenFailed = 516,
  kInvalidMode = 517,
  kNotFound = 518,
  kAccessDenied = 519,
  kNoHandles = 520,
  kReadFailed = 521,
  kWriteFailed = 522,
  kBadSeekMode = 523,
  kBadHandle = 524,
  kSeekFailed = 525,
  kBadSeekPosition = 526,
  kDiskFull = 527,
  kCloseFailed = 528,
  kSearchFailed = 529,
  kNoMoreFiles = 531,
  kNoMatch = 532,
};

// The most one Read returns.
inline constexpr std::int32_t kReadLimit = 4 * 1024 * 1024;
// The find record's size: five 32-bit numbers and a 260-byte name.
inline constexpr std::size_t kFileFindInfoSize = 280;

// A find record: attributes, creation, access and write times (seconds since 1970) and
// size, each saturating at the largest 32-bit value, and the name cut to 259 bytes.
std::string FileFindInfo(std::uint32_t attrib, std::int64_t created, std::int64_t accessed, std::int64_t written,
                         std::int64_t size, const std::string& name);

class FileAccessComponent final : public suite::common::CvComponent<suite::schema::IFileAccess> {
 public:
  FileAccessComponent();
  // Closes exactly this component's files and ends its search.
  ~FileAccessComponent() override;

  kj::Promise<void> open(OpenContext context) override;
  kj::Promise<void> read(ReadContext context) override;
  kj::Promise<void> write(WriteContext context) override;
  kj::Promise<void> seek(SeekContext context) override;
  kj::Promise<void> close(CloseContext context) override;
  kj::Promise<void> findFirst(FindFirstContext context) override;
  kj::Promise<void> findNext(FindNextContext context) override;
  kj::Promise<void> copy(CopyContext context) override;
  kj::Promise<void> delete_(DeleteContext context) override;

 private:
  FileAccessInfo& Lookup(std::int32_t handle);

  std::int32_t iid_;
  int openCount_ = 0;
  // The current search's records and the next one to hand out; nothing: no search.
  std::optional<std::vector<std::string>> search_;
  std::size_t next_ = 0;
};

}  // namespace suite::filegate
