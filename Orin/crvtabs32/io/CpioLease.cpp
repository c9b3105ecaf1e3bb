#include "Orin/crvtabs32/io/CpioLease.h"

#include <mutex>
#include <string>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"

namespace suite::crvtabs {
namespace {

struct Shared {
  std::mutex mutex;
  std::unique_ptr<CompositeFile> file;  // guarded by mutex
  long count = 0;                       // guarded by mutex
};

Shared& shared() {
  static Shared state;
  return state;
}

}  // namespace

CpioLease::CpioLease(bool refused) : counted_(!refused) {
  if (counted_) {
    Take();
  }
}

CpioLease::CpioLease(const CpioLease& other) : counted_(other.counted_) {
  if (counted_) {
    Take();
  }
}

CpioLease& CpioLease::operator=(const CpioLease& other) {
  if (this != &other) {
    if (other.counted_) {
      Take();  // count the new lease before letting this one go, so the file stays open
    }
    if (counted_) {
      Let();
    }
    counted_ = other.counted_;
  }
  return *this;
}

CpioLease::~CpioLease() {
  if (counted_) {
    Let();
  }
}

CompositeFile* CpioLease::File() const {
  if (!counted_) {
    return nullptr;
  }
  std::lock_guard lock(shared().mutex);
  return shared().file.get();
}

void CpioLease::Take() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  if (state.count++ == 0) {
    try {
      state.file = std::make_unique<CompositeFile>("CPIO.CFG");
    } catch (const Error& e) {
      if (std::string(e.what()).find("Could not open") == std::string::npos) {
        --state.count;
        throw;
      }
    }
  }
}

void CpioLease::Let() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  if (--state.count == 0) {
    state.file.reset();
  }
}

}  // namespace suite::crvtabs
