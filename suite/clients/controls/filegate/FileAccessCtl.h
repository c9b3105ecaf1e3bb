#pragma once
// The file gate: files in the installation's fixed folders, opened by name in a location
// and then read and written through the handle the open gives. A failed call raises the
// server's text and result code (ServerLink). Copies share one component once it is made.
// Used on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/activation/ComPtr.h"
#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/schema/fileaccess.capnp.h"

namespace suite::controls {

class FileAccessCtl {
 public:
  FileAccessCtl();
  // Over a component the caller has made.
  FileAccessCtl(platform::com::ComPtr<schema::IFileAccess> component);

  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();
  // Whether the component is at hand: made by Connect or by a first call, or given.
  explicit operator bool() const { return server_.created(); }

  // `mode` and `location` as the schema's open gives them; returns the file's handle.
  std::int32_t Open(const std::string& name, std::uint16_t mode, std::uint16_t location);
  // At most `size` bytes from the file's position, whatever the answer claims; none at its end.
  std::string Read(std::int32_t handle, std::size_t size);
  void Write(std::int32_t handle, const std::string& bytes);
  void Close(std::int32_t handle);

 private:
  ServerLink<schema::IFileAccess> server_;
};

}  // namespace suite::controls
