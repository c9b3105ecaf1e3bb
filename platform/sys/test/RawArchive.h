#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::sys::testing {

struct RawEntry {
  std::string name;
  std::string data;
  bool link = false;
};

// Writes an archive entry by entry, whatever the names say (hostile ones too).
inline void writeArchive(const std::filesystem::path& file, const std::vector<RawEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const auto& e : entries) {
    zip_source_t* source = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    zip_int64_t index = zip_file_add(za, e.name.c_str(), source, 0);
    ASSERT_GE(index, 0) << e.name;
    mode_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(mode) << 16);
  }
  ASSERT_EQ(zip_close(za), 0);
}

}  // namespace platform::sys::testing
