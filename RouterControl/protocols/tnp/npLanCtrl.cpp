#include "RouterControl/protocols/tnp/npLanCtrl.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/tnp/npRejects.h"

namespace rc {

std::int32_t npLanCtrlDebug = 0;

void NpLanCtrl::DependInit(std::uint16_t cp, int fd) {
  panel = cp;
  socket = fd;
  reader.Clear();
}

int NpLanCtrl::WaitForEvent() {
  ssize_t n;
  // A shutdown of the socket (a replacing connection, a new set) wakes the wait too.
  rtos::waitReadable(socket, rtos::WAIT_FOREVER);
  do {
    n = ::recv(socket, data, sizeof data, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    ++receiveErrors;
    length = 0;
  } else {
    if (n > 0)
      ++received;
    length = static_cast<int>(n);
  }
  if (npLanCtrlDebug)
    rtos::logMsg("NpLanCtrl fd %d read %d\n", socket, length);
  return length;
}

int NpLanCtrl::EventWork(std::uint16_t deviceIndex, const Handler& handle) {
  if (length <= 0)
    return -1;
  Deliver(std::string_view(data, static_cast<std::size_t>(length)), deviceIndex, handle);
  return 0;
}

void NpLanCtrl::Deliver(std::string_view read, std::uint16_t deviceIndex, const Handler& handle) {
  reader.Append(read.data(), read.size());
  std::string_view bytes;
  for (NpFrameReader::Result r; (r = reader.Next(bytes)) != NpFrameReader::Result::kNone;) {
    if (r != NpFrameReader::Result::kFrame) {
      // The read ends at a bad frame, unanswered: what follows it in the read goes with it.
      const std::size_t dropped = reader.Pending();
      NpRejects::Count(panel, NpRejects::KindOf(NpFrameReader::FaultOf(bytes)), bytes, dropped);
      reader.Clear();
      return;
    }
    BoundaryMessage& m = frame.message;
    m.type = BoundaryInt::kNpLan;
    m.port = 0;
    m.index = static_cast<std::uint8_t>(deviceIndex);
    m.acknowledge = 1;  // an answer is wanted
    m.length = static_cast<std::uint16_t>(bytes.size());
    std::memcpy(frame.bytes + kHeaderBytes, bytes.data(), bytes.size());
    handle(&m);
  }
}

int NpLanCtrl::SendMessage(BoundaryMessage* message) {
  const auto* body = reinterpret_cast<const std::uint8_t*>(message) + kHeaderBytes;
  const ssize_t n = ::send(socket, body, message->length, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n != static_cast<ssize_t>(message->length)) {
    ++sendErrors;
    return -1;
  }
  ++sent;
  messageSent = true;
  return 0;
}

void NpLanCtrl::ShowMetrics() const {
  rtos::shellPrintf("packets rec %08lu packets sent %08lu", static_cast<unsigned long>(received.load()),
                    static_cast<unsigned long>(sent.load()));
}

void NpLanCtrl::Show() const {
  rtos::shellPrintf("\nNpLan Task ------------------------------------------\n");
  rtos::shellPrintf("\nsfd %d logCpNum %d bm %p", socket, panel, static_cast<const void*>(&frame));
  rtos::shellPrintf(
      "\nPackets Received      %lu\nPackets Sent          %lu\nPacket Sent Errors    %lu\nPacket Receive "
      "Errors %lu\n",
      static_cast<unsigned long>(received.load()), static_cast<unsigned long>(sent.load()),
      static_cast<unsigned long>(sendErrors.load()), static_cast<unsigned long>(receiveErrors.load()));
}

}  // namespace rc
