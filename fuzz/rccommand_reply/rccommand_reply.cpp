// Answers of any bytes as rccommand reads them: a board-information answer, and the same bytes
// as a configuration-version answer. What it prints is printable text and line ends only, and
// the version reading takes exactly the 116-byte answers of the version kind.
#include <cstdint>
#include <span>
#include <string>

#include "RouterControl/tools/rccommandReplies.h"
#include "fuzz/fuzzCheck.h"

namespace {

bool Printable(const std::string& text) {
  for (const char c : text) {
    if (c != '\n' && (c < 0x20 || c > 0x7E))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string info = rc::tools::InfoReplyText(bytes, "127.0.0.1");
  fuzz::Require(Printable(info), "an information answer prints as text");
  const auto version = rc::tools::VersionAnswerText(bytes);
  fuzz::Require(version.has_value() == (size == 116 && data[0] == 0x80 && data[2] == 0xB2),
                "only a 116-byte version answer is read as one");
  fuzz::Require(!version || Printable(*version), "a version answer prints as text");
  return 0;
}
