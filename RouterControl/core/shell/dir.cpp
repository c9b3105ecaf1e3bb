#include "RouterControl/core/shell/dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace fs = std::filesystem;

namespace {

constexpr int kRow = 16;
constexpr int kChunk = 1024;
constexpr int kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrDirectory = 0x10, kAttrArchive = 0x20;

std::FILE* outputOf(std::FILE* out) {
  return out ? out : rtos::shellOutput();
}

// A 64-bit count as the board prints it: a leading blank, digits grouped in threes.
std::string print64Fine(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) {
      text += ',';
    }
    text += digits[i];
  }
  return " " + text;
}

void printRow(std::FILE* out, std::uintptr_t address, const std::uint8_t* bytes, int first, int last) {
  char hex[kRow][3];
  char text[kRow];
  for (int i = 0; i < kRow; ++i) {
    if (i < first || i >= last) {
      std::strcpy(hex[i], "  ");
      text[i] = ' ';
    } else {
      std::snprintf(hex[i], sizeof hex[i], "%02X", bytes[i - first]);
      text[i] = std::isprint(bytes[i - first]) ? static_cast<char>(bytes[i - first]) : '^';
    }
  }
  std::fprintf(out, "%08lX  %s %s %s %s|%s %s %s %s|%s %s %s %s|%s %s %s %s  %c%c%c%c|%c%c%c%c|%c%c%c%c|%c%c%c%c\n",
               static_cast<unsigned long>(address), hex[0], hex[1], hex[2], hex[3], hex[4], hex[5], hex[6], hex[7],
               hex[8], hex[9], hex[10], hex[11], hex[12], hex[13], hex[14], hex[15], text[0], text[1], text[2], text[3],
               text[4], text[5], text[6], text[7], text[8], text[9], text[10], text[11], text[12], text[13], text[14],
               text[15]);
}

int attributesOf(const fs::path& path, const struct stat& info) {
  int attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((info.st_mode & S_IWUSR) == 0) {
    attributes |= kAttrReadOnly;
  }
  if (path.filename().string().starts_with('.')) {
    attributes |= kAttrHidden;
  }
  return attributes;
}

bool namesDevice(const char* name) {
  for (int i = 0; const char* disk = bsp::bootfsDiskName(i); ++i) {
    const std::size_t length = std::strlen(disk);
    if (strncasecmp(name, disk, length) == 0 && (name[length] == '\0' || name[length] == '/')) {
      return true;
    }
  }
  return false;
}

}  // namespace

int bdump(const void* address, int length, const char* label, int offset, std::FILE* out) {
  out = outputOf(out);
  const auto* bytes = static_cast<const std::uint8_t*>(address);
  if (label) {
    std::fprintf(out, "%s: Dump %d bytes at 0x%lx\n", label, length, reinterpret_cast<unsigned long>(address));
  } else {
    std::fprintf(out, "Dump %d bytes at 0x%lx\n", length, reinterpret_cast<unsigned long>(address));
  }
  std::fprintf(out, " Address   0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  ASCII Translation\n");
  std::fprintf(out, "--------  -- -- -- --+-- -- -- --+-- -- -- --+-- -- -- --  ----+----+----+----\n");
  std::uintptr_t row;
  int shift;
  if (offset < 0) {
    shift = static_cast<int>(reinterpret_cast<std::uintptr_t>(address) % kRow);
    row = reinterpret_cast<std::uintptr_t>(address) - shift;
  } else {
    shift = offset % kRow;
    row = static_cast<std::uintptr_t>(offset - shift);
  }
  int done = 0;
  do {
    const int count = std::min(kRow - shift, length - done);
    printRow(out, row, bytes + done, shift, shift + count);
    done += count;
    row += kRow;
    shift = 0;
  } while (done < length);
  return 0;
}

int fdump(const char* file, int size, int offset, std::FILE* out) {
  out = outputOf(out);
  if (size <= 0) {
    size = kChunk;
  }
  std::FILE* in = boardOpen(file, "rb");
  if (!in) {
    const int error = errno;
    std::fprintf(out, "Error: Can't open file \"%s\"\n", file ? file : "");
    printErrnoLine(out, error);
    return -1;
  }
  int result = 0;
  if (offset != 0 && std::fseek(in, offset, SEEK_SET) != 0) {
    const int error = errno;
    std::fprintf(out, "Error: Can't seek to offset %d in \"%s\"\n", offset, file);
    printErrnoLine(out, error);
    result = -1;
  }
  std::uint8_t chunk[kChunk];
  for (int shown = 0; result == 0 && shown < size;) {
    const std::size_t got = std::fread(chunk, 1, kChunk, in);
    if (got == 0) {
      if (std::ferror(in)) {
        std::fprintf(out, "Error: Can't read file \"%s\"\n", file);
        result = -1;
      }
      break;
    }
    const int show = std::min(static_cast<int>(got), size - shown);
    bdump(chunk, show, file, offset + shown, out);
    shown += show;
  }
  std::fclose(in);
  return result;
}

