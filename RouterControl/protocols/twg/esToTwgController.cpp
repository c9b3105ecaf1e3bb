#include "RouterControl/protocols/twg/esToTwgController.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/twg/twgRouter.h"

namespace rc {

std::int32_t esToTWGDebug = 0, esParserDebug = 0, esDeviceDebug = 0;

namespace {

constexpr std::size_t kRequestBytes = 1024;

std::uint8_t* Word(std::uint8_t* at, int value) {
  *at++ = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  *at++ = static_cast<std::uint8_t>(value & 0xFF);
  return at;
}

}  // namespace

// ---- framing ----------------------------------------------------------------------------

std::uint8_t ESProtocol::ComputeSum(const std::uint8_t* packet) {
  const int n = packet[1];
  unsigned sum = static_cast<unsigned>(n);
  for (int i = 0; i < n; ++i) sum += packet[2 + i];
  return static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

bool ESProtocol::CheckSum(const std::uint8_t* packet, std::size_t size) {
  return size >= 3 && packet[0] == 0x02 && size >= static_cast<std::size_t>(packet[1]) + 3 &&
         packet[2 + packet[1]] == ComputeSum(packet);
}

// ---- requests ---------------------------------------------------------------------------

int ESControl::Frame(std::uint8_t* out, const std::uint8_t* body, int n) {
  out[0] = 0x02;
  out[1] = static_cast<std::uint8_t>(n);
  std::memmove(out + 2, body, static_cast<std::size_t>(n));
  out[2 + n] = ComputeSum(out);
  return n + 3;
}

int ESControl::esAddPreset(std::uint8_t* out, const RouterElement& e) {
  std::uint8_t* at = out;
  *at++ = 0x60;
  *at++ = 0x01;
  *at++ = 0x41;
  *at++ = static_cast<std::uint8_t>(e.matrix);
  *at++ = 0x42;
  *at++ = static_cast<std::uint8_t>(e.level);
  *at++ = 0x43;
  at = Word(at, e.input);
  *at++ = 0x44;
  at = Word(at, e.output);
  *at++ = 0x02;
  return static_cast<int>(at - out);
}

int ESControl::esCommand1(std::uint8_t* out, const RouterElement& e, std::uint8_t code) {
  std::uint8_t body[7] = {code, static_cast<std::uint8_t>(e.matrix), static_cast<std::uint8_t>(e.level)};
  Word(Word(body + 3, e.input), e.output);
  return Frame(out, body, 7);
}

int ESControl::esSwitch1(std::uint8_t* out, const RouterElement& e) {
  return esCommand1(out, e, 0x42);
}

int ESControl::esPrstReadIF(std::uint8_t* out, const RouterElement& e, std::uint8_t code) {
  std::uint8_t body[16];
  int n = esAddPreset(body, e);
  body[n++] = 0x22;
  body[n++] = code;
  return Frame(out, body, n);
}

int ESControl::esChop(std::uint8_t* out, const RouterElement& e, int secondInput) {
  std::uint8_t body[24];
  int n = esAddPreset(body, e);
  body[n++] = 0x58;
  body[n++] = static_cast<std::uint8_t>(e.matrix);
  body[n++] = static_cast<std::uint8_t>(e.level);
  Word(Word(body + n, secondInput), e.output);
  return Frame(out, body, n + 4);
}

// ---- replies ----------------------------------------------------------------------------

ESParser::ESParser(GenericDevice* target) : device(target) {}

void ESParser::RemovePacket(BoundaryInt::BoundaryMessage* message) {
  if (!CheckSum(message->body, message->length))
    return;
  const int n = message->body[1];
  std::memmove(message->body, message->body + 2, static_cast<std::size_t>(n));
  std::memset(message->body + n, 0, static_cast<std::size_t>(message->length - n));
  // The translator reads exactly the packet's body, not the bytes that framed it.
  message->length = static_cast<std::uint16_t>(n);
}

int ESParser::ParseMessage(const BoundaryInt::BoundaryMessage* message) {
  element.kind = 0;
  if (!CheckSum(message->body, message->length))
    return 31;
  const std::uint8_t* body = message->body + 2;
  const int n = message->body[1];
  if (esParserDebug > 0) {
    rtos::shellPrintf("\nESParser: reply of %d bytes:", n);
    for (int i = 0; i < n; ++i) rtos::shellPrintf(" %02X", body[i]);
  }
  for (int at = 0; at < n;) {
    const int length = ExecuteCommand(body, at, n);
    at += length > 0 ? length : 1;
  }
  return 0;
}

int ESParser::NameElement(const std::uint8_t* p, int available, int kind) {
  // matrix, level (not for the panel name), the item number (source and destination names),
  // the name length (1 byte for level and panel names, else 2), the name.
  int at = 0;
  const auto need = [&](int k) { return at + k <= available; };
  if (kind != 0x4D) {
    if (!need(2))
      return -1;
    element.matrix = p[at];
    element.level = p[at + 1];
    at += 2;
  }
  int item = 0;
  if (kind == 0x4E || kind == 0x4F) {
    if (!need(2))
      return -1;
    item = (p[at] << 8) | p[at + 1];
    at += 2;
  }
  const int lengthBytes = kind == 0x5D || kind == 0x4D ? 1 : 2;
  if (!need(lengthBytes))
    return -1;
  const int nameLength = lengthBytes == 1 ? p[at] : (p[at] << 8) | p[at + 1];
  at += lengthBytes;
  if (!need(nameLength))
    return -1;
  char* target = kind == 0x4E   ? element.sourceName
                 : kind == 0x4F ? element.destinationName
                 : kind == 0x5D ? element.levelName
                                : element.panelName;
  std::memcpy(target, p + at, static_cast<std::size_t>(std::min(nameLength, 8)));
  at += nameLength;
  if (kind == 0x4E)
    element.source = item;
  else if (kind == 0x4F)
    element.destination = item;
  return at;
}

int ESParser::Preset(const std::uint8_t* p, int available) {
  int at = 0;
  int items = 1;
  if (available > 0 && p[0] == 0x01) {
    at = 1;
    items = 6;
  }
  for (int i = 0; i < items && at < available; ++i) {
    const std::uint8_t code = p[at++];
    const int left = available - at;
    switch (code) {
      case 0x41:
        if (left < 1)
          return available;
        element.matrix = p[at++];
        break;
      case 0x42:
        if (left < 1)
          return available;
        element.level = p[at++];
        break;
      case 0x43:
      case 0x44:
        if (left < 2)
          return available;
        (code == 0x43 ? element.source : element.destination) = (p[at] << 8) | p[at + 1];
        at += 2;
        break;
      case 0x4E:
      case 0x4F: {
        const int used = NameElement(p + at, left, code);
        if (used < 0)
          return available;
        at += used;
        break;
      }
      case 0x02:
        return at;
      default:
        break;
    }
  }
  return at;
}

int ESParser::ExecuteCommand(const std::uint8_t* body, int at, int end) {
  const std::uint8_t code = body[at];
  const std::uint8_t* p = body + at + 1;
  const int available = end - at - 1;  // bytes after the code
  element.kind = code;
  const auto word = [&](int offset) { return (p[offset] << 8) | p[offset + 1]; };
  // An element whose fields run past the body's end ends the walk.
  const int rest = end - at;
  if (esParserDebug > 1)
    rtos::shellPrintf("\nESParser: element 0x%02X at %d", code, at);
  switch (code) {
    case 0x00:
    case 0x21:
    case 0x27:
    case 0x28:
      return 1;
    case 0x01:
      begin = true;
      return 1;
    case 0x02:
      begin = false;
      itemResponse = false;
      return 1;
    case 0x23:
      itemResponse = true;
      return 1;
    case 0x29: {
      if (available < 2 || available < 2 + p[1])
        return rest;
      lastError = p[0];
      return p[1] + 3;
    }
    case 0x3F:
      if (available < 1)
        return rest;
      if (p[0] == 0x09)
        return 2;
      if (p[0] == 0x07)
        return available >= 2 && p[1] == 0x47 ? 3 : 2;
      return 1;
    case 0x40:
      return available < 1 ? rest : 2;
    case 0x42:
      if (available < 6)
        return rest;
      device->Connect(word(4), word(2), p[1]);
      return 7;
    case 0x47: {
      if (available < 6)
        return rest;
      const int level = p[1], output = word(2), k = word(4);
      if (available < 6 + 2 * k)
        return rest;
      element.statusMatrix = p[0];
      if (k == 0)
        device->Status(level, output, -1, 0);
      for (int i = 0; i < k; ++i) device->Status(level, output, word(6 + 2 * i), 1);
      return 7 + 2 * k;
    }
    case 0x4D:
    case 0x4E:
    case 0x4F:
    case 0x5D: {
      if (!itemResponse)
        return 1;
      const int used = NameElement(p, available, code);
      if (used < 0)
        return rest;
      if (code == 0x4D)
        device->SetMyName(element.panelName, 8);
      else if (code == 0x4E)
        device->SetInputName(element.sourceName, 8, element.source);
      else if (code == 0x4F)
        device->SetOutputName(element.destinationName, 8, element.destination);
      else
        device->SetLevelName(element.levelName, 8, element.level);
      return 1 + used;
    }
    case 0x5C:
      if (!itemResponse)
        return 1;
      if (available < 8)
        return rest;
      for (int i = 0; i < 3; ++i) element.sizes[i] = word(2 + 2 * i);
      device->MatrixSize(element.sizes[0], element.sizes[1], element.sizes[2]);
      return 9;
    case 0x51: {
      if (!itemResponse)
        return 1;
      if (available < 6)
        return rest;
      const int level = p[1], output = word(2), k = word(4);
      if (available < 6 + 2 * k)
        return rest;
      if (k < 1)
        device->LockStatus(output, 0, level, 0);
      for (int i = 0; i < k; ++i) {
        element.source = word(6 + 2 * i);
        device->LockStatus(output, element.source, level, 1);
      }
      return 7 + 2 * k;
    }
    case 0x54: {
      if (!itemResponse)
        return 1;
      if (available < 6)
        return rest;
      const int level = p[1], output = word(2), status = word(4);
      const int length = status != 0 ? 9 : 7;
      if (available < length - 1)
        return rest;
      device->LockStatus(output, element.source, level, status);
      return length;
    }
    case 0x55: {
      if (!itemResponse)
        return 1;
      if (available < 1)
        return rest;
      const int k = p[0];
      const int present = std::min({k, 2, available - 1});
      device->SystemStatus(present >= 1 ? p[1] : -1, present >= 2 ? p[2] : -1);
      return 2 + present;
    }
    case 0x60:
      return 1 + Preset(p, available);
    default:
      return code == 0x43 || code == 0x48 ? 0 : 1;
  }
}

// ---- the controller ---------------------------------------------------------------------

EsToTWGController::EsToTWGController(TWGRouter* owner, int panel)
    : request(BoundaryInt::kHeaderBytes + kRequestBytes), router(owner) {
  translator =
      std::make_unique<EsRtrTranslator>(this, 1, static_cast<std::uint16_t>(panel), EsRtrTranslator::ES_CONTROL_PANEL);
  translator->SetEscpId(1);
  parser = std::make_unique<ESParser>(router);
  GetMatrixSize();
}

EsToTWGController::~EsToTWGController() = default;

template <class Build>
void EsToTWGController::Send(Build build) {
  std::fill(request.begin(), request.end(), 0);
  auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(request.data());
  m->type = 0x30;
  m->port = 1;
  m->index = 1;
  m->acknowledge = 0;
  m->length = static_cast<std::uint16_t>(build(m->body));
  ESParser::RemovePacket(m);
  translator->ParseMessage(m);
}

int EsToTWGController::SendMessage(BoundaryInt::BoundaryMessage* message) {
  responseLength = 0;
  std::lock_guard lock(router->Mutex());
  parser->ParseMessage(message);
  return 0;
}

void EsToTWGController::SetCurrent(int destination, int level) {
  std::lock_guard lock(router->Mutex());
  router->Model().currentDestination = destination;
  router->Model().currentLevel = level;
}

int EsToTWGController::GetMatrixSize() {
  if (esToTWGDebug != 0)
    rtos::shellPrintf("\nEsToTWGController::GetMatrixSize");
  Send([](std::uint8_t* out) { return ESControl::esGetMatrixSize(out); });
  return 0;
}

int EsToTWGController::GetMyName() {
  Send([](std::uint8_t* out) { return ESControl::esGetMyName(out); });
  return 0;
}

int EsToTWGController::GetLevelName(int level) {
  Send([level](std::uint8_t* out) { return ESControl::esGetLevelName(out, {0, level, 0, 0}); });
  return 0;
}

int EsToTWGController::GetNames() {
  int levels, destinations, sources;
  {
    std::lock_guard lock(router->Mutex());
    levels = router->Model().levels;
    destinations = router->Model().destinations;
    sources = router->Model().sources;
  }
  for (int level = 0; level < levels; ++level) {
    GetLevelName(level);
    std::lock_guard lock(router->Mutex());
    for (auto& d : router->Model().destinationTable) d.levelMask |= 1u << level;
    for (auto& s : router->Model().sourceTable) s.levelMask |= 1u << level;
  }
  for (int d = 0; d < destinations; ++d)
    Send([d](std::uint8_t* out) { return ESControl::esGetDestMnemonics(out, {0, -1, 0, d}); });
  for (int s = 0; s < sources; ++s)
    Send([s](std::uint8_t* out) { return ESControl::esGetSourceMnemonics(out, {0, -1, s, 0}); });
  return 0;
}

int EsToTWGController::DoTake(int source, int destination, int level) {
  if (esToTWGDebug != 0)
    rtos::shellPrintf("\nEsToTWGController::DoTake s %d d %d l %d", source, destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esSwitch1(out, {0, level, source, destination}); });
  return 0;
}

int EsToTWGController::GetStatus(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esGetStatus(out, {0, level, 0, destination}); });
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esGetLockByStatus(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::ProtectDest(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esProtectXpt(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::Unprotect(int destination, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esUnprotectXpt(out, {0, level, 0, destination}); });
  return 0;
}

int EsToTWGController::Chop(int destination, int source1, int source2, int level) {
  SetCurrent(destination, level);
  Send([=](std::uint8_t* out) { return ESControl::esChop(out, {0, level, source1, destination}, source2); });
  return 0;
}

}  // namespace rc
