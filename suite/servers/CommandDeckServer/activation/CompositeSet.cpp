#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <system_error>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "formats/bigEndian.h"
#include "formats/crc16.h"
#include "formats/listContainer.h"
#include "suite/lib/failure/Check.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using common::FailureText;

namespace {

constexpr std::size_t kCompositeSetCopyPiece = 8192;

std::string WithPath(const char* before, const fs::path& path, const char* after) {
  return std::string(before) + path.string() + after;
}

// Of two lists of one name (any case) the one added last; nullptr when there is none.
const crvtabs::LIST_INFO* LastList(crvtabs::CompositeFile& file, std::string_view name) {
  const crvtabs::LIST_INFO* found = nullptr;
  for (const crvtabs::LIST_INFO* list = file.First(); list != nullptr; list = file.Next()) {
    if (crvtabs::EqualsIgnoringCase(list->GetName(), name))
      found = list;
  }
  return found;
}

// Seeks `file` (none: no lists) to the list's data and returns its length; -1 when the list
// is absent and not required.
std::int64_t FindList(crvtabs::CompositeFile* file, std::string_view name, bool required) {
  const crvtabs::LIST_INFO* found = file ? LastList(*file, name) : nullptr;
  if (found == nullptr) {
    if (!required)
      return -1;
    throw FailureText("Could not find list " + std::string(name));
  }
  if (file->Seek(*found) != 0)
    throw FailureText("Error seeking to list " + std::string(name) + " in CommandDeckComponent::CompositeFind");
  return found->GetLength();
}

std::size_t ReadAt(crvtabs::CompositeFile* file, void* data, std::size_t size) {
  const long got = file ? file->Read(data, static_cast<long>(size)) : 0;
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

ListInMemory LoadList(crvtabs::CompositeFile* file, std::string_view name, std::size_t elementSize, bool required) {
  const std::int64_t length = FindList(file, name, required);
  if (length < 0 || elementSize == 0)
    return {};
  const std::uint64_t count = static_cast<std::uint64_t>(length) / elementSize;
  if (count == 0)
    return {};
  // Element counts are 16-bit; a longer list is read up to the count that fits.
  const std::uint16_t kept = static_cast<std::uint16_t>(std::min<std::uint64_t>(count, 0xFFFF));
  std::vector<std::uint8_t> data(kept * elementSize);
  if (ReadAt(file, data.data(), data.size()) != data.size())
    throw FailureText("Error loading list " + std::string(name) + " in CommandDeckComponent::LoadTable");
  return ListInMemory(std::move(data), elementSize, kept);
}

}  // namespace

bool HasOwnAddress(char type) {
  return type == 'E' || type == 'N' || type == 'X' || type == 'Y' || type == 'f';
}

void CompositeSet::CheckConfiguration(const fs::path& setPath, const fs::path& completeFile, std::uint32_t baseAddress,
                                      std::uint16_t commPort) {
  Close();
  const std::string readError = WithPath("Error reading ", setPath, " in CommandDeckComponent::CheckConfiguration().");
  crvtabs::CompositeFile set = [&] {
    try {
      return crvtabs::CompositeFile::OpenCompiledSet(setPath);
    } catch (const crvtabs::CannotOpen&) {
      throw FailureText(WithPath("Could not open ", setPath, " in CommandDeckComponent::CheckConfiguration()."));
    } catch (const crvtabs::NotACompiledSet&) {
      throw FailureText(setPath.string() + " is not a valid configuration set.");
    } catch (const crvtabs::Error&) {
      // A list runs past the end or the end marker is missing.
      throw FailureText(readError);
    }
  }();

  std::error_code ec;
  fs::create_directories(completeFile.parent_path(), ec);
  if (ec || !fs::is_directory(completeFile.parent_path()))
    throw FailureText("Could not create the ACTIVE directory.");
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
  File out(std::fopen(completeFile.c_str(), "w+b"), &std::fclose);
  if (!out)
    throw FailureText(WithPath("Could not open ", completeFile, " in CommandDeckComponent::CheckConfiguration()."));
  try {
    const auto header = formats::encodeContainerHeader(set.CompleteCfgCrc());
    if (std::fwrite(header.data(), 1, header.size(), out.get()) != header.size())
      throw FailureText("Error writing complete.cfg");
    // The header and the lists are copied as they stand, under the running CRC; the end
    // marker's header is only folded into the CRC, the added lists taking its place.
    std::uint16_t crc = formats::kCrc16Start;
    const long endMarker = set.EndMarkerOffset();
    if (set.Seek(static_cast<long>(formats::kContainerHeaderSize)) != 0)
      throw FailureText(readError);
    std::vector<std::uint8_t> buffer(kCompositeSetCopyPiece);
    for (std::uint64_t remaining = static_cast<std::uint64_t>(endMarker) - formats::kContainerHeaderSize;
         remaining > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCompositeSetCopyPiece));
      if (ReadAt(&set, buffer.data(), piece) != piece)
        throw FailureText(readError);
      crc = formats::crc16Update(crc, buffer.data(), piece);
      if (std::fwrite(buffer.data(), 1, piece, out.get()) != piece)
        throw FailureText("Error writing complete.cfg");
      remaining -= piece;
    }
    const std::uint16_t crcBeforeEnd = crc;
    std::array<std::uint8_t, formats::kListHeaderSize> end{};
    if (ReadAt(&set, end.data(), end.size()) != end.size())
      throw FailureText(readError);
    crc = formats::crc16Update(crc, end.data(), end.size());
    if (crc != set.CompleteCfgCrc())
      throw FailureText("CRC failed for " + setPath.string());

