#pragma once
// The party-line download server's component. Download checks that the chosen file is an
// existing plain file directly in the active folder, the folder the file-transfer server
// serves to the boards (a link, a folder, a name outside it or one the board's field
// cannot hold is refused with its reason), and sends the socket library's party-line
// download request naming the file's plain name to the board on the installation's
// communication port. What the board does with the request is the board's.

#include <cstdint>
#include <filesystem>
#include <string>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/lineload.capnp.h"

namespace suite::lineload {

// The plain name of `chosen` when it names an existing plain file directly in `activeFolder`
// (after resolving "." and ".." and links of the folders above it); throws FailureText with
// the reason otherwise.
std::string DownloadName(const std::filesystem::path& chosen, const std::filesystem::path& activeFolder);
// The board's address in host byte order from the active-set information's value.
std::uint32_t BoardAddress(std::int32_t value);

class LineLoadComponent final : public suite::common::CvComponent<suite::schema::ILineLoad> {
 public:
  kj::Promise<void> download(DownloadContext context) override;
};

}  // namespace suite::lineload
