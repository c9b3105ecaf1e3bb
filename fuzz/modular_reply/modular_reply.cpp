// Modular frame replies: any bytes are read by the reply rules without reading past the
// reply, a caption text never exceeds 288 characters, a caption built from the text read
// cannot close its attribute list or its message, and the panel's record made of a reply
// has the size its type gives (a caption's text at most 237 characters, so it fits one ES
// reply item).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/protocols/modular/modularDevice.h"
#include "RouterControl/protocols/modular/modularText.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const rc::modular::Reply reply = rc::modular::ReadReply(bytes);
  fuzz::Require(reply.text.size() <= rc::modular::kMaxReplyText, "a caption text holds at most 288 characters");
  fuzz::Require(reply.attributes.background <= 2 && reply.attributes.display <= 1, "attribute codes stay in range");
  fuzz::Require(reply.parm >= 0 && reply.mod >= 0 && reply.instance >= 0, "numbers are never negative");
  const std::string caption = rc::modular::CaptionValue(reply.attributes, reply.text);
  const std::string_view text = std::string_view(caption).substr(caption.find("txt[") + 4);
  fuzz::Require(text.find_first_of("]\"<>") == caption.find("] pos[") - (caption.find("txt[") + 4),
                "the caption text cannot end its attribute or the message");
  // The expectation the reply names itself, so that well-formed replies get through.
  const rc::ModularDevice::Expectation expect{5, reply.parm == 18 ? 18 : 17, reply.mod, reply.instance};
  std::vector<std::uint8_t> record;
  if (rc::ModularDevice::ParseReceiveMessage(bytes, expect, record) == 0) {
    fuzz::Require(size <= rc::modular::kMaxReply, "a reply longer than one read is refused");
    if (record[0] == 0x22) {
      fuzz::Require(record.size() == 11u + record[10] && record[10] <= rc::ModularDevice::kMaxRecordText,
                    "a caption record holds its text and fits one ES reply item");
    } else {
      fuzz::Require(record[0] == 0x23 && record.size() == 17u, "a time/date record is 16 bytes");
    }
  } else {
    fuzz::Require(record.empty(), "a refused reply adds no record");
  }
  return 0;
}
