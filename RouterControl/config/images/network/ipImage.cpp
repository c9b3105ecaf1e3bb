#include "RouterControl/config/images/network/ipImage.h"

#include <arpa/inet.h>

#include <cstring>

namespace rc {

IpImage::IpImage() : ListImage({.className = "IpImage"}) {
  current_->valid = true;
}

int IpImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, "ip", 4, 0, verbose, false);
}

void IpImage::GetIpAddrFromSet(const ListCopy& set, std::uint16_t board, in_addr& addr) {
  addr.s_addr = 0;
  if (board < set.count) {
    std::memcpy(&addr.s_addr, set.list + 4 * board, 4);
  }
}

in_addr IpImage::GetIpAddr(std::uint16_t board) const {
  in_addr addr;
  GetIpAddrFromSet(*current_, board, addr);
  return addr;
}

void IpImage::GetDotDecIpAddr(std::uint16_t board, char* buf) const {
  const in_addr addr = GetIpAddr(board);
  inet_ntop(AF_INET, &addr, buf, INET_ADDRSTRLEN);
}

void IpImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const ListCopy& set = Chosen(which);
  rtos::shellPrintf("brd ip address dotted decimal\n");
  rtos::shellPrintf("--  ---------- ---------------\n");
  for (unsigned long board = 0; board < set.count; ++board) {
    in_addr addr;
    GetIpAddrFromSet(set, static_cast<std::uint16_t>(board), addr);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &addr, text, sizeof text);
    rtos::shellPrintf("%2d  0x%0lX %s\n", static_cast<int>(board), static_cast<unsigned long>(addr.s_addr), text);
  }
}

}  // namespace rc
