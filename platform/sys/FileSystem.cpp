#include "platform/sys/FileSystem.h"

#include <utility>

namespace platform::sys {
namespace {
FileSystem g_real;
FileSystem* g_current = &g_real;
}  // namespace

void FileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::rename(from, to);
}

void FileSystem::removeAll(const std::filesystem::path& path) {
  std::filesystem::remove_all(path);
}

FileSystem& FileSystem::current() {
  return *g_current;
}

FileSystemScope::FileSystemScope(FileSystem& fileSystem) : previous_(std::exchange(g_current, &fileSystem)) {}

FileSystemScope::~FileSystemScope() {
  g_current = previous_;
}

}  // namespace platform::sys
