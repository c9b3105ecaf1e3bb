#include "suite/clients/controls/filegate/FileAccessCtl.h"

#include <algorithm>

namespace suite::controls {

namespace {

constexpr const char* kFileGateProgId = "Corvane.File.Access.Server";
constexpr const char* kFileGateName = "File Access Server";

}  // namespace

FileAccessCtl::FileAccessCtl() : server_(kFileGateProgId, kFileGateName) {}

FileAccessCtl::FileAccessCtl(platform::com::ComPtr<schema::IFileAccess> component)
    : server_(kFileGateProgId, kFileGateName) {
  server_.adopt(std::move(component));
}

void FileAccessCtl::Connect() {
  server_.get();
}

std::int32_t FileAccessCtl::Open(const std::string& name, std::uint16_t mode, std::uint16_t location) {
  std::int32_t handle = 0;
  server_.call(
      "Could not open the file.",
      [&](auto& c) {
        auto q = c.openRequest();
        q.setFilenamelen(static_cast<std::uint16_t>(name.size() + 1));
        q.setFilename(name);
        q.setMode(mode);
        q.setLocation(location);
        return q;
      },
      [&](auto& r) { handle = r.getHandle(); });
  return handle;
}

std::string FileAccessCtl::Read(std::int32_t handle, std::size_t size) {
  std::string bytes;
  server_.call(
      "Could not read the file.",
      [&](auto& c) {
        auto q = c.readRequest();
        q.setHandle(handle);
        q.setReadsize(static_cast<std::int32_t>(size));
        return q;
      },
      [&](auto& r) {
        const auto data = r.getBuffer();
        bytes.assign(reinterpret_cast<const char*>(data.begin()), std::min<std::size_t>(data.size(), size));
      });
  return bytes;
}

void FileAccessCtl::Write(std::int32_t handle, const std::string& bytes) {
  server_.call(
      "Could not write the file.",
      [&](auto& c) {
        auto q = c.writeRequest();
        q.setHandle(handle);
        q.setWritesize(static_cast<std::int32_t>(bytes.size()));
        q.setBuffer(kj::arrayPtr(reinterpret_cast<const capnp::byte*>(bytes.data()), bytes.size()));
        return q;
      },
      [](auto&) {});
}

void FileAccessCtl::Close(std::int32_t handle) {
  server_.call(
      "Could not close the file.",
      [&](auto& c) {
        auto q = c.closeRequest();
        q.setHandle(handle);
        return q;
      },
      [](auto&) {});
}

}  // namespace suite::controls
