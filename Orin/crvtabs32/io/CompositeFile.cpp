#include "Orin/crvtabs32/io/CompositeFile.h"

#include <algorithm>
#include <array>

#include "Orin/crvtabs32/io/Crc.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "Orin/crvtabs32/io/Settings.h"
#include "formats/crc16.h"
#include "formats/listContainer.h"
#include "platform/sys/NameLookup.h"

namespace suite::crvtabs {
namespace {

// Reads and writes move at most this many bytes per transfer.
constexpr long kMaxTransfer = 0x7FFF;

bool isPath(std::string_view name) {
  return name.find_first_of("/\\:") != std::string_view::npos;
}

}  // namespace

CompositeFile::CompositeFile() {
  ConstructIt("COMPLETE.CFG", Access::ReadOnly);
}

CompositeFile::CompositeFile(std::string_view name, Access access) {
  ConstructIt(name, access);
}

CompositeFile::CompositeFile(CompositeFile& parent, std::string_view substring) : parent_(&parent) {
  const auto key = ToUpper(substring);
  for (const auto& entry : parent.directory_) {
    if (entry.GetName().find(key) != std::string::npos) {
      directory_.push_back(entry);
    }
  }
  cursor_ = directory_.size();
}

CompositeFile::CompositeFile(const std::filesystem::path& path, Header header) {
  ConstructIt(path.string(), Access::ReadOnly, header);
}

CompositeFile CompositeFile::OpenCompiledSet(const std::filesystem::path& path) {
  return CompositeFile(isPath(path.string()) ? path : std::filesystem::path(".") / path, Header::Required);
}

void CompositeFile::ConstructIt(std::string_view name, Access access, Header header) {
  std::filesystem::path path;
  if (isPath(name)) {
    path = std::filesystem::path(std::string(name));
    hasHeader_ = true;  // until the file shows otherwise: see below
  } else {
    const auto active = ResolveIgnoringCase(Settings::Current().InstallRoot(), {"active"});
    path = platform::sys::isPlainName(name) ? ResolveIgnoringCase(active, {name}) : active / std::string(name);
    complete_ = EqualsIgnoringCase(name, "COMPLETE.CFG") || EqualsIgnoringCase(name, "CPIO.CFG");
    hasHeader_ = complete_;
  }
  std::FILE* file = nullptr;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    file = std::fopen(path.c_str(), access == Access::ReadWrite ? "r+b" : "rb");
  }
  if (file == nullptr) {
    throw CannotOpen("Could not open " + path.string() + " in CompositeFile::CompositeFile().");
  }
  stream_.reset(file, &std::fclose);
  std::fseek(file, 0, SEEK_END);
  const long fileSize = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  position_ = 0;
  if (isPath(name)) {
    // A file named by path is a compiled set with its header ("CNFG") or, without it, a
    // board's configuration file (CONFIG.DAT): both hold the same lists.
    std::array<char, formats::kContainerSignature.size()> signature{};
    hasHeader_ = std::fread(signature.data(), 1, signature.size(), file) == signature.size() &&
                 std::string_view(signature.data(), signature.size()) == formats::kContainerSignature;
    if (header == Header::Required && !hasHeader_) {
      // Too short for a header: the header's read below fails its check.
      if (fileSize >= static_cast<long>(formats::kContainerHeaderSize)) {
        throw NotACompiledSet(path.string() + " is not a valid configuration set.");
      }
      hasHeader_ = true;
    }
    std::fseek(file, 0, SEEK_SET);
  }
  if (hasHeader_) {
    std::array<std::uint8_t, formats::kContainerHeaderSize> header;
    Check(std::fread(header.data(), 1, header.size(), file) == header.size(),
          "fread(header,1,sizeof(header),fp) == sizeof(header)");
    headerCrc_ = formats::decodeContainerCrc(header);
    position_ = std::ftell(file);
  }
  indexLists(fileSize);
}

void CompositeFile::indexLists(long fileSize) {
  std::FILE* file = stream_.get();
  for (;;) {
    endMarker_ = std::ftell(file);
    LIST_INFO entry(file);
    position_ = std::ftell(file);
    if (entry.IsEndMarker()) {
      break;
    }
    // Without a file header the file's first bytes are its first list's header: bytes that
    // name no list there are no compiled set, whatever they would read as further on.
    if (directory_.empty() && !hasHeader_ && !formats::isListName(entry.GetName())) {
      throw NotACompiledSet("not a compiled set (no valid header)");
    }
    directory_.push_back(entry);
    if (entry.GetLength() != 0) {
      // The body (its pad byte aside) must lie inside the file: a seek past the end
      // would succeed and leave the next header to be read from nowhere.
      const auto end = static_cast<std::uint64_t>(entry.GetOffset()) + entry.GetLength();
      if (end > static_cast<std::uint64_t>(fileSize) || entry.SeekEnd() != 0) {
        ReportError("Error in list %s in CompositeFile::CompositeFile().", entry.GetName().c_str());
      }
      position_ = std::ftell(file);
    }
  }
  cursor_ = directory_.size();
}

