#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "formats/bigEndian.h"
#include "formats/crc16.h"
#include "formats/listContainer.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/common/Check.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using common::FailureText;

namespace {

constexpr std::size_t kCompositeSetCopyPiece = 8192;

std::string WithPath(const char* before, const fs::path& path, const char* after) {
  return std::string(before) + path.string() + after;
}

}  // namespace

bool HasOwnAddress(char type) {
  return type == 'E' || type == 'N' || type == 'X' || type == 'Y' || type == 'f';
}

void CompositeSet::CheckConfiguration(const fs::path& setPath, const fs::path& completeFile, std::uint32_t baseAddress,
                                      std::uint16_t commPort) {
  Close();
  const std::string readError = WithPath("Error reading ", setPath, " in CommandDeckComponent::CheckConfiguration().");
  File set(std::fopen(setPath.c_str(), "rb"), &std::fclose);
  if (!set)
    throw FailureText(WithPath("Could not open ", setPath, " in CommandDeckComponent::CheckConfiguration()."));
  std::array<std::uint8_t, formats::kContainerHeaderSize> header{};
  if (std::fread(header.data(), 1, header.size(), set.get()) != header.size())
    throw FailureText(readError);
  if (!std::equal(formats::kContainerSignature.begin(), formats::kContainerSignature.end(), header.begin()))
    throw FailureText(setPath.string() + " is not a valid configuration set.");

  std::error_code ec;
  fs::create_directories(completeFile.parent_path(), ec);
  if (ec || !fs::is_directory(completeFile.parent_path()))
    throw FailureText("Could not create the ACTIVE directory.");
  File out(std::fopen(completeFile.c_str(), "w+b"), &std::fclose);
  if (!out)
    throw FailureText(WithPath("Could not open ", completeFile, " in CommandDeckComponent::CheckConfiguration()."));
  try {
    if (std::fwrite(header.data(), 1, header.size(), out.get()) != header.size())
      throw FailureText("Error writing complete.cfg");
    crc_ = formats::kCrc16Start;
    std::uint64_t offset = formats::kContainerHeaderSize;
    std::uint16_t crcBeforeEnd = crc_;
    std::uint64_t offsetBeforeEnd = offset;
    std::vector<std::uint8_t> buffer(kCompositeSetCopyPiece);
    const auto readSet = [&](void* data, std::size_t size) {
      const std::size_t got = std::fread(data, 1, size, set.get());
      crc_ = formats::crc16Update(crc_, data, got);
      return got;
    };
    for (;;) {
      crcBeforeEnd = crc_;
      offsetBeforeEnd = offset;
      std::array<std::uint8_t, formats::kListHeaderSize> list{};
      if (readSet(list.data(), list.size()) != list.size())
        throw FailureText(readError);
      if (list[0] == 0)
        break;
      if (std::fwrite(list.data(), 1, list.size(), out.get()) != list.size())
        throw FailureText("Error writing complete.cfg");
      const auto decoded = formats::decodeListHeader(list);
      offset += formats::kListHeaderSize;
      index_.push_back({decoded.name, decoded.length, offset});
      std::uint64_t remaining = formats::paddedListLength(decoded.length);
      while (remaining > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCompositeSetCopyPiece));
        const std::size_t got = readSet(buffer.data(), piece);
        const std::size_t put = std::fwrite(buffer.data(), 1, got, out.get());
        remaining -= put;
        if (got != piece || put != got)
          break;
      }
      if (remaining > 0)
        throw FailureText(readError);
      offset += formats::paddedListLength(decoded.length);
    }
    if (crc_ != formats::decodeContainerCrc(header))
      throw FailureText("CRC failed for " + setPath.string());

    file_ = std::move(set);
    networkd_ = LoadTable("networkd", kNetworkElementSize, true);
    if (networkd_.empty())
      throw FailureText("The network description table was missing or empty.  Can't create the set.");

    // The added lists replace the end header, under the running CRC as it stood before it.
    crc_ = crcBeforeEnd;
    if (std::fseek(out.get(), static_cast<long>(offsetBeforeEnd), SEEK_SET) != 0)
      throw FailureText("Error writing complete.cfg.");
    const auto write = [&](const void* data, std::size_t size) {
      if (std::fwrite(data, 1, size, out.get()) != size)
        throw FailureText("Error writing complete.cfg.");
      crc_ = formats::crc16Update(crc_, data, size);
    };
    std::uint64_t at = offsetBeforeEnd;
    const auto addList = [&](std::string_view name, std::uint32_t length) {
      write(formats::encodeListHeader(name, length).data(), formats::kListHeaderSize);
      at += formats::kListHeaderSize;
      index_.push_back({std::string(name), length, at});
      at += formats::paddedListLength(length);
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

    const auto newHeader = formats::encodeContainerHeader(crc_);
    if (std::fseek(out.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(newHeader.data(), 1, newHeader.size(), out.get()) != newHeader.size())
      throw FailureText("Error writing complete.cfg.");
    const bool closed = std::fclose(out.release()) == 0;
    file_.reset();
    if (!closed)
      throw FailureText("Error writing complete.cfg.");
    file_.reset(std::fopen(completeFile.c_str(), "rb"));
    if (!file_)
      throw FailureText(WithPath("Could not open ", setPath, " in CommandDeckComponent::CheckConfiguration()."));
  } catch (...) {
    out.reset();
    Close();
    std::error_code ignored;
    fs::remove(completeFile, ignored);
    throw;
  }
}

std::int64_t CompositeSet::CompositeFind(std::string_view name, bool required) {
  const auto found = std::find_if(index_.rbegin(), index_.rend(),
                                  [&](const IndexEntry& e) { return platform::sys::equalsIgnoringCase(e.name, name); });
  if (found == index_.rend()) {
    if (!required)
      return -1;
    throw FailureText("Could not find list " + std::string(name));
  }
  if (!file_ || std::fseek(file_.get(), static_cast<long>(found->offset), SEEK_SET) != 0)
    throw FailureText("Error seeking to list " + std::string(name) + " in CommandDeckComponent::CompositeFind");
  return found->length;
}

ListInMemory CompositeSet::LoadTable(std::string_view name, std::size_t elementSize, bool required) {
  const std::int64_t length = CompositeFind(name, required);
  if (length < 0 || elementSize == 0)
    return {};
  const std::uint64_t count = static_cast<std::uint64_t>(length) / elementSize;
  if (count == 0)
    return {};
  // Element counts are 16-bit; a longer list is read up to the count that fits.
  const std::uint16_t kept = static_cast<std::uint16_t>(std::min<std::uint64_t>(count, 0xFFFF));
  std::vector<std::uint8_t> data(kept * elementSize);
  if (Read(data.data(), data.size()) != data.size())
    throw FailureText("Error loading list " + std::string(name) + " in CommandDeckComponent::LoadTable");
  return ListInMemory(std::move(data), elementSize, kept);
}

std::size_t CompositeSet::Read(void* data, std::size_t size) {
  return file_ ? std::fread(data, 1, size, file_.get()) : 0;
}

void CompositeSet::Close() {
  networkd_.Release();
  index_.clear();
  file_.reset();
}

}  // namespace suite::commanddeck
