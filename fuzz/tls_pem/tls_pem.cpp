// The TLS identity of the components between PCs read from PEM files of any bytes, as
// corvane-activator (the server side) and a program's runtime (the client side) read them:
// the input's files "@ca", "@cert" and "@key" (fuzz/folderInput.h; a missing one is not set),
// and a first line "server" or "client" saying which side reads them, "open" to leave the key
// file readable by others. A file that holds nothing usable is refused with the components'
// access error, never another failure; a key file others may read is always refused; and an
// identity that is taken has a server context and a client.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"
#include "platform/com/common/HResult.h"
#include "platform/com/transport/Tls.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view first = input.substr(0, input.find('\n'));
  const bool server = first.find("server") != std::string_view::npos;
  const bool open = first.find("open") != std::string_view::npos;
  const fs::path folder = fuzz::ProcessFolder() / "tls";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  fuzz::WriteFolderInput(input, folder);

  platform::com::ComSettings settings;
  for (auto [name, field] : {std::pair{"ca", &settings.caFile}, std::pair{"cert", &settings.certificateFile},
                             std::pair{"key", &settings.keyFile}}) {
    if (fs::exists(folder / name))
      *field = (folder / name).string();
  }
  if (!settings.keyFile.empty())
    ::chmod(settings.keyFile.c_str(), open ? 0644 : 0600);
  bool taken = false;
  try {
    platform::com::detail::TlsSetup setup(settings, server);
    (void)setup.context();
    (void)setup.client();
    taken = true;
  } catch (const platform::com::ComError& e) {
    fuzz::Require(e.code() == platform::com::E_ACCESSDENIED, "an identity is refused with the access error");
  }
  if (taken && open)
    fuzz::Require(settings.keyFile.empty(), "a key file others may read is refused");
  return 0;
}
