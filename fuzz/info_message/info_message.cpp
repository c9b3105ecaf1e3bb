// Information messages of any bytes from a serial-processor card: through the
// information channel task's read of the area, the message handlers, the answer to the
// card and the event texts.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serial/serialMsg.h"
#include "RouterControl/drivers/serial/testing/serialCardRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static rc::testing::SerialCardRig rig;
  rig.EmptyAreas();
  rc::MsgResponseWaitTime = 0;
  const int result = rc::serialMsgReceive(data, size);
  rc::serialMsgReply(data, size, result, 0);
  // The text alone, bounded, as an event text.
  char text[133] = {};
  std::memcpy(text, data, size < 132 ? size : 132);
  rc::serialLogEvent(text);
  return 0;
}
