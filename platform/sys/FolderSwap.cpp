#include "platform/sys/FolderSwap.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/sys/FileSystem.h"

namespace platform::sys {

std::filesystem::path makeFolderBeside(const std::filesystem::path& target, const std::string& tag) {
  auto parent = target.parent_path();
  if (parent.empty())
    parent = ".";
  std::string pattern = (parent / ("." + target.filename().string() + tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a folder beside", target,
                                            std::error_code(errno, std::generic_category()));
  }
  return pattern;
}

FolderSwap::FolderSwap(std::filesystem::path target)
    : target_(std::move(target)), staging_(makeFolderBeside(target_, ".new")) {}

FolderSwap::~FolderSwap() {
  if (committed_)
    return;
  std::error_code ec;
  std::filesystem::remove_all(staging_, ec);
}

void FolderSwap::commit() {
  FileSystem& fs = FileSystem::current();
  std::filesystem::path aside;
  if (std::filesystem::exists(std::filesystem::symlink_status(target_))) {
    try {
      aside = makeFolderBeside(target_, ".old");
      fs.rename(target_, aside);  // replaces the empty folder just made
    } catch (const std::exception& e) {
      std::error_code ec;
      if (!aside.empty())
        std::filesystem::remove(aside, ec);
      throw Error(Step::MoveAside, {}, false, e.what());
    }
  }
  try {
    fs.rename(staging_, target_);
  } catch (const std::exception& e) {
    bool restored = false;
    if (!aside.empty()) {
      try {
        fs.rename(aside, target_);
        restored = true;
      } catch (const std::exception&) {
      }
    }
    throw Error(Step::MoveIn, restored ? std::filesystem::path() : aside, restored, e.what());
  }
  committed_ = true;
  if (aside.empty())
    return;
  try {
    fs.removeAll(aside);
  } catch (const std::exception& e) {
    throw Error(Step::RemoveOld, aside, false, e.what());
  }
}

}  // namespace platform::sys