long CompositeFile::FindList(std::string_view name) {
  const auto found = std::find_if(directory_.begin(), directory_.end(),
                                  [name](const LIST_INFO& e) { return EqualsIgnoringCase(e.GetName(), name); });
  if (found == directory_.end() || GetFP() == nullptr) {
    return -1;
  }
  Seek(*found);
  return static_cast<long>(found->GetLength());
}

bool CompositeFile::HasList(std::string_view name) const {
  return std::any_of(directory_.begin(), directory_.end(),
                     [name](const LIST_INFO& e) { return EqualsIgnoringCase(e.GetName(), name); });
}

const LIST_INFO* CompositeFile::First() {
  cursor_ = 0;
  return directory_.empty() ? nullptr : &directory_.front();
}

const LIST_INFO* CompositeFile::Next() {
  if (cursor_ >= directory_.size() || ++cursor_ >= directory_.size()) {
    return nullptr;
  }
  return &directory_[cursor_];
}

long CompositeFile::Read(void* buffer, long count) {
  std::FILE* file = GetFP();
  if (file == nullptr) {
    return -1;
  }
  auto* bytes = static_cast<char*>(buffer);
  long total = 0;
  while (count > 0 && !std::feof(file)) {
    const auto got =
        static_cast<long>(std::fread(bytes + total, 1, static_cast<std::size_t>(std::min(count, kMaxTransfer)), file));
    if (got == 0) {
      break;
    }
    GetOffset() += got;
    total += got;
    count -= got;
  }
  return total;
}

long CompositeFile::Read(void* buffer, unsigned size, unsigned count) {
  const long total = Read(buffer, static_cast<long>(size) * count);
  return total > 0 ? total / size : total;
}

long CompositeFile::Write(const void* buffer, long count) {
  std::FILE* file = GetFP();
  if (file == nullptr) {
    return -1;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  long total = 0;
  while (count > 0) {
    const long want = std::min(count, kMaxTransfer);
    const auto put = static_cast<long>(std::fwrite(bytes + total, 1, static_cast<std::size_t>(want), file));
    GetOffset() += put;
    total += put;
    count -= put;
    if (put < want) {
      break;
    }
  }
  return total;
}

long CompositeFile::Write(const void* buffer, unsigned size, unsigned count) {
  const long total = Write(buffer, static_cast<long>(size) * count);
  return total > 0 ? total / size : total;
}

int CompositeFile::Seek(const LIST_INFO& list, long offset) {
  return Seek(list.GetOffset() + offset);
}

int CompositeFile::Seek(long offset) {
  std::FILE* file = GetFP();
  if (file == nullptr) {
    return -1;
  }
  const int result = std::fseek(file, offset, SEEK_SET);
  GetOffset() = result == 0 ? offset : -1;
  return result;
}

std::FILE* CompositeFile::GetFP() {
  return GetRoot()->stream_.get();
}

long& CompositeFile::GetOffset() {
  return GetRoot()->position_;
}

CompositeFile* CompositeFile::GetRoot() {
  CompositeFile* file = this;
  while (file->parent_ != nullptr) {
    file = file->parent_;
  }
  return file;
}

const CompositeFile* CompositeFile::GetRoot() const {
  return const_cast<CompositeFile*>(this)->GetRoot();
}

bool CompositeFile::IsCompleteCfg() const {
  return GetRoot()->complete_;
}

std::uint16_t CompositeFile::CompleteCfgCrc() const {
  return GetRoot()->headerCrc_;
}

void CompositeFile::RefreshCrc() {
  CompositeFile* root = GetRoot();
  std::FILE* file = root->stream_.get();
  if (file == nullptr || !root->hasHeader_) {
    return;
  }
  std::fflush(file);
  const std::uint16_t crc = ContentsCrc();
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
  if (Seek(4) != 0 || Write(bytes, 2L) != 2) {
    ReportError("Error writing list in RawTable:WriteTable.");
  }
  std::fflush(file);
  root->headerCrc_ = crc;
}

std::uint16_t CompositeFile::ContentsCrc() {
  std::FILE* file = GetFP();
  std::uint16_t crc = formats::kCrc16Start;
  std::fseek(file, formats::kContainerHeaderSize, SEEK_SET);
  Crc(file, 0x7FFFFFFF, crc);
  std::clearerr(file);
  return crc;
}

}  // namespace suite::crvtabs
