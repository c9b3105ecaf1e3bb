#include "RouterControl/config/images/network/networkDescriptionImage.h"

#include <arpa/inet.h>

#include <cstring>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/engine/crc32.h"

namespace rc {
namespace {

struct TypeName {
  char letter;
  const char* name;
};
constexpr TypeName kTypeNames[] = {{'W', "RavelnSw"}, {'B', "Kelvor  "}, {'C', "VantorCP"}, {'G', "SI-6100 "},
                                   {'H', "VantorHD"}, {'I', "VantorAV"}, {'J', "VantorDV"}, {'K', "VantorAA"},
                                   {'L', "VantorDA"}, {'Q', "LX-5300 "}, {'Z', "RovudeRO"}};

bool HoldsIpAddress(const NETWORK_DESC_ELE& e) {
  return e.address[0] == 0 && e.address[1] == 0;
}

}  // namespace

NetworkDescriptionImage::NetworkDescriptionImage()
    : ConfigImage({.className = "NetworkDescriptionImage",
                   .blankBeforeCurrent = false,
                   .validLine = "      Valid: %s\n",
                   .crcLine = "        CRC: %u\n"}) {
  if (bsp::sysEnetAddrGet(0, myAddress_.data()) != 0) {
    bsp::kx7000DiagDisplayPost(90);
    bsp::kx7000AbdicateControl();
    logEvent(Severity::FATAL, Component::CONFIG, Effects::OPERATIONS, 90);
    bsp::__kx7000_assert("Assertion failed: 0, file networkDescriptionImage, line 51");
  }
  current_->valid = true;
  current_->count = 1;
  current_->list = current_->own = &default_;
}

int NetworkDescriptionImage::Restore(Buffer buffer, bool verbose) {
  DropStagedIdentity();
  alternate_->own = nullptr;
  alternate_->valid = false;
  unsigned long count = 0;
  auto* list = reinterpret_cast<NETWORK_DESC_ELE*>(FindList(buffer, "networkd", sizeof(NETWORK_DESC_ELE), count,
                                                            verbose, false));
  if (list == nullptr) {
    return -1;
  }
  alternate_->list = list;
  alternate_->count = count;
  alternate_->equivalent.assign(count, 0);
  for (unsigned long i = 0; i < count; ++i) {
    BigToHost16(list[i].boardNo);
    alternate_->equivalent[i] = list[i].boardNo;
  }
  for (unsigned long i = 0; i < count; ++i) {
    NETWORK_DESC_ELE& entry = list[i];
    if (std::memcmp(entry.address, myAddress_.data(), myAddress_.size()) == 0) {
      alternate_->own = &entry;
      alternate_->crc = GetBufCrc32(&entry, sizeof entry);
      alternate_->valid = true;
      if (entry.boardNo != i) {
        if (verbose) {
          rtos::shellPrintf("  board_no (%d) doesn't match index (%lu)\n", entry.boardNo, i);
        }
        configDebug(Severity::ERROR, "board_no (%d) doesn't match index (%lu)", {entry.boardNo, i});
      }
    }
    for (unsigned long j = 0; j < count; ++j) {
      if (list[j].boardNo != entry.boardNo && std::memcmp(list[j].name, entry.name, 8) == 0) {
        alternate_->equivalent[i] = list[j].boardNo;
      }
    }
  }
  const NETWORK_DESC_ELE* own = alternate_->own;
  if (own == nullptr) {
    bsp::kx7000DiagDisplayPost(91);
    logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 91, {65535});
    return -1;
  }
  std::uint16_t equivalent = own->boardNo;
  if (own->redundant == 'R' && own->boardNo < count) {
    equivalent = alternate_->equivalent[own->boardNo];
  }
  StageIdentity(own->boardNo, equivalent, static_cast<std::uint8_t>(own->type));
  return 0;
}

void NetworkDescriptionImage::Swap() {
  const bool valid = alternate_->valid;
  ConfigImage::Swap();
  if (valid) {
    CommitStagedIdentity();
  }
}

const NETWORK_DESC_ELE* NetworkDescriptionImage::Board(std::uint16_t board) const {
  return board < current_->count ? &current_->list[board] : nullptr;
}

char NetworkDescriptionImage::GetBoardType(std::uint16_t board) const {
  const auto* e = Board(board);
  return e ? e->type : 0;
}

bool NetworkDescriptionImage::GetRedundant(std::uint16_t board) const {
  const auto* e = Board(board);
  return e && e->redundant == 'R';
}

void NetworkDescriptionImage::GetBoardName(char* buf) const {
  CopyName8(buf, current_->own->name);
}

void NetworkDescriptionImage::GetBoardName(std::uint16_t board, char* buf) const {
  if (const auto* e = Board(board)) {
    CopyName8(buf, e->name);
  }
}

