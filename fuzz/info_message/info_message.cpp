// Information messages of any bytes from a serial-processor card: through the
// information channel task's read of the area, the message handlers, the answer to the
// card and the event texts. Only an answer (type 0) may change what is recorded of the cards'
// answers, one card's record at most, and then the message's value is that record's.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serial/serialMsg.h"
#include "RouterControl/drivers/serial/testing/serialCardRig.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static rc::testing::SerialCardRig rig;
  rig.EmptyAreas();
  rc::MsgResponseWaitTime = 0;
  rc::SerialMsgResponse before[rc::kDpmModules];
  for (int card = 0; card < rc::kDpmModules; ++card) before[card] = rc::serialMsgResponseRecord(card);
  const int result = rc::serialMsgReceive(data, size);
  int changed = 0;
  for (int card = 0; card < rc::kDpmModules; ++card) {
    const rc::SerialMsgResponse after = rc::serialMsgResponseRecord(card);
    if (after.id == before[card].id && after.value == before[card].value)
      continue;
    ++changed;
    fuzz::Require(size >= 8 && data[4] == 0 && data[5] == 0 && data[6] == 0 && data[7] == 0,
                  "only an answer changes a card's record");
    fuzz::Require(after.value == result, "an answer's value is the one recorded");
  }
  fuzz::Require(changed <= 1, "an answer changes one card's record at most");
  rc::serialMsgReply(data, size, result, 0);
  // The text alone, bounded, as an event text.
  char text[133] = {};
  std::memcpy(text, data, size < 132 ? size : 132);
  rc::serialLogEvent(text);
  return 0;
}
