// A serial card program of the installation (NAME.sfa, its attribute record, and NAME.bin, its
// bytes) as the set compiler takes it into a set. The first input byte picks the kind (loader,
// operating system, protocol program), the next 100 bytes or fewer are the record file and the
// rest the program file. A program taken is the record and the bytes unchanged, its record
// giving its kind, its size and its CRC, within its kind's size; one refused says why.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "Orin/SetCompiler/CardPrograms.h"
#include "formats/littleEndian.h"
#include "formats/setbuilder/setWriter.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  static const char* const kinds[][2] = {{"cf_loadr", "LOADER"}, {"cf_seril", "APP"}, {"TNP", "PROTOCOL"}};
  const auto& [list, type] = kinds[data[0] % 3];
  constexpr std::size_t kRecord = rc::setbuilder::SetWriter::kCardRecordBytes;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const auto record = rest.first(std::min(rest.size(), kRecord));
  const auto program = rest.subspan(record.size());
  const auto folder = fuzz::ProcessFolder() / "Serial";
  fuzz::WriteFile(folder / (std::string(list) + ".sfa"), record);
  fuzz::WriteFile(folder / (std::string(list) + ".bin"), program);
  std::string why;
  const auto taken = orin::setcompiler::ReadCardProgram(folder, list, type, why);
  if (taken.empty()) {
    fuzz::Require(!why.empty(), "a refused program says why");
    return 0;
  }
  fuzz::Require(why.empty(), "a program taken has no refusal");
  fuzz::Require(taken.size() == kRecord + program.size(), "a program taken is its record and its bytes");
  fuzz::Require(std::memcmp(taken.data(), record.data(), kRecord) == 0 &&
                    std::memcmp(taken.data() + kRecord, program.data(), program.size()) == 0,
                "a program taken is unchanged");
  fuzz::Require(formats::readLittleEndian32(taken.data() + 4) == program.size(), "its record gives its size");
  fuzz::Require(
      formats::readLittleEndian32(taken.data()) == rc::setbuilder::SetWriter::ImageCrc(program.data(), program.size()),
      "its record gives its CRC");
  fuzz::Require(std::strncmp(reinterpret_cast<const char*>(taken.data() + 8), type, 9) == 0,
                "its record gives its kind");
  fuzz::Require(program.size() <= (std::strcmp(type, "LOADER") == 0 ? 0x3000u : 0x40000u), "within its kind's size");
  return 0;
}
