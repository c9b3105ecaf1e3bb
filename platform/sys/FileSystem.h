#pragma once

#include <filesystem>

namespace platform::sys {

// The folder operations that the folder swap performs, in one place so that a
// test can make any of them fail. Failures throw std::filesystem::filesystem_error.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual void removeAll(const std::filesystem::path& path);

  // The file system in use: the real one unless a FileSystemScope says otherwise.
  static FileSystem& current();
};

// Puts another file system in use for the scope's lifetime (tests only; not
// for use while other threads swap folders).
class FileSystemScope {
 public:
  explicit FileSystemScope(FileSystem& fileSystem);
  ~FileSystemScope();
  FileSystemScope(const FileSystemScope&) = delete;
  FileSystemScope& operator=(const FileSystemScope&) = delete;

 private:
  FileSystem* previous_;
};

}  // namespace platform::sys
