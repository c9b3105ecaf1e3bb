#pragma once
// The IPv4 address of every board, indexed by board number: list "ip", 4 bytes per
// board in network order, taken as they stand. 0.0.0.0 marks a board without one.

#include <netinet/in.h>

#include <cstdint>

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class IpImage : public ListImage {
 public:
  IpImage();

  const char* GetImageName() const override { return "IpAddr"; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // A board at or beyond the element count gives 0.0.0.0.
  in_addr GetIpAddr(std::uint16_t board) const;
  void GetIpAddr(std::uint16_t board, in_addr& addr) const { addr = GetIpAddr(board); }
  // Dotted-decimal text into `buf` (at least 16 bytes).
  void GetDotDecIpAddr(std::uint16_t board, char* buf) const;
  static void GetIpAddrFromSet(const ListCopy& set, std::uint16_t board, in_addr& addr);
};

}  // namespace rc
