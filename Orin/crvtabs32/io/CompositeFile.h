#pragma once
// One open composite list file (a compiled configuration set, "complete.cfg",
// "CPIO.CFG"), or a filtered view of one. The directory of lists is read once, at
// opening; list bodies are read on demand by seeking and reading.
//
// A file and everything loaded from it share one stream position: use them from one
// thread at a time, and seek to a list before reading it. A filtered view must not
// outlive its parent. Copies share the stream, which is closed with the last of them.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/LIST_INFO.h"

namespace suite::crvtabs {

// The file could not be opened (its text as ReportError's: "Could not open <path> in ...").
class CannotOpen : public Error {
 public:
  using Error::Error;
};

// A file that must be a compiled set does not start with the set's signature ("<path> is not
// a valid configuration set.").
class NotACompiledSet : public Error {
 public:
  using Error::Error;
};

class CompositeFile {
 public:
  enum class Access { ReadOnly, ReadWrite };

  // Opens "COMPLETE.CFG" in the folder `active` under the installation root.
  CompositeFile();
  // A name holding a separator or a colon is a path and has the file header when the
  // file starts with its signature (a board's CONFIG.DAT has none);
  // a bare name is looked up (ignoring case) in the folder `active` under the
  // installation root and has the header only when it is COMPLETE.CFG or CPIO.CFG.
  // Throws "Could not open <path> in CompositeFile::CompositeFile()." when the file
  // cannot be opened, and refuses a file whose lists run past its end or that has
  // no end marker.
  explicit CompositeFile(std::string_view name, Access access = Access::ReadOnly);
  // The parent's lists whose (upper-case) name contains `substring`.
  CompositeFile(CompositeFile& parent, std::string_view substring);

  // Opens the file at `path` (a bare name is taken in the working folder) read-only as a
  // compiled set, which must start with its header: throws CannotOpen when the file cannot
  // be opened, NotACompiledSet when it holds a header's length that is not the signature,
  // and otherwise fails as the constructor does (a file shorter than a header fails a check).
  static CompositeFile OpenCompiledSet(const std::filesystem::path& path);

  // Positions the stream at the named list's body (whole name, any case) and returns
  // its length, or -1 when there is no such list (the position is unchanged).
  long FindList(std::string_view name);
  bool HasList(std::string_view name) const;

  // Walk the directory in file order; nullptr at the end.
  const LIST_INFO* First();
  const LIST_INFO* Next();

  // Read or write at the current position; return the bytes (or whole items) moved,
  // -1 without a stream. A file opened read-only writes nothing.
  long Read(void* buffer, long count);
  long Read(void* buffer, unsigned size, unsigned count);
  long Write(const void* buffer, long count);
  long Write(const void* buffer, unsigned size, unsigned count);

  // Return 0 on success.
  int Seek(const LIST_INFO& list) { return Seek(list, 0); }
  int Seek(const LIST_INFO& list, long offset);
  int Seek(long offset);

  std::FILE* GetFP();
  long& GetOffset();
  CompositeFile* GetRoot();
  const CompositeFile* GetRoot() const;

  long GetNumLists() const { return static_cast<long>(directory_.size()); }
  // True when opened by the bare name COMPLETE.CFG or CPIO.CFG (a view: its root's).
  bool IsCompleteCfg() const;
  // The CRC stored in the file header, or 0xFFFF without one (a view: its root's).
  std::uint16_t CompleteCfgCrc() const;
  // The offset of the end marker's header, just past the last list's body and pad byte.
  long EndMarkerOffset() const { return GetRoot()->endMarker_; }

  // After lists were written back, stores the CRC of the file's new contents in its
  // header, so the file stays a valid compiled set. Files without a header: nothing.
  void RefreshCrc();
  // The CRC of everything after the file header, read from the file as it stands.
  std::uint16_t ContentsCrc();

 private:
  enum class Header { AsFound, Required };
  CompositeFile(const std::filesystem::path& path, Header header);
  void ConstructIt(std::string_view name, Access access, Header header = Header::AsFound);
  void indexLists(long fileSize);

  std::shared_ptr<std::FILE> stream_;  // the root's; unset in a view
  long position_ = -1;
  CompositeFile* parent_ = nullptr;
  std::size_t cursor_ = 0;
  std::vector<LIST_INFO> directory_;
  bool complete_ = false;
  bool hasHeader_ = false;
  std::uint16_t headerCrc_ = 0xFFFF;
  long endMarker_ = 0;
};

}  // namespace suite::crvtabs
