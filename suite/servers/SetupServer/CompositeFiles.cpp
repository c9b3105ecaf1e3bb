// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/SetupServer/CompositeFiles.h"

#include "Orin/crvtabs32/io/Error.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/servers/SetupServer/SetConfigFileComponent.h"

namespace suite::setup {

FileUse& FileUse::operator=(FileUse&& other) noexcept {
  if (this != &other) {
    reset();
    file_ = std::move(other.file_);
    release_ = std::move(other.release_);
    other.release_ = nullptr;
  }
  return *this;
}

void FileUse::reset() {
  file_.reset();
  if (release_) {
    auto release = std::move(release_);
    release_ = nullptr;
    release();
  }
}

namespace {

struct ActiveFile {
  common::SharedUse use;
  std::shared_ptr<crvtabs::CompositeFile> file;
};

ActiveFile& active() {
  static ActiveFile a;
  return a;
}

}  // namespace

kj::Promise<GotFile> GetCompositeFile(common::CUnknown* outer) {
  if (auto* setFile = dynamic_cast<SetConfigFileComponent*>(outer)) {
    GotFile got;
    try {
      got.use = setFile->GetConfigFile();
    } catch (const std::exception& e) {
      got.failure = e.what();
    }
    return got;
  }
  auto open = [] { active().file = std::make_shared<crvtabs::CompositeFile>("COMPLETE.CFG"); };
  auto close = [] { active().file.reset(); };
  return active().use.AcquireUnderSetLock(open, close).then([](std::string failure) {
    GotFile got;
    got.failure = std::move(failure);
    if (got.failure.empty())
      got.use = FileUse(active().file, [] { active().use.Release(); });
    return got;
  });
}

int ActiveFileUsers() {
  return active().use.Users();
}

}  // namespace suite::setup