    networkd_ = LoadList(&set, "networkd", kNetworkElementSize, true);
    if (networkd_.empty())
      throw FailureText("The network description table was missing or empty.  Can't create the set.");

    // The added lists replace the end header, under the running CRC as it stood before it.
    crc = crcBeforeEnd;
    const auto write = [&](const void* data, std::size_t size) {
      if (std::fwrite(data, 1, size, out.get()) != size)
        throw FailureText("Error writing complete.cfg.");
      crc = formats::crc16Update(crc, data, size);
    };
    const auto addList = [&](std::string_view name, std::uint32_t length) {
      write(formats::encodeListHeader(name, length).data(), formats::kListHeaderSize);
    };
    const std::uint16_t boards = networkd_.count();
    addList("IP", 4u * boards);
    std::uint32_t next = baseAddress;
    for (std::size_t i = 0; i < boards; ++i) {
      const auto element = networkd_.element(i);
      std::array<std::uint8_t, 4> address{};
      if (HasOwnAddress(static_cast<char>(element[16]))) {
        std::copy_n(element.begin() + 12, 4, address.begin());
      } else {
        formats::writeBigEndian32(address.data(), next++);
      }
      write(address.data(), address.size());
    }
    addList("COMMPORT", 6);
    std::array<std::uint8_t, 6> comm{'C', 'O', 'M', 'M', 0, 0};
    formats::writeBigEndian16(comm.data() + 4, commPort);
    write(comm.data(), comm.size());
    write(formats::encodeListEndMarker().data(), formats::kListHeaderSize);

    const auto newHeader = formats::encodeContainerHeader(crc);
    if (std::fseek(out.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(newHeader.data(), 1, newHeader.size(), out.get()) != newHeader.size())
      throw FailureText("Error writing complete.cfg.");
    if (std::fclose(out.release()) != 0)
      throw FailureText("Error writing complete.cfg.");
    try {
      file_.emplace(crvtabs::CompositeFile::OpenCompiledSet(completeFile));
    } catch (const crvtabs::Error&) {
      throw FailureText(WithPath("Could not open ", setPath, " in CommandDeckComponent::CheckConfiguration()."));
    }
  } catch (...) {
    out.reset();
    Close();
    std::error_code ignored;
    fs::remove(completeFile, ignored);
    throw;
  }
}

std::int64_t CompositeSet::CompositeFind(std::string_view name, bool required) {
  return FindList(file_ ? &*file_ : nullptr, name, required);
}

ListInMemory CompositeSet::LoadTable(std::string_view name, std::size_t elementSize, bool required) {
  return LoadList(file_ ? &*file_ : nullptr, name, elementSize, required);
}

std::size_t CompositeSet::Read(void* data, std::size_t size) {
  return ReadAt(file_ ? &*file_ : nullptr, data, size);
}

void CompositeSet::Close() {
  networkd_.Release();
  file_.reset();
}

}  // namespace suite::commanddeck
