#include "formats/tnp/npProtocol.h"

#include <bit>
#include <cstring>

namespace rc {

const NpCmd NpProtocol::NpCmds[] = {
    {"AS", AS}, {"BK", BK}, {"CH", CH}, {"CT", CT}, {"DA", DA}, {"PR", PR}, {"QA", QA}, {"QC", QC},     {"QD", QD},
    {"Qd", Qd}, {"QE", QE}, {"QI", QI}, {"Qi", Qi}, {"QJ", QJ}, {"Qj", Qj}, {"QL", QL}, {"Ql", Ql},     {"QN", QN},
    {"QT", QT}, {"QV", QV}, {"ST", ST}, {"TA", TA}, {"TD", TD}, {"TI", TI}, {"TJ", TJ}, {"TM", TM},     {"TS", TS},
    {"UP", UP}, {"PI", PI}, {"UI", UI}, {"SB", SB}, {"UB", UB}, {"YN", YN}, {"RE", RE}, {"", kCommands}};

const NpCmd NpProtocol::NpBKArgs[] = {{"N", BkN}, {"R", BkR}, {"T", BkT}, {"t", Bkt},   {"F", BkF},
                                      {"f", Bkf}, {"D", BkD}, {"A", BkA}, {"P", BkP},   {"I", BkI},
                                      {"E", BkE}, {"d", Bkd}, {"2", Bk2}, {"", kBkArgs}};

const NpCmd NpProtocol::NpQNArgs[] = {{"S", QnS},   {"D", QnD},   {"L", QnL},   {"V", QnV},   {"R", QnR},
                                      {"T", QnT},   {"M", QnM},   {"Y", QnY},   {"IS", QnIS}, {"ID", QnID},
                                      {"XS", QnXS}, {"XD", QnXD}, {"XL", QnXL}, {"", kQnArgs}};

const NpCmd NpProtocol::NpSBArgs[] = {{"DS", SbDS}, {"DJ", SbDJ}, {"", kSbArgs}};

const NpError NpProtocol::NpErrors[] = {{0x01, "Directed response error"},
                                        {0x02, "Unknown error code"},
                                        {0x03, "Internal system error"},
                                        {0x04, "System table error"},
                                        {0x05, "Command not implemented"},
                                        {0x06, "Semaphore create error"},
                                        {0x07, "Semaphore give error"},
                                        {0x08, "Semaphore take error"},
                                        {0x42, "Unknown destination name"},
                                        {0x43, "Unknown source name"},
                                        {0x44, "Unknown salvo name"},
                                        {0x45, "Unknown level bitmap"},
                                        {0x46, "Invalid control level"},
                                        {0x47, "No permission. Configured as query only device"},
                                        {0x48, "No permission. Chop not allowed"},
                                        {0x49, "No permission. Salvo not allowed"},
                                        {0x4A, "No permission. Monitor control not allowed"},
                                        {0x4B, "Send to MCPU error"},
                                        {0x4C, "Redirect coProc messages error"},
                                        {0x4D, "Assignments not enabled"},
                                        {0x4E, "New net detected, but not active"},
                                        {0x4F, "Previously detected net now not active"},
                                        {0x80, "Unknown command"},
                                        {0x81, "CL-CMD Disabled"},
                                        {0x82, "Bad CL-CMD syntax"},
                                        {0x83, "Invalid number of sources"},
                                        {0x84, "Invalid error code"},
                                        {0x85, "Incomplete command packet"},
                                        {0x86, "Separator field missing"},
                                        {0x87, "Invalid protect flag"},
                                        {0x88, "Invalid destination name"},
                                        {0x89, "Invalid source name"},
                                        {0x8A, "Too many sources specified in take command"},
                                        {0x8B, "Invalid parameter"},
                                        {0x8C, "Invalid flag"},
                                        {0x8D, "Error code not used"},
                                        {0x8E, "Checksum error"},
                                        {0x8F, "Level4 embedded SOH error"},
                                        {0x90, "Level4 embedded EOT error"},
                                        {0x91, "Invalid destination index"},
                                        {0x92, "Unknown destination index"},
                                        {0x93, "Invalid source index"},
                                        {0x94, "Unknown source index"},
                                        {0x95, "Invalid level Index"},
                                        {0x96, "Invalid control level Index"},
                                        {0x97, "Destination is not present in the level"},
                                        {0x98, "Rooms not enabled"},
                                        {0x99, "Room count is zero"},
                                        {0x9A, "Unknown destination status"},
                                        {0x9B, "Error setting time"},
                                        {0x9C, "Date format error"},
                                        {0x9D, "Time format error"},
                                        {0x9E, "Invalid salvo name"},
                                        {kEndErrorCode, ""}};

char NpProtocol::toupper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool NpProtocol::isxdigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int NpProtocol::hatoi(char c) {
  c = toupper(c);
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

std::uint32_t NpProtocol::atoin(const char* text, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = (value << 4) | static_cast<std::uint32_t>(hatoi(text[i]) & 0xF);
  return value;
}

int NpProtocol::BuildCmdHeader(char* buffer, const char* word, int continuation) {
  buffer[0] = SOH;
  buffer[1] = ProtocolID;
  buffer[2] = HexToAscii[continuation & 0xF];
  return 3 + PutStr(buffer + 3, word);
}

int NpProtocol::BuildRespHeader(char* buffer, const char* word, int continuation) {
  buffer[0] = SOH;
  buffer[1] = ProtocolID;
  buffer[2] = HexToAscii[continuation & 0xF];
  buffer[3] = word[1];
  buffer[4] = word[0];
  return 5;
}

int NpProtocol::PutNum(char* buffer, std::uint32_t value, int width) {
  if (width > 8)
    return 0;
  for (int i = width - 1; i >= 0; --i, value >>= 4) buffer[i] = HexToAscii[value & 0xF];
  return width;
}

int NpProtocol::PutNum(char* buffer, std::uint32_t value) {
  const int width = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  return PutNum(buffer, value, width);
}

int NpProtocol::PutStr(char* buffer, const char* text) {
  const auto n = std::strlen(text);
  std::memcpy(buffer, text, n);
  return static_cast<int>(n);
}

std::int32_t NpProtocol::GetNum(const char* text, int& count) {
  std::uint32_t value = 0;
  count = 0;
  while (isxdigit(text[count])) value = (value << 4) | static_cast<std::uint32_t>(hatoi(text[count++]));
  return static_cast<std::int32_t>(value);
}

std::int32_t NpProtocol::GetNum(const char*& text) {
  if (*text != '\0' && !isxdigit(*text))
    ++text;
  int count = 0;
  const std::int32_t value = GetNum(text, count);
  text += count;
  return value;
}

std::int32_t NpProtocol::ParseNum(const char*& text) {
  const char* tab = std::strchr(text, TAB);
  if (tab == nullptr)
    return -1;
  text = tab + 1;
  int count = 0;
  const std::int32_t value = GetNum(text, count);
  text += count;
  return count == 0 ? -1 : value;
}

int NpProtocol::ParseName(char* name, int max, const char*& text) {
  if (name == nullptr)
    return -3;
  std::memset(name, 0, static_cast<std::size_t>(max) + 1);
  const char* tab = std::strchr(text, TAB);
  if (tab == nullptr)
    return -3;
  text = tab + 1;
  int n = 0;
  while (n < max && *text != '\0' && *text != TAB) name[n++] = *text++;
  if (n == max && *text != '\0' && *text != TAB)
    return -3;
  name[n] = '\0';
  return 0;
}

std::int32_t NpProtocol::ParseParameter(const NpCmd* table, const char*& text) {
  const char* tab = std::strchr(text, TAB);
  if (tab == nullptr) {
    text += std::strlen(text);
  } else {
    text = tab + 1;
  }
  int i = 0;
  for (; table[i].word[0] != '\0'; ++i) {
    const auto n = std::strlen(table[i].word);
    if (std::strncmp(text, table[i].word, n) == 0) {
      text += n;
      return table[i].number;
    }
  }
  return table[i].number;
}

namespace {

std::uint8_t sumOf(const char* message, int count) {
  std::uint8_t sum = 0;
  for (int i = 1; i < count; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(message[i]));
  return static_cast<std::uint8_t>(0x100 - sum);
}

}  // namespace

int NpProtocol::CheckSum(const char* message, int count) {
  const std::uint8_t sum = sumOf(message, count);
  const char high = HexToAscii[sum >> 4], low = HexToAscii[sum & 0xF];
  return toupper(message[count]) == high && toupper(message[count + 1]) == low ? 0 : -2;
}

void NpProtocol::BuildCkSum(char* message, int count) {
  const std::uint8_t sum = sumOf(message, count);
  message[count] = HexToAscii[sum >> 4];
  message[count + 1] = HexToAscii[sum & 0xF];
  message[count + 2] = EOT;
}

int NpProtocol::FrameLength(const char* block, std::size_t available) {
  if (available == 0)
    return 0;
  if (block[0] != SOH)
    return -1;
  if (available < 2)
    return 0;
  if (block[1] != ProtocolID)
    return -1;
  const std::size_t limit = available < static_cast<std::size_t>(kMaxFrame) ? available : kMaxFrame;
  const void* eot = std::memchr(block + 2, EOT, limit - 2);
  if (eot == nullptr)
    return available >= static_cast<std::size_t>(kMaxFrame) ? -1 : 0;
  const int count = static_cast<int>(static_cast<const char*>(eot) - block) - 2;
  // The checksum digits follow the identifier at the least.
  if (count < 2 || CheckSum(block, count) != 0)
    return -1;
  return count + 3;
}

int NpProtocol::InsertLevelBits(char* buffer, std::uint32_t mask) {
  return PutNum(buffer, mask, 8);
}

int NpProtocol::InsertLevelBit(char* buffer, int level) {
  return InsertLevelBits(buffer, level >= 0 && level < 32 ? std::uint32_t{1} << level : 0);
}

std::uint32_t NpProtocol::ExtractLevelBits(const char* text) {
  return atoin(text, 8);
}

int NpProtocol::NLevels(std::uint32_t mask) {
  return std::popcount(mask);
}

int NpProtocol::NextLevel(std::uint32_t mask, int previous) {
  if (previous < -1 || previous > 30)
    return -1;
  const std::uint32_t above = mask & ~static_cast<std::uint32_t>((std::uint64_t{1} << (previous + 1)) - 1);
  return above == 0 ? -1 : std::countr_zero(above);
}

int NpProtocol::NumErrCodes() {
  int n = 0;
  while (n < 999 && NpErrors[n].code != kEndErrorCode) ++n;
  return n;
}

const char* NpProtocol::ErrorText(std::int32_t code) {
  for (int i = 0; NpErrors[i].code != kEndErrorCode; ++i)
    if (NpErrors[i].code == code)
      return NpErrors[i].text;
  return nullptr;
}

int NpProtocol::FindCommand(const char* word) {
  for (int i = 0; i < kCommands; ++i)
    if (NpCmds[i].word[0] == word[0] && NpCmds[i].word[1] == word[1])
      return i;
  return -1;
}

}  // namespace rc
