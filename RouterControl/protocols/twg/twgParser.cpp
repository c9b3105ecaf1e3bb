#include "RouterControl/protocols/twg/twgParser.h"

#include <cstring>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t twgParserDebug = 0;

namespace {

constexpr int kMaxName = NpProtocol::kMaxNameField;

void Trace(const char* what, int value) {
  if (twgParserDebug != 0)
    rtos::shellPrintf("\nTWGParser: %s %d", what, value);
}

}  // namespace

TWGParser::TWGParser(GenericController* c, TwgModel* m, rtos::RecursiveMutex* modelMutex)
    : controller(c), model(m), mutex(modelMutex) {
  for (Handler& h : handlers) h = &TWGParser::NotImplemented;
  handlers[TA] = &TWGParser::ParseTA;
  handlers[TD] = &TWGParser::ParseTD;
  handlers[TI] = &TWGParser::ParseTI;
  handlers[PR] = &TWGParser::ParsePR;
  handlers[UP] = &TWGParser::ParseUP;
  handlers[CH] = &TWGParser::ParseCH;
  handlers[QC] = handlers[QD] = handlers[Qd] = &TWGParser::ParseQC;
  handlers[QI] = handlers[Qi] = &TWGParser::ParseQI;
  handlers[QJ] = handlers[Qj] = &TWGParser::ParseQJ;
  handlers[QE] = &TWGParser::ParseQE;
  handlers[QN] = &TWGParser::ParseQN;
  handlers[BK] = &TWGParser::ParseBK;
}

int TWGParser::GetCmdLen(const char* bytes, std::size_t available) {
  const int length = FrameLength(bytes, available);
  return length > 0 ? length : 0;
}

int TWGParser::ParseCmd(char* frame, std::size_t length) {
  errorCode = 0;
  if (length < 1 || frame[0] != SOH) {
    errorCode = 0x8F;
    return -1;
  }
  if (length < 2 || frame[1] != ProtocolID) {
    errorCode = 0x03;
    return -1;
  }
  const char* eot = static_cast<const char*>(std::memchr(frame, EOT, length));
  if (eot == nullptr || eot - frame - 2 > kMaxSpan - 1) {
    errorCode = 0x90;
    return -1;
  }
  const int end = static_cast<int>(eot - frame);
  if (end < 7 || CheckSum(frame, end - 2) != 0) {
    errorCode = 0x8E;
    return -2;
  }
  frame[end - 2] = '\0';
  const int number = FindTwgCommand(frame + 3);
  if (number < 0) {
    errorCode = 0x80;
    Trace("unknown command", 0);
    return -5;
  }
  command = number;
  const int result = (this->*handlers[number])(frame + 3);
  Trace("command result", result);
  return result;
}

int TWGParser::NameCmp(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] == b[i]) {
      if (a[i] == '\0')
        return 0;
      continue;
    }
    const auto blankOr = [](char x, char y) { return x == ' ' && (y == '\0' || y == '\t'); };
    if (blankOr(a[i], b[i]) || blankOr(b[i], a[i]))
      return 0;
    return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
  }
  return 0;
}

bool TWGParser::AllLevels(std::uint32_t mask) const {
  if (mask == 0xFFFFFFFFu)
    return true;
  rtos::LockGuard lock(*mutex);
  const int levels = model->levels;
  if (levels <= 0)
    return true;
  const std::uint32_t all = levels >= 32 ? 0xFFFFFFFFu : (1u << levels) - 1;
  return (mask & all) == all;
}

int TWGParser::GetDest(const char* name) {
  std::uint32_t mask = 0;
  int index = -3;
  return GetDestLevels(name, index, mask) == 0 ? index : -3;
}

int TWGParser::GetDestLevels(const char* name, int& index, std::uint32_t& mask) {
  rtos::LockGuard lock(*mutex);
  for (int d = 0; d < model->destinations; ++d) {
    if (NameCmp(model->destinationTable[d].name, name, kMaxName) == 0) {
      index = d;
      mask = model->destinationTable[d].levelMask;
      model->currentDestination = d;
      return 0;
    }
  }
  errorCode = 0x88;
  index = -3;
  model->currentDestination = -3;
  return -3;
}

int TWGParser::GetSource(const char* name) {
  rtos::LockGuard lock(*mutex);
  for (int s = 0; s < model->sources; ++s) {
    if (NameCmp(model->sourceTable[s].name, name, kMaxName) == 0)
      return s;
  }
  errorCode = 0x89;
  return -3;
}

template <class Operation>
void TWGParser::PerLevel(std::uint32_t mask, Operation operation) {
  if (AllLevels(mask)) {
    operation(-1);
    return;
  }
  for (int level = NextLevel(mask, -1); level >= 0; level = level < 31 ? NextLevel(mask, level) : -1) operation(level);
}

int TWGParser::ParseTA(const char* text) {
  char name[kMaxName + 1] = {};
  if (ParseName(name, kMaxName, text) != 0)
    return -3;
  const int destination = GetDest(name);
  const std::int32_t count = ParseNum(text);
  int result = destination < 0 ? -3 : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (ParseName(name, kMaxName, text) != 0)
      return -3;  // takes already handed on stay
    const auto mask = static_cast<std::uint32_t>(ParseNum(text));
    const int source = GetSource(name);
    if (destination < 0 || source < 0) {
      result = -3;
      continue;
    }
    PerLevel(mask, [&](int level) { controller->DoTake(source, destination, level); });
  }
  return result;
}

