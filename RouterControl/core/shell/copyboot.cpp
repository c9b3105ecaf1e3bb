#include "RouterControl/core/shell/copyboot.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>

#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr std::size_t kNameChars = 255;
constexpr std::size_t kCountBlock = 8192;

// The destination's temporary name: its extension replaced by ".tmp", or ".tmp" added.
std::string temporaryName(const std::string& destination) {
  const std::size_t dot = destination.rfind('.');
  const std::size_t slash = destination.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return destination + ".tmp";
  }
  return destination.substr(0, dot) + ".tmp";
}

bool renameBoardFile(const std::string& from, const std::string& to) {
  const auto a = boardFile(from.c_str());
  const auto b = boardFile(to.c_str());
  return a && b && std::rename(a->c_str(), b->c_str()) == 0;
}

}  // namespace

long readFileSize(const char* path) {
  std::FILE* in = boardOpen(path, "rb");
  if (!in) {
    return -1;
  }
  auto block = std::make_unique<char[]>(kCountBlock);
  long size = 0;
  for (std::size_t got; (got = std::fread(block.get(), 1, kCountBlock, in)) > 0;) {
    size += static_cast<long>(got);
  }
  std::fclose(in);
  return size;
}

int copyboot(const char* source, const char* destination, std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  const std::string from = boardPathOf(source ? source : kBootImageSource).substr(0, kNameChars);
  const std::string to = boardPathOf(destination ? destination : kBootImage).substr(0, kNameChars);
  const std::string temporary = temporaryName(to);

  std::FILE* in = boardOpen(from.c_str(), "rb");
  if (!in) {
    const int error = errno;
    std::fprintf(out, "No source file: %s ", from.c_str());
    printError(out, "open", error);
    return -1;
  }
  const bool kept = renameBoardFile(to, temporary);
  std::FILE* copy = boardOpen(to.c_str(), "wb");
  if (!copy) {
    const int error = errno;
    std::fprintf(out, "Unable to create new file: %s ", to.c_str());
    printError(out, "open", error);
    std::fclose(in);
    if (kept) {
      renameBoardFile(temporary, to);
    }
    return -1;
  }
  auto fail = [&](const char* what, int error) {
    printError(out, what, error);
    std::fclose(copy);
    if (const auto file = boardFile(to.c_str())) {
      std::remove(file->c_str());
    }
    std::fclose(in);
    if (kept) {
      renameBoardFile(temporary, to);
    }
    return -1;
  };
  struct stat info {};
  const auto sourceFile = boardFile(from.c_str());
  long size = sourceFile && ::stat(sourceFile->c_str(), &info) == 0 ? static_cast<long>(info.st_size)
                                                                    : readFileSize(from.c_str());
  if (size <= 0) {
    std::fprintf(out, "Unable to get valid file size: %ld %s ", size, from.c_str());
    return fail("stat", EINVAL);
  }
  std::unique_ptr<char[]> image(new (std::nothrow) char[static_cast<std::size_t>(size)]);
  if (!image) {
    std::fprintf(out, "Not enough memory for file size: %ld %s ", size, from.c_str());
    return fail("malloc", ENOMEM);
  }
  const long got = static_cast<long>(std::fread(image.get(), 1, static_cast<std::size_t>(size), in));
  if (got != size) {
    std::fprintf(out, "Read: %ld bytes, file size: %ld bytes. File:%s ", got, size, from.c_str());
    return fail("read", errno ? errno : EIO);
  }
  if (!rtos::Disks::createContiguous(to, static_cast<std::uint64_t>(size))) {
    std::fprintf(out, "Not enough space for contiguous file %s size: %ld", to.c_str(), size);
    return fail("ioctl(FIOCONTIG)", errno ? errno : ENOSPC);
  }
  const long wrote = static_cast<long>(std::fwrite(image.get(), 1, static_cast<std::size_t>(size), copy));
  if (wrote != size || std::fflush(copy) != 0) {
    std::fprintf(out, "Only wrote %ld bytes of %ld size. %s", wrote, size, to.c_str());
    return fail("write", errno ? errno : EIO);
  }
  std::fclose(copy);
  std::fclose(in);
  if (const auto file = boardFile(temporary.c_str())) {
    std::remove(file->c_str());
  }
  std::fprintf(out, "Copy contiguous %s -> %s %ld bytes.\n", from.c_str(), to.c_str(), size);
  return 0;
}

}  // namespace rc
