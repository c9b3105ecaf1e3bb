#include "RouterControl/config/images/engine/corvaneConfigList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/listContainer.h"

namespace rc {
namespace {

using formats::kListHeaderSize;
using formats::kListNameSize;

std::uint32_t HostLength(const std::uint8_t* header) {
  std::uint32_t length;
  std::memcpy(&length, header + kListNameSize, sizeof length);
  return length;
}

void SetHostLength(std::uint8_t* header, std::uint32_t length) {
  std::memcpy(header + kListNameSize, &length, sizeof length);
}

// The name of a header or of a request, as compared: at most 14 characters, trailing
// white space removed, lower case.
std::string Normalised(const char* name, unsigned short length) {
  char text[kListNameSize + 1];
  CorvaneConfigList::trimString(text, name, length);
  CorvaneConfigList::str_tolower(text);
  return text;
}

// Offset of the next header after the header at `offset` holding `length` bytes.
std::size_t NextHeader(std::size_t offset, std::uint32_t length) {
  return offset + kListHeaderSize + length + (length & 1);
}

// Walks the headers in host order; calls `visit(offset, name, length)` for each whole
// list until it answers true. Returns the offset of the end header, of the list the
// visit chose, or the buffer size when the walk ran out of buffer.
template <typename Visit>
std::size_t Walk(CorvaneConfigList::Buffer buffer, Visit visit) {
  std::size_t offset = 0;
  while (offset < buffer.size() && buffer[offset] != 0) {
    if (buffer.size() - offset < kListHeaderSize) {
      return buffer.size();
    }
    const std::uint32_t length = HostLength(&buffer[offset]);
    if (buffer.size() - offset - kListHeaderSize < length) {
      return buffer.size();
    }
    if (visit(offset, length)) {
      return offset;
    }
    offset = NextHeader(offset, length);
  }
  return offset;
}

void PrintHeader(const std::string& name, std::uint32_t length, std::size_t offset, const char* prefix = "") {
  rtos::shellPrintf("%s%14s, %5lu, %lu\n", prefix, name.c_str(), static_cast<unsigned long>(length),
                    static_cast<unsigned long>(offset + kListHeaderSize));
}

}  // namespace

std::uint8_t* CorvaneConfigList::GetList(Buffer buffer, const char* name, std::size_t elementSize,
                                         unsigned long& count, bool verbose) {
  count = 0;
  if (buffer.empty() || buffer[0] == 0 || name == nullptr || elementSize == 0) {
    return nullptr;
  }
  const std::string wanted = Normalised(name, kListNameSize);
  bool found = false;
  const std::size_t at = Walk(buffer, [&](std::size_t offset, std::uint32_t length) {
    const std::string have = Normalised(reinterpret_cast<const char*>(&buffer[offset]), kListNameSize);
    if (verbose) {
      PrintHeader(have, length, offset);
    }
    found = have == wanted;
    return found;
  });
  if (!found) {
    return nullptr;
  }
  count = HostLength(&buffer[at]) / elementSize;
  return &buffer[at + kListHeaderSize];
}

std::uint8_t* CorvaneConfigList::GetList(Buffer buffer, const char* name, std::size_t elementSize,
                                         std::uint16_t& count, bool verbose) {
  unsigned long wide = 0;
  std::uint8_t* list = GetList(buffer, name, elementSize, wide, verbose);
  count = static_cast<std::uint16_t>(wide);
  return list;
}

int CorvaneConfigList::PutList(Buffer buffer, const void* data, std::uint16_t length, const char* name,
                               bool verbose) {
  if (buffer.empty() || name == nullptr) {
    return -1;
  }
  const std::size_t end = Walk(buffer, [&](std::size_t offset, std::uint32_t listLength) {
    if (verbose) {
      PrintHeader(Normalised(reinterpret_cast<const char*>(&buffer[offset]), kListNameSize), listLength, offset);
    }
    return false;
  });
  if (end + kListHeaderSize + length > buffer.size()) {
    return -1;
  }
  const std::string stored = Normalised(name, kListNameSize);
  std::memcpy(&buffer[end], stored.data(), stored.size());
  SetHostLength(&buffer[end], length);
  if (length > 0) {
    std::memcpy(&buffer[end + kListHeaderSize], data, length);
  }
  if (verbose) {
    PrintHeader(stored, length, end, "Add ");
  }
  return 0;
}

void CorvaneConfigList::InitializeBuffer(Buffer buffer) {
  std::memset(buffer.data(), 0, buffer.size());
}

int CorvaneConfigList::ByteSwap(Buffer buffer, std::string* why) {
  const auto fail = [why](std::string reason) {
    if (why) {
      *why = std::move(reason);
    }
    return -1;
  };
  // Check every header against the buffer before changing anything.
  std::size_t offset = 0;
  while (true) {
    if (offset >= buffer.size()) {
      return fail("the end of the list directory is missing");
    }
    if (buffer[offset] == 0) {
      break;
    }
    // The name is read only as far as the buffer goes: a header cut short is refused by name.
    const std::size_t left = buffer.size() - offset;
    const std::string name = rtos::shownText(
        Normalised(reinterpret_cast<const char*>(&buffer[offset]), std::min<std::size_t>(left, kListNameSize)));
    // The file's first bytes are its first list's header: bytes that name no list there are
    // no compiled set, whatever they would read as further on.
    if (offset == 0 && !formats::isListName(std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                                              strnlen(reinterpret_cast<const char*>(buffer.data()),
                                                                      std::min(left, kListNameSize))))) {
      return fail("not a compiled set (no valid header)");
    }
    if (left < kListHeaderSize) {
      return fail("the header of list \"" + name + "\" is cut short");
    }
    const std::uint32_t length = formats::readBigEndian32(&buffer[offset + kListNameSize]);
    if (buffer.size() - offset - kListHeaderSize < length) {
      return fail("list \"" + name + "\" of " + std::to_string(length) + " bytes runs past the end of the file");
    }
    offset = NextHeader(offset, length);
  }
  if (offset == 0) {
    configDebug(Severity::ERROR, "NULL list pointer");
    return 0;
  }
  for (offset = 0; buffer[offset] != 0;) {
    const std::uint32_t length = formats::readBigEndian32(&buffer[offset + kListNameSize]);
    SetHostLength(&buffer[offset], length);
    offset = NextHeader(offset, length);
  }
  return 0;
}

void CorvaneConfigList::UnByteSwap(Buffer buffer) {
  if (buffer.empty() || buffer[0] == 0) {
    configDebug(Severity::ERROR, "NULL list pointer");
    return;
  }
  Walk(buffer, [&](std::size_t at, std::uint32_t length) {
    formats::writeBigEndian32(&buffer[at + kListNameSize], length);
    return false;
  });
}

void CorvaneConfigList::trimString(char* dest, const char* src, unsigned short length) {
  std::size_t n = strnlen(src, length);
  std::memcpy(dest, src, n);
  while (n > 0 && std::isspace(static_cast<unsigned char>(dest[n - 1]))) {
    --n;
  }
  dest[n] = '\0';
}

void CorvaneConfigList::str_tolower(char* text) {
  for (; *text; ++text) {
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

}  // namespace rc
