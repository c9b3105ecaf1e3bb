// Any datagram of the configuration port through SetInfo's reader of the boards' answers:
// one record whose texts stay within their fields and hold only printable characters, and
// whose address text is the dotted form of its number; or nothing.
#include <arpa/inet.h>

#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/clients/controls/setinfo/SetInfoServer.h"

namespace {
bool Printable(const std::string& text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E)
      return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::controls;
  ConfigurationDatagram kind{};
  const auto record = ReadSetInfoAnswer(std::span<const std::uint8_t>(data, size), &kind);
  fuzz::Require(record.has_value() == (kind == ConfigurationDatagram::Answer), "a record exactly for an answer");
  if (!record)
    return 0;
  fuzz::Require(size == kConfigurationMessageSize, "answers have the format's length");
  fuzz::Require(record->boardName.size() <= 8 && record->currentSetName.size() <= 8 &&
                    record->previousSetName.size() <= 8 && record->currentSetDate.size() <= 24 &&
                    record->previousSetDate.size() <= 24,
                "texts within their fields");
  for (const auto* t : {&record->boardName, &record->currentSetName, &record->previousSetName,
                        &record->currentSetDate, &record->previousSetDate})
    fuzz::Require(Printable(*t), "texts of printable characters");
  in_addr a{};
  fuzz::Require(::inet_pton(AF_INET, record->ipText.c_str(), &a) == 1 && ntohl(a.s_addr) == record->ipAddress,
                "the address text is the number's");
  return 0;
}
