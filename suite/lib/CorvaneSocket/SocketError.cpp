#include "suite/lib/CorvaneSocket/SocketError.h"

#include <cerrno>
#include <filesystem>

namespace suite::socket {

namespace {

struct NetworkError {
  int code;
  int errnoValue;  // 0: no Linux error maps onto this code
  std::string_view text;
};

// The network error codes and their texts, with the Linux error each one stands for.
constexpr NetworkError kNetworkErrors[] = {
    {10004, EINTR, "WSAEINTR - Interrupted function call"},
    {10009, EBADF, "WSAEBADF"},
    {10013, EACCES, "WSAEACCES - Permission denied"},
    {10014, EFAULT, "WSAEFAULT - Bad Address"},
    {10022, EINVAL, "WSAEINVAL - Invalid Argument"},
    {10024, EMFILE, "WSAEMFILE - Too many open sockets"},
    {10035, EWOULDBLOCK, "WSAEWOULDBLOCK - Resource temporarily unavailable"},
    {10036, EINPROGRESS, "WSAEINPROGRESS - Operation now in progress"},
    {10037, EALREADY, "WSAEALREADY - Operation already in progress"},
    {10038, ENOTSOCK, "WSAENOTSOCK - Socket operation on non-socket"},
    {10039, EDESTADDRREQ, "WSAEDESTADDRREQ - Destination address required"},
    {10040, EMSGSIZE, "WSAEMSGSIZE - Message too long"},
    {10041, EPROTOTYPE, "WSAEPROTOTYPE - Protocol wrong type for socket"},
    {10042, ENOPROTOOPT, "WSAENOPROTOOPT - Bad protocol option"},
    {10043, EPROTONOSUPPORT, "WSAEPROTONOSUPPORT - Protocol family not supported"},
    {10044, ESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT - Socket type not supported"},
    {10045, EOPNOTSUPP, "WSAEOPNOTSUPP - Operation not supported"},
    {10046, EPFNOSUPPORT, "WSAEPFNOSUPPORT - Protocol family not supported"},
    {10047, EAFNOSUPPORT, "WSAEAFNOSUPPORT - Address family not supported by protocol family"},
    {10048, EADDRINUSE, "WSAEADDRINUSE - Address already in use"},
    {10049, EADDRNOTAVAIL, "WSAEADDRNOTAVAIL - Cannot assign requested address"},
    {10050, ENETDOWN, "WSAENETDOWN - Network is down"},
    {10051, ENETUNREACH, "WSAENETUNREACH - Network is unreachable"},
    {10052, ENETRESET, "WSAENETRESET - Network dropped connection on reset"},
    {10053, ECONNABORTED, "WSAECONNABORTED - Software caused connection abort"},
    {10054, ECONNRESET, "WSAECONNRESET - Connection reset by peer"},
    {10055, ENOBUFS, "WSAENOBUFS - No buffer space available"},
    {10056, EISCONN, "WSAEISCONN - Socket is already connected"},
    {10057, ENOTCONN, "WSAENOTCONN - Socket is not connected"},
    {10058, ESHUTDOWN, "WSAESHUTDOWN - Cannot send after socket shutdown"},
    {10059, ETOOMANYREFS, "WSAETOOMANYREFS"},
    {10060, ETIMEDOUT, "WSAETIMEDOUT - Connection timed out"},
    {10061, ECONNREFUSED, "WSAECONNREFUSED - Connection refused"},
    {10062, ELOOP, "WSAELOOP"},
    {10063, ENAMETOOLONG, "WSAENAMETOOLONG"},
    {10064, EHOSTDOWN, "WSAEHOSTDOWN - Host is down"},
    {10065, EHOSTUNREACH, "WSAEHOSTUNREACH - No route to host"},
    {10066, ENOTEMPTY, "WSAENOTEMPTY"},
    {10067, 0, "WSAEPROCLIM - Too many processes"},
    {10068, EUSERS, "WSAEUSERS"},
    {10069, EDQUOT, "WSAEDQUOT"},
    {10070, ESTALE, "WSAESTALE"},
    {10071, EREMOTE, "WSAEREMOTE"},
    {10091, 0, "WSASYSNOTREADY - Network subsystem is not available"},
    {10092, 0, "WSAVERNOTSUPPORTED - WINSOCK.DLL version out of range"},
    {10093, 0, "WSANOTINITIALISED - Successful WSAStartup() not yet performed"},
    {10101, 0, "WSAEDISCON - The remote party has initiated a graceful shutdown sequence"},
    {10102, 0, "WSAENOMORE"},
    {10103, ECANCELED, "WSAECANCELLED"},
    {10104, 0, "WSAEINVALIDPROCTABLE"},
    {10105, 0, "WSAEINVALIDPROVIDER"},
    {10106, 0, "WSAEPROVIDERFAILEDINIT"},
    {10107, 0, "WSASYSCALLFAILURE"},
    {10108, 0, "WSASERVICE_NOT_FOUND"},
    {10109, 0, "WSATYPE_NOT_FOUND"},
    {10110, 0, "WSA_E_NO_MORE"},
    {10111, 0, "WSA_E_CANCELLED"},
    {10112, 0, "WSAEREFUSED"},
    {11001, 0, "WSAHOST_NOT_FOUND - Host not found"},
    {11002, 0, "WSATRY_AGAIN - Non-authoritative host not found"},
    {11003, 0, "WSANO_RECOVERY - This is a non-recoverable error"},
    {11004, 0, "WSANO_DATA - Valid name, no data record of requested type"},
};

std::string head(const std::source_location& where) {
  return std::filesystem::path(where.file_name()).filename().string() + ":";
}

}  // namespace

std::string ReportText(std::string_view message, const std::source_location& where) {
  return head(where) + std::string(message) + std::to_string(where.line());
}

std::string ReportMessage(std::string_view report) {
  const auto colon = report.find(':');
  if (colon == std::string_view::npos || !report.substr(0, colon).ends_with(".cpp"))
    return std::string(report);
  std::string_view message = report.substr(colon + 1);
  while (!message.empty() && message.back() >= '0' && message.back() <= '9')
    message.remove_suffix(1);
  return std::string(message);
}

std::string SocketErrorText(int code, std::string_view detail, const std::source_location& where) {
  std::string text = head(where);
  const std::string line = std::to_string(where.line());
  if (code == 0) {
    text += "No error at line " + line;
  } else if (code <= 10000 || code >= 11005) {
    text += "Unknown socket error at line " + line;
  } else {
    const std::string_view name = NetworkErrorName(code);
    text += (name.empty() ? std::string("Unknown socket error ") : std::string(name)) + " at line " + line;
  }
  if (!detail.empty())
    text += "(" + std::string(detail) + ")";
  return text;
}

int NetworkErrorCode(int errnoValue) {
  if (errnoValue == 0)
    return 0;
  if (errnoValue == EAGAIN)
    errnoValue = EWOULDBLOCK;
  for (const NetworkError& e : kNetworkErrors) {
    if (e.errnoValue == errnoValue)
      return e.code;
  }
  return 10000 + errnoValue;
}

std::string_view NetworkErrorName(int code) {
  for (const NetworkError& e : kNetworkErrors) {
    if (e.code == code)
      return e.text;
  }
  return {};
}

}  // namespace suite::socket
