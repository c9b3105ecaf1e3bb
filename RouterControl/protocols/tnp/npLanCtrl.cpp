#include "RouterControl/protocols/tnp/npLanCtrl.h"

#include "RouterControl/protocols/tnp/npReplyWriter.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t npLanCtrlDebug = 0;

namespace {

// The bytes as text, control bytes as \xx.
std::string printable(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char hex[6];
      std::snprintf(hex, sizeof hex, "\\%02x", c);
      text += hex;
    }
  }
  return text;
}

}  // namespace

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
  reader.Append(data, static_cast<std::size_t>(length));
  std::string_view bytes;
  for (NpFrameReader::Result r; (r = reader.Next(bytes)) != NpFrameReader::Result::kNone;) {
    if (r == NpFrameReader::Result::kRejected) {
      ++receiveErrors;
      rtos::logMsg("TNP panel %d: bad frame dropped: %s\n", panel, printable(bytes).c_str());
      ReplyBadFrame(bytes);
      continue;
    }
    if (r == NpFrameReader::Result::kSkipped)
      continue;
    BoundaryMessage& m = frame.message;
    m.type = 2;
    m.port = 0;
    m.index = static_cast<std::uint8_t>(deviceIndex);
    m.acknowledge = 1;  // an answer is wanted
    m.length = static_cast<std::uint16_t>(bytes.size());
    std::memcpy(frame.bytes + kHeaderBytes, bytes.data(), bytes.size());
    handle(&m);
  }
  return 0;
}

void NpLanCtrl::ReplyBadFrame(std::string_view bytes) {
  // Only a TNP frame is answered: one that ended within its bound failed its checksum, one
  // that did not was left incomplete.
  if (bytes.size() < 2 || bytes[1] != NpProtocol::ProtocolID)
    return;
  const std::int32_t code =
      bytes.find(static_cast<char>(NpProtocol::EOT)) != std::string_view::npos ? kChecksumError : kIncompletePacket;
  NpReplyWriter replies([this](std::string_view m) {
    if (::send(socket, m.data(), m.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(m.size())) {
      ++sent;
    } else {
      ++sendErrors;
    }
  });
  replies.ErrorDefinitions(code);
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
  rtos::shellPrintf("packets rec %08lu packets sent %08lu", static_cast<unsigned long>(received),
                    static_cast<unsigned long>(sent.load()));
}

void NpLanCtrl::Show() const {
  rtos::shellPrintf("\nNpLan Task ------------------------------------------\n");
  rtos::shellPrintf("\nsfd %d logCpNum %d bm %p", socket, panel, static_cast<const void*>(&frame));
  rtos::shellPrintf(
      "\nPackets Received      %lu\nPackets Sent          %lu\nPacket Sent Errors    %lu\nPacket Receive "
      "Errors %lu\n",
      static_cast<unsigned long>(received), static_cast<unsigned long>(sent.load()),
      static_cast<unsigned long>(sendErrors.load()), static_cast<unsigned long>(receiveErrors.load()));
}

}  // namespace rc