void NetworkDescriptionImage::GetBoardTypeName(std::uint16_t board, char* buf) const {
  const auto* e = Board(board);
  if (e == nullptr) {
    buf[0] = '\0';
    return;
  }
  const char* name = "Unknown ";
  for (const auto& t : kTypeNames) {
    if (t.letter == e->type) {
      name = t.name;
    }
  }
  CopyName8(buf, name);
}

const std::uint8_t* NetworkDescriptionImage::GetBoardAddress(std::uint16_t board) const {
  const auto* e = Board(board);
  return e ? e->address : nullptr;
}

std::uint32_t NetworkDescriptionImage::GetBoardIpAddress(std::uint16_t board) const {
  const auto* e = Board(board);
  if (e == nullptr || !HoldsIpAddress(*e)) {
    return 0;
  }
  std::uint32_t address;
  std::memcpy(&address, e->address + 2, sizeof address);
  return address;
}

int NetworkDescriptionImage::GetBoardIpAddress(std::uint16_t board, char* buf) const {
  const auto* e = Board(board);
  if (e == nullptr || !HoldsIpAddress(*e)) {
    return -1;
  }
  inet_ntop(AF_INET, e->address + 2, buf, INET_ADDRSTRLEN);
  return 0;
}

std::uint16_t NetworkDescriptionImage::GetEquivalentBoardNo(std::uint16_t board) const {
  if (board >= current_->equivalent.size() || board >= current_->count) {
    return board;
  }
  return current_->equivalent[board];
}

std::uint16_t NetworkDescriptionImage::GetBoardNoByName(const char* name) const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    if (std::strncmp(current_->list[i].name, name, 8) == 0) {
      return static_cast<std::uint16_t>(i);
    }
  }
  return 0xFFFF;
}

bool NetworkDescriptionImage::ControlBoard(std::uint16_t board) const {
  const auto* e = Board(board);
  return e && e->type != 'G' && e->type != 'E';
}

bool NetworkDescriptionImage::GetIsLegacyBoardPresent() const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    const char t = current_->list[i].type;
    if (t != 'B' && t != 'W' && t != 'Z') {
      return true;
    }
  }
  return false;
}

int NetworkDescriptionImage::CountControllers(char type) const {
  int n = 0;
  for (unsigned long i = 0; i < current_->count; ++i) {
    n += current_->list[i].type == type && current_->list[i].redundant != 'R';
  }
  return n;
}

void NetworkDescriptionImage::ShowPreamble() {
  rtos::shellPrintf("Board address is ");
  for (auto byte : myAddress_) {
    rtos::shellPrintf("%02x", byte);
  }
  rtos::shellPrintf("\n  boardNumber: %hu\n", GetMyBoardNumber());
  rtos::shellPrintf(" equivalentBN: %hu\n", GetMyEquivalentBoardNumber());
  if (IAmRedundant()) {
    rtos::shellPrintf(" This board is redundant for board %hu\n", GetMyEquivalentBoardNumber());
  }
}

void NetworkDescriptionImage::ShowEpilogue(int level) {
  if (level != 0) {
    TableShow();
  }
}

void NetworkDescriptionImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const NETWORK_DESC_ELE* own = Chosen(which).own;
  if (own == nullptr) {
    return;
  }
  if (own->boardNo == 0xFFFF) {
    rtos::shellPrintf("   board_no: UNDEFINED\n");
  } else {
    rtos::shellPrintf("   board_no: %hu\n", own->boardNo);
  }
  char name[9];
  CopyName8(name, own->name);
  rtos::shellPrintf(" board_name: %s\n", name);
  rtos::shellPrintf("  board_adr: ");
  for (auto byte : own->address) {
    rtos::shellPrintf("%02x", byte);
  }
  rtos::shellPrintf("\n board_type: \"%c\"\n", own->type);
  rtos::shellPrintf("  redundant: \"%c\" (%s)\n", own->redundant, own->redundant == 'R' ? "True" : "False");
}

void NetworkDescriptionImage::TableShow() {
  if (current_->own == nullptr) {
    rtos::shellPrintf("\nNo entries in Network Description table\n");
    return;
  }
  rtos::shellPrintf("\n== NetworkDescriptionImage ==========\n");
  rtos::shellPrintf("===========  \"networkd\" ===========\n");
  rtos::shellPrintf(" board #    name        e-net addr     type  Red\n");
  rtos::shellPrintf("------------------------------------------------\n");
  for (unsigned long i = 0; i < current_->count; ++i) {
    const auto& e = current_->list[i];
    char name[9];
    CopyName8(name, e.name);
    rtos::shellPrintf("  %4.4d    %8.8s  %2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x   %c     %c\n", e.boardNo, name,
                      e.address[0], e.address[1], e.address[2], e.address[3], e.address[4], e.address[5], e.type,
                      e.redundant);
  }
  rtos::shellPrintf("\n========== NetworkDescriptionTable ==\n");
}

}  // namespace rc