const char* TranslateMode(int attributes) {
  static char text[6];
  text[0] = attributes & kAttrReadOnly ? 'R' : ' ';
  text[1] = attributes & kAttrHidden ? 'H' : ' ';
  text[2] = attributes & 0x04 ? 'S' : ' ';
  text[3] = attributes & kAttrDirectory ? 'D' : ' ';
  text[4] = attributes & kAttrArchive ? 'A' : ' ';
  text[5] = '\0';
  return text;
}

int dir(const char* name, std::FILE* out) {
  out = outputOf(out);
  std::string directory;
  if (name && std::strlen(name) > rtos::kMaxBoardPath) {
    std::fprintf(out, "Error: path too long (%zu characters, at most %zu)\n", std::strlen(name), rtos::kMaxBoardPath);
    return -1;
  }
  if (name && (namesDevice(name) || name[0] == '/')) {
    directory = name;  // a board path: a device or a folder outside the disks (refused below)
  } else if (!name) {
    directory = kCurrentDirectory;
  } else {
    if (!bsp::bootfsIsAuxMounted()) {
      std::fprintf(out, "Error: No disk drive\n");
      return -1;
    }
    char aux[256] = {};
    bsp::bootfsAuxPathNameCopy(aux);
    directory = aux;
    // A relative name is taken in the auxiliary disk's root; "." and "" name the root itself.
    // Anything else is appended whole, so a name that climbs out ("../..") is refused below,
    // never listed as the root.
    if (std::strcmp(name, ".") != 0) {
      directory += name;
    }
  }
  if (!directory.ends_with('/')) {
    directory += '/';
  }
  const std::string device = directory.substr(0, directory.find('/', 1));
  if (!rtos::Disks::resolve(device)) {
    std::fprintf(out, "%s is Not a DOS file system device.\n", device.c_str());
    return -1;
  }
  const auto host = rtos::Disks::resolve(directory);
  if (!host) {
    std::fprintf(out, "Error: %s is not on the board's disks\n", directory.c_str());
    return -1;
  }
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(*host, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  if (error) {
    std::fprintf(out, "Error: Can't open directory %s: %s\n", directory.c_str(), std::strerror(error.value()));
    return -1;
  }
  std::sort(entries.begin(), entries.end());
  std::fprintf(out, "Directory listing for %s  Label \"%s\"\n", directory.c_str(), "");
  std::fprintf(out, " attr         name      size date & time\n");
  std::fprintf(out, "----- ------------ --------- ------------------------\n");
  unsigned files = 0, dirs = 0;
  std::uint64_t used = 0;
  for (const auto& entry : entries) {
    const std::string entryName = entry.filename().string();
    struct stat info {};
    if (::stat(entry.c_str(), &info) != 0) {
      std::fprintf(out, "          %12s can't status \"%s%s\": %s\n", entryName.c_str(), directory.c_str(),
                   entryName.c_str(), std::strerror(errno));
      continue;
    }
    const int attributes = attributesOf(entry, info);
    const long size = attributes & kAttrDirectory ? 0 : static_cast<long>(info.st_size);  // as on a DOS volume
    char when[32] = "\n";
    const std::time_t modified = info.st_mtime;
    ctime_r(&modified, when);
    std::fprintf(out, "%s %12s %9ld %s", TranslateMode(attributes), entryName.c_str(), size, when);
    if (attributes & kAttrDirectory) {
      ++dirs;
    } else {
      ++files;
    }
    used += static_cast<std::uint64_t>(size);
  }
  const std::int64_t free = rtos::Disks::freeBytes(directory);
  if (free < 0) {
    std::fprintf(out, "Error: Can't get free bytes\n");
  }
  const std::uint64_t freeBytes = free < 0 ? 0 : static_cast<std::uint64_t>(free);
  std::fprintf(out, "\n%9u Files%s Bytes Used\n", files, print64Fine(used).c_str());
  std::fprintf(out, "%9u Dirs %s   Free\n", dirs, print64Fine(freeBytes).c_str());
  std::fprintf(out, "                %s   Total\n", print64Fine(used + freeBytes).c_str());
  std::fprintf(out, "                %s Max Contiguous\n", print64Fine(freeBytes).c_str());
  return 0;
}

}  // namespace rc
