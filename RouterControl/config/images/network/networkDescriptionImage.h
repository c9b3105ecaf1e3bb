#pragma once
// The network description: one entry per board of the control network (number, name,
// network address, type letter, redundancy flag), list "networkd". Restore finds this
// board's own entry by its Ethernet address and so works out the board's identity
// (staged until Swap, see ConfigData).

#include <array>
#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct NETWORK_DESC_ELE {
  std::uint16_t boardNo;
  char name[8];
  std::uint8_t address[6];  // Ethernet address, or 00 00 and an IPv4 address in network order
  char type;
  char redundant;  // 'R': the standby partner of the board of the same name
};
static_assert(sizeof(NETWORK_DESC_ELE) == 18);

struct NetworkDescriptionCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  NETWORK_DESC_ELE* list = nullptr;
  NETWORK_DESC_ELE* own = nullptr;
  std::vector<std::uint16_t> equivalent;  // per element
};

class NetworkDescriptionImage : public ConfigImage<NetworkDescriptionCopy> {
 public:
  NetworkDescriptionImage();

  const char* GetImageName() const override { return "NetworkDescription"; }
  int Restore(Buffer buffer, bool verbose) override;
  void Swap() override;
  void ListShow(WHICH_IMAGE which, int level) override;
  void TableShow();

  std::uint16_t GetBoardNo() const { return current_->own->boardNo; }
  char GetBoardType() const { return current_->own->type; }
  char GetBoardType(std::uint16_t board) const;
  char GetABoardType(std::uint16_t board) const { return GetBoardType(board); }
  bool GetRedundant() const { return current_->own->redundant == 'R'; }
  bool GetRedundant(std::uint16_t board) const;
  void GetBoardName(char* buf) const;
  void GetBoardName(std::uint16_t board, char* buf) const;
  void GetBoardTypeName(std::uint16_t board, char* buf) const;
  const std::uint8_t* GetBoardAddress() const { return myAddress_.data(); }
  const std::uint8_t* GetBoardAddress(std::uint16_t board) const;
  // The IPv4 address (network order) of a board reached by IP, else 0.
  std::uint32_t GetBoardIpAddress(std::uint16_t board) const;
  // The dotted form of that address: 0, or -1 when the board has none.
  int GetBoardIpAddress(std::uint16_t board, char* buf) const;
  unsigned long GetNumberOfBoards() const { return current_->count; }
  std::uint16_t GetEquivalentBoardNo(std::uint16_t board) const;
  std::uint16_t GetBoardNoByName(const char* name) const;
  bool BoardRV(std::uint16_t board) const { return GetBoardType(board) == 'W'; }
  bool ControlBoard(std::uint16_t board) const;
  bool GetIsLegacyBoardPresent() const;
  int GetNoEsLanControllers() const { return CountControllers('E'); }
  int GetNoNpLanControllers() const { return CountControllers('f'); }

 protected:
  void ShowPreamble() override;
  void ShowEpilogue(int level) override;

 private:
  const NETWORK_DESC_ELE* Board(std::uint16_t board) const;
  int CountControllers(char type) const;

  std::array<std::uint8_t, 6> myAddress_{};
  NETWORK_DESC_ELE default_{0xFFFF, {'D', 'e', 'f', 'a', 'u', 'l', 't', 0}, {}, ' ', ' '};
};

}  // namespace rc
