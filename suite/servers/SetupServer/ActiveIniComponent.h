#pragma once
// The active-set component (IActiveIni): the active set's name and its boards with their
// addresses, files, CRCs, sizes and names, as the set activation wrote them under
// "Active Set" and "Active Set\Boards". The class reads them at its first instance, under
// the set lock, which it holds until its last instance goes; every instance answers from
// the one board table.

#include <array>
#include <optional>
#include <vector>

#include "suite/schema/setup.capnp.h"
#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

struct BoardRecord {
  std::array<std::uint8_t, 6> ethernet{};
  std::uint32_t ipAddress = 0;  // network byte order
  std::uint16_t crc = 0;
  std::string name;  // at most 9 characters
  std::uint32_t configSize = 0;
  std::optional<std::string> path;
  std::int32_t boardNumber = -1;
};

// The active set as the settings store holds it: the name (none when not read) and the
// board table by board number. Throws the registry reader's texts, or the check
// "(*ibilist).boardnum < board_count" for a board number at or beyond the board count.
struct ActiveSet {
  std::optional<std::string> name;
  std::vector<BoardRecord> boards;
  static ActiveSet Read();
};

// The Ethernet address a board's subkey name gives: pairs of hexadecimal digits, first pair
// first, as far as the name holds them; the rest 0.
std::array<std::uint8_t, 6> EthernetAddressOf(const std::string& subkeyName);

class ActiveIniComponent final : public ConfigComponent<schema::IActiveIni> {
 public:
  explicit ActiveIniComponent(common::CUnknown* outer) : ConfigComponent(outer) {}
  ~ActiveIniComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;
  kj::Promise<void> getIPAddress(GetIPAddressContext context) override;
  kj::Promise<void> getEthernetAddress(GetEthernetAddressContext context) override;
  kj::Promise<void> getPath(GetPathContext context) override;
  kj::Promise<void> getNumBoards(GetNumBoardsContext context) override;
  kj::Promise<void> getCRC(GetCRCContext context) override;
  kj::Promise<void> getConfigSize(GetConfigSizeContext context) override;
  kj::Promise<void> getBoardName(GetBoardNameContext context) override;
  kj::Promise<void> getActiveSetName(GetActiveSetNameContext context) override;
  kj::Promise<void> reload(ReloadContext context) override;

 private:
  const BoardRecord& Board(std::uint16_t number) const;
  bool counted_ = false;
};

}  // namespace suite::setup
