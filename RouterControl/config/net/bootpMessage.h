#pragma once
// A BOOTP message as it travels (RFC 951): 300 bytes, every multi-byte field in
// network order, kept as bytes so that the layout has no padding. The saved reply
// BOOTP.DAT holds one of these byte for byte.

#include <cstddef>
#include <cstdint>

namespace rc {

struct bootp_msg {
  std::uint8_t op;  // 1 request, 2 reply
  std::uint8_t htype;
  std::uint8_t hlen;
  std::uint8_t hops;
  std::uint8_t xid[4];
  std::uint8_t secs[2];
  std::uint8_t unused[2];  // the broadcast flag lives in the first byte's high bit
  std::uint8_t ciaddr[4];
  std::uint8_t yiaddr[4];
  std::uint8_t siaddr[4];
  std::uint8_t giaddr[4];
  std::uint8_t chaddr[16];
  char sname[64];
  char file[128];
  std::uint8_t vend[64];
};
static_assert(sizeof(bootp_msg) == 300);

inline constexpr std::uint8_t kBootRequest = 1;
inline constexpr std::uint8_t kBootReply = 2;
inline constexpr std::uint8_t kVendorCookie[4] = {99, 130, 83, 99};
inline constexpr std::uint8_t kTagPad = 0;
inline constexpr std::uint8_t kTagRouter = 3;
inline constexpr std::uint8_t kTagCorvane = 130;
inline constexpr std::uint8_t kTagEnd = 255;

}  // namespace rc
