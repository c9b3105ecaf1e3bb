#include "RouterControl/protocols/twg/esParser.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t esParserDebug = 0;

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


}  // namespace rc
