// Modular frame replies: any bytes are read by the reply rules without reading past the
// reply, a caption text never exceeds 288 characters, and a caption built from the text
// read cannot close its attribute list or its message.
#include <cstdint>
#include <string>
#include <string_view>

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
  return 0;
}
