#pragma once
// Which composite file a configuration component reads: a component made inside a set-file
// component (its outer object) reads that component's named set and takes no set lock;
// any other reads the active set's COMPLETE.CFG, which its first user opens under the set
// lock and its last user closes, letting the lock go. Used on the server's loop only.

#include <kj/async.h>

#include <functional>
#include <memory>
#include <string>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "suite/lib/common/CUnknown.h"

namespace suite::setup {

// One use of a composite file, given back when it is destroyed.
class FileUse {
 public:
  FileUse() = default;
  FileUse(std::shared_ptr<crvtabs::CompositeFile> file, std::function<void()> release)
      : file_(std::move(file)), release_(std::move(release)) {}
  FileUse(FileUse&& other) noexcept { *this = std::move(other); }
  FileUse& operator=(FileUse&& other) noexcept;
  FileUse(const FileUse&) = delete;
  FileUse& operator=(const FileUse&) = delete;
  ~FileUse() { reset(); }

  void reset();
  crvtabs::CompositeFile* get() const { return file_.get(); }
  explicit operator bool() const { return file_ != nullptr; }

 private:
  std::shared_ptr<crvtabs::CompositeFile> file_;
  std::function<void()> release_;
};

struct GotFile {
  std::string failure;  // empty: `use` holds the file
  FileUse use;
};

// The file a component whose controlling object is `outer` (null: none) must read. The
// active set's opening failure ("Could not open ... in CompositeFile::CompositeFile().",
// or the set lock's text) leaves no user and no lock.
kj::Promise<GotFile> GetCompositeFile(common::CUnknown* outer);

// Users of the active set's file (0: closed, and the set lock not held for it).
int ActiveFileUsers();

}  // namespace suite::setup
