#pragma once
// The result codes of component calls (HRESULT) with the platform's values, their tests, and the
// error thrown with one (ComError).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::com {

// Result codes of component calls, with the platform's values, so that the
// client programs test for the codes they always tested for.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);
inline constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);
inline constexpr HRESULT RPC_S_SERVER_UNAVAILABLE = static_cast<HRESULT>(0x800706BA);

inline bool FAILED(HRESULT hr) {
  return hr < 0;
}
inline bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}

// "0x80004005"
std::string hresultHex(HRESULT hr);

// A failure of the layer itself (activation, transport), with its code and a text
// naming the class, the endpoint and the cause.
// Its text is a string of its own, copied with it: the standard exception's text is shared
// between copies, which the runtime's thread and the caller's destroy and read apart.
class ComError : public std::runtime_error {
 public:
  ComError(HRESULT code, const std::string& text) : std::runtime_error(std::string()), code_(code), text_(text) {}
  HRESULT code() const { return code_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  HRESULT code_;
  std::string text_;
};

}  // namespace platform::com
