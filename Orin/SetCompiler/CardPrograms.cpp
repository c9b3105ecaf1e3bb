#include "Orin/SetCompiler/CardPrograms.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formats/littleEndian.h"
#include "formats/setbuilder/setWriter.h"
#include "platform/sys/NameLookup.h"

namespace orin::setcompiler {

namespace fs = std::filesystem;
using rc::setbuilder::CardImage;
using rc::setbuilder::SetWriter;

namespace {

constexpr std::size_t kRecord = SetWriter::kCardRecordBytes;

std::optional<std::vector<std::uint8_t>> ReadWhole(const fs::path& file, std::size_t most) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > most)
      return std::nullopt;
  }
  if (in.bad())
    return std::nullopt;
  return bytes;
}

// The record's text field at `at` of `width` bytes, up to its first zero.
std::string Field(const std::vector<std::uint8_t>& record, std::size_t at, std::size_t width) {
  const auto* begin = record.data() + at;
  return std::string(begin, std::find(begin, begin + width, std::uint8_t{0}));
}

}  // namespace

std::vector<std::uint8_t> ReadCardProgram(const fs::path& folder, const std::string& list, const std::string& type,
                                          std::string& why) {
  const std::uint32_t most = type == "LOADER" ? CardImage::kLoaderMaxBytes : CardImage::kMaxBytes;
  const auto sfa = folder.empty() ? std::nullopt : platform::sys::findIgnoringCase(folder, list + ".sfa");
  const auto bin = folder.empty() ? std::nullopt : platform::sys::findIgnoringCase(folder, list + ".bin");
  if (!sfa || !bin) {
    why = "is not in the installation (" + (folder.empty() ? std::string(kSerialFolder) : folder.string()) + "/" +
          list + ".sfa and " + list + ".bin)";
    return {};
  }
  const auto record = ReadWhole(*sfa, kRecord);
  const auto data = ReadWhole(*bin, most);
  if (!record || record->size() != kRecord) {
    why = "has no attribute record of " + std::to_string(kRecord) + " bytes in " + sfa->string();
    return {};
  }
  if (!data) {
    why = "cannot be read from " + bin->string() + " or is larger than " + std::to_string(most) + " bytes";
    return {};
  }
  if (Field(*record, 8, 9) != type) {
    why = "is of type \"" + Field(*record, 8, 9) + "\" in " + sfa->string() + ", not " + type;
    return {};
  }
  if (formats::readLittleEndian32(record->data() + 4) != data->size() ||
      formats::readLittleEndian32(record->data()) != SetWriter::ImageCrc(data->data(), data->size())) {
    why = "does not match its attribute record (size or CRC) in " + bin->string();
    return {};
  }
  std::vector<std::uint8_t> bytes = *record;
  bytes.insert(bytes.end(), data->begin(), data->end());
  return bytes;
}

void AddCardPrograms(rc::setbuilder::SetDescription& set, const fs::path& root,
                     const std::function<void(const std::string&)>& message) {
  std::vector<std::pair<std::string, std::string>> wanted;  // list, type
  for (const auto& port : set.serialPorts) {
    if (port.protocol == 'c' || port.program.empty())
      continue;
    if (wanted.empty()) {
      wanted.emplace_back("cf_loadr", "LOADER");
      wanted.emplace_back("cf_seril", "APP");
    }
    if (std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == port.program; }))
      wanted.emplace_back(port.program, "PROTOCOL");
  }
  const auto folder = platform::sys::findIgnoringCase(root, kSerialFolder);
  for (const auto& [list, type] : wanted) {
    std::string why;
    std::vector<std::uint8_t> bytes = ReadCardProgram(folder.value_or(fs::path()), list, type, why);
    if (bytes.empty()) {
      message("serial programs: the " +
              std::string(type == "LOADER" ? "loader"
                          : type == "APP"  ? "operating system"
                                           : "protocol program") +
              " \"" + list + "\" " + why + "; the set is written without it");
      continue;
    }
    set.cardFiles.push_back({list, std::move(bytes)});
  }
}

}  // namespace orin::setcompiler
