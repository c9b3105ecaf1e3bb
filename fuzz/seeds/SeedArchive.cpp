#include "fuzz/seeds/SeedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace fuzz::seeds {
namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The time stamp of every entry: 1980-01-01 00:00, the first the format can say.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Every entry is a plain file readable by all, whoever packs it.
constexpr zip_uint32_t kEntryMode = S_IFREG | 0644;

std::string zipText(zip_t* za) {
  return zip_error_strerror(zip_get_error(za));
}

std::string openError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::vector<std::uint8_t> readEntry(zip_t* za, zip_uint64_t index, const std::string& name, const fs::path& archive) {
  std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(za, index, 0));
  if (!file)
    throw SeedArchiveError(archive.string() + ": cannot read " + name + ": " + zipText(za));
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
    if (got < 0)
      throw SeedArchiveError(archive.string() + ": cannot read " + name + ": " +
                             zip_error_strerror(zip_file_get_error(file.get())));
    if (got == 0)
      break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void sortByName(std::vector<Seed>& seeds) {
  std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name < b.name; });
}

}  // namespace

bool isSeedName(const std::string& name) {
  if (name.empty() || name.front() == '.')
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::vector<Seed> readArchive(const fs::path& archive) {
  int code = 0;
  Archive za(zip_open(archive.c_str(), ZIP_RDONLY, &code));
  if (!za)
    throw SeedArchiveError(archive.string() + ": " + openError(code));
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  std::vector<Seed> seeds;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(za.get(), index, ZIP_FL_ENC_RAW);
    const std::string name = raw ? raw : "";
    if (!isSeedName(name))
      throw SeedArchiveError(archive.string() + ": entry \"" + name + "\" is not a plain seed name");
    seeds.push_back({name, readEntry(za.get(), index, name, archive)});
  }
  sortByName(seeds);
  const auto twice =
      std::adjacent_find(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name == b.name; });
  if (twice != seeds.end())
    throw SeedArchiveError(archive.string() + ": entry " + twice->name + " twice");
  return seeds;
}

std::vector<Seed> readFolder(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error)
    throw SeedArchiveError(folder.string() + ": " + error.message());
  std::vector<Seed> seeds;
  for (const auto& entry : entries) {
    if (entry.symlink_status().type() != fs::file_type::regular)
      continue;
    const std::string name = entry.path().filename().string();
    if (!isSeedName(name))
      throw SeedArchiveError(entry.path().string() + ": not a plain seed name (letters, digits, . _ -)");
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in)
      throw SeedArchiveError(entry.path().string() + ": cannot be read");
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
      throw SeedArchiveError(entry.path().string() + ": cannot be read");
    seeds.push_back({name, std::move(bytes)});
  }
  sortByName(seeds);
  return seeds;
}

void writeArchive(const fs::path& archive, std::vector<Seed> seeds) {
  sortByName(seeds);
  for (const auto& seed : seeds)
    if (!isSeedName(seed.name))
      throw SeedArchiveError("\"" + seed.name + "\" is not a plain seed name");
  for (std::size_t i = 1; i < seeds.size(); ++i)
    if (seeds[i].name == seeds[i - 1].name && seeds[i].bytes != seeds[i - 1].bytes)
      throw SeedArchiveError("two seeds named " + seeds[i].name + " differ");
  seeds.erase(std::unique(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name == b.name; }),
              seeds.end());
  if (seeds.empty())
    throw SeedArchiveError(archive.string() + ": no seeds to keep");
  // libzip writes a file of its own beside the archive and renames it over the archive at the
  // close: a failure before then leaves the archive as it was.
  int code = 0;
  Archive za(zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!za)
    throw SeedArchiveError(archive.string() + ": " + openError(code));
  for (const auto& seed : seeds) {
    zip_source_t* source = zip_source_buffer(za.get(), seed.bytes.data(), seed.bytes.size(), 0);
    if (!source)
      throw SeedArchiveError(archive.string() + ": " + zipText(za.get()));
    const zip_int64_t index = zip_file_add(za.get(), seed.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      throw SeedArchiveError(archive.string() + ": cannot add " + seed.name + ": " + zipText(za.get()));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_file_set_dostime(za.get(), at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(za.get(), at, 0, ZIP_OPSYS_UNIX, kEntryMode << 16) != 0 ||
        zip_set_file_compression(za.get(), at, ZIP_CM_DEFLATE, 9) != 0)
      throw SeedArchiveError(archive.string() + ": " + seed.name + ": " + zipText(za.get()));
  }
  if (zip_close(za.get()) != 0)
    throw SeedArchiveError(archive.string() + ": cannot write: " + zipText(za.get()));
  za.release();  // zip_close freed it
}

void unpackArchive(const fs::path& archive, const fs::path& folder) {
  const auto seeds = readArchive(archive);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw SeedArchiveError(folder.string() + ": " + error.message());
  if (!fs::is_empty(folder, error) || error)
    throw SeedArchiveError(folder.string() + ": " + (error ? error.message() : "not empty"));
  for (const auto& seed : seeds) {
    const fs::path path = folder / seed.name;
    // A name of the archive is a plain name (readArchive): the file is made anew inside the folder.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
      throw SeedArchiveError(path.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < seed.bytes.size()) {
      const ssize_t wrote = ::write(fd, seed.bytes.data() + done, seed.bytes.size() - done);
      if (wrote < 0 && errno == EINTR)
        continue;
      if (wrote <= 0) {
        const int saved = errno;
        ::close(fd);
        throw SeedArchiveError(path.string() + ": " + std::strerror(saved));
      }
      done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0)
      throw SeedArchiveError(path.string() + ": " + std::strerror(errno));
  }
}

}  // namespace fuzz::seeds