int TWGParser::ParseTD(const char* text) {
  char destinationName[kMaxName + 1] = {}, sourceName[kMaxName + 1] = {};
  if (ParseName(destinationName, kMaxName, text) != 0 || ParseName(sourceName, kMaxName, text) != 0)
    return -3;
  const auto mask = static_cast<std::uint32_t>(ParseNum(text));
  const int destination = GetDest(destinationName);
  const int source = GetSource(sourceName);
  if (destination < 0 || source < 0)
    return -3;
  PerLevel(mask, [&](int level) { controller->DoTake(source, destination, level); });
  return 0;
}

int TWGParser::ParseTI(const char* text) {
  const std::int32_t destination = ParseNum(text);
  const std::int32_t source = ParseNum(text);
  const std::int32_t level = ParseNum(text);
  if (destination == -1 || source == -1)
    return -3;
  controller->DoTake(source, destination, level);
  return 0;
}

int TWGParser::ParsePR(const char* text) {
  char name[kMaxName + 1] = {};
  if (ParseName(name, kMaxName, text) != 0)
    return -3;
  const auto mask = static_cast<std::uint32_t>(ParseNum(text));
  const int destination = GetDest(name);
  if (destination < 0)
    return -3;
  PerLevel(mask, [&](int level) { controller->ProtectDest(destination, level); });
  return 0;
}

int TWGParser::ParseUP(const char* text) {
  char name[kMaxName + 1] = {};
  if (ParseName(name, kMaxName, text) != 0)
    return -3;
  const auto mask = static_cast<std::uint32_t>(ParseNum(text));
  const int destination = GetDest(name);
  if (destination < 0)
    return -3;
  PerLevel(mask, [&](int level) { controller->Unprotect(destination, level); });
  return 0;
}

int TWGParser::ParseCH(const char* text) {
  char destinationName[kMaxName + 1] = {}, first[kMaxName + 1] = {}, second[kMaxName + 1] = {};
  if (ParseName(destinationName, kMaxName, text) != 0)
    return -3;
  const std::int32_t flag = ParseNum(text);
  if (flag > 2)
    return -4;
  if (ParseName(first, kMaxName, text) != 0)
    return -3;
  const std::int32_t level = ParseNum(text);
  if (ParseName(second, kMaxName, text) != 0)
    return -3;
  ParseNum(text);  // read and not used
  const int destination = GetDest(destinationName);
  const int source1 = GetSource(first);
  const int source2 = GetSource(second);
  if (destination < 0 || source1 < 0 || source2 < 0)
    return -3;
  controller->Chop(destination, source1, source2, level);
  return 0;
}

int TWGParser::ParseQC(const char* text) {
  char name[kMaxName + 1] = {};
  if (ParseName(name, kMaxName, text) == 0 && name[0] != '\0') {
    int destination = -3;
    std::uint32_t mask = 0;
    if (GetDestLevels(name, destination, mask) != 0)
      return -3;
    argument = destination;
    PerLevel(mask, [&](int level) { controller->GetStatus(destination, level); });
    rtos::LockGuard lock(*mutex);
    model->currentDestination = destination;
    return 0;
  }
  argument = -1;
  controller->GetStatus(-1, -1);
  return 0;
}

int TWGParser::ParseQI(const char* text) {
  const std::int32_t destination = ParseNum(text);
  const std::int32_t level = ParseNum(text);
  argument = destination;
  {
    rtos::LockGuard lock(*mutex);
    model->currentDestination = destination;
    model->currentLevel = level;
  }
  controller->GetStatus(destination, level);
  return 0;
}

int TWGParser::ParseQJ(const char* text) {
  argument = ParseNum(text);
  controller->GetStatus(argument, -1);
  return 0;
}

int TWGParser::ParseQE(const char* text) {
  const std::int32_t code = ParseNum(text);
  rtos::LockGuard lock(*mutex);
  model->errorDefinition = static_cast<std::uint16_t>(code & 0xFFFF);
  return 0;
}

int TWGParser::ParseQN(const char* text) {
  const std::int32_t keyword = ParseParameter(TWGQNArgs, text);
  switch (keyword) {
    case QnS:
    case QnIS:
    case QnD:
    case QnID:
    case QnL:
      argument = keyword;
      return 0;
    default:
      return -4;
  }
}

int TWGParser::ParseBK(const char* text) {
  const std::int32_t keyword = ParseParameter(TWGBKArgs, text);
  argument = keyword;
  switch (keyword) {
    case BkF: {
      const std::int32_t value = ParseNum(text);
      rtos::LockGuard lock(*mutex);
      if (value >= 0)
        model->flags = static_cast<std::uint16_t>(value);
      return 0;
    }
    case Bkf: {
      const std::int32_t value = ParseNum(text);
      rtos::LockGuard lock(*mutex);
      model->flags = static_cast<std::uint16_t>(model->flags & ~static_cast<std::uint32_t>(value));
      return 0;
    }
    case BkD: {
      rtos::LockGuard lock(*mutex);
      model->refresh = 1;
      return 0;
    }
    case BkA:
    case BkP:
      return -4;
    case BkI: {
      const std::int32_t value = ParseNum(text);
      rtos::LockGuard lock(*mutex);
      if (value >= 0)
        model->interval = static_cast<std::uint8_t>(value);
      return 0;
    }
    case BkE: {
      char value[kMaxName + 1] = {};
      if (std::strchr(text, TAB) == nullptr)
        return 0;  // no value: nothing changes
      if (ParseName(value, kMaxName, text) != 0)
        return -3;
      rtos::LockGuard lock(*mutex);
      if (NameCmp(value, "ON", 3) == 0)
        model->echo = 1;
      else if (NameCmp(value, "OFF", 3) == 0)
        model->echo = 0;
      else
        return -3;
      return 0;
    }
    case Bkd:
      controller->GetMyName();
      return 0;
    default:
      return 0;
  }
}

}  // namespace rc
