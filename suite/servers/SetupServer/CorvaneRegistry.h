#pragma once
// The configuration server's reader of the installation's settings (a class apart from
// the socket library's of the same name): the product key HKEY_LOCAL_MACHINE
// "SOFTWARE\Tarnwood\Corvane" with its "Network" and "Path" keys, the control network's
// ports and base address and the installation root, read when the reader is built; the
// multicast interface, read on its first request and kept. Every failure throws its text
// (FailureText). Used on the server's loop only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/common/ClassTable.h"
#include "platform/registry/Key.h"
#include "platform/registry/SettingsStore.h"

namespace suite::setup {

enum class COMServerType { InProcess = 0, Local = 1 };

// One code file of the active folder, as the set activation records it under "Code".
struct CodeFileRecord {
  std::uint32_t crc = 0;  // the low 16 bits of "crc"
  std::uint32_t size = 0;
  std::uint32_t time = 0;
  std::string name;  // kept whole, whatever its length
};

class CorvaneRegistry {
 public:
  static constexpr std::string_view kProductKey = "SOFTWARE\\Tarnwood\\Corvane";

  // Opens the three keys and reads the ports, the base address and the root path.
  CorvaneRegistry();

  // A value of `key`: "Could not get a value in CorvaneRegistry::GetRegDword" /
  // "...::GetRegString" when it is missing or of the other type.
  static std::uint32_t GetRegDword(const platform::registry::Key& key, std::string_view name);
  static std::string GetRegString(const platform::registry::Key& key, std::string_view name);
  // A subkey of `key`: "Could not open a key in CorvaneRegistry::OpenKey".
  platform::registry::Key OpenKey(const platform::registry::Key& key, std::string_view subkey) const;
  // Creates it when missing: "Could not create a key in CorvaneRegistry::CreateKey".
  platform::registry::Key CreateKey(const platform::registry::Key& key, std::string_view subkey);
  // Deletes the subkey with everything below it (created first when missing):
  // "Could not delete a key in CorvaneRegistry::DeleteRegKey".
  void DeleteRegKey(const platform::registry::Key& key, std::string_view subkey);

  // The class's registration as a local server of `program`; any other type throws
  // "Unknown or unsupported COM Server type in CorvaneRegistry::RegisterServer.".
  static void RegisterServer(const platform::com::ClassRegistration& entry, const std::string& program,
                             COMServerType type);
  static void UnregisterServer(const platform::com::ClassRegistration& entry, COMServerType type);
  // The braced class id; "length < CLSID_STRING_SIZE in CLSIDtochar()" when `bufferSize`
  // leaves no room for it and its NUL (39 characters).
  static std::string CLSIDtochar(const platform::com::ClassRegistration& entry, std::size_t bufferSize);

  const platform::registry::Key& ProductKey() const { return product_; }
  const std::string& GetRootPath() const { return root_; }
  std::uint16_t GetRebootPort() const { return rebootPort_; }
  std::uint16_t GetCommunicationPort() const { return commPort_; }
  // In host byte order.
  std::uint32_t GetBaseAddress() const { return baseAddress_; }
  // Read on the first request and kept; 0 when it cannot be read.
  std::uint32_t GetMulticastInterface();

 private:
  platform::registry::SettingsStore store_;
  platform::registry::Key product_;
  platform::registry::Key network_;
  platform::registry::Key path_;
  std::uint16_t commPort_ = 0;
  std::uint16_t rebootPort_ = 0;
  std::uint32_t baseAddress_ = 0;
  std::string root_;
  std::optional<std::uint32_t> multicastInterface_;
};

}  // namespace suite::setup
