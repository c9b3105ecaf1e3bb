#pragma once
// The board list files of a selection: for each board that takes its configuration from the
// network, the lists of the complete file that it needs (by its type letter, the
// installation's brdlists and the set's tables that name the board), in the list layout
// without a file header, with the file's CRC-16 and its size in 512-byte blocks. Works on
// the open complete file of a CompositeSet; one per selection; not thread-safe. Failures
// throw FailureText.
//
// The set compiler writes no list for an empty table, so a family's own tables ("sb_portp",
// "cp_spec0", "mcs_desc", ...) may be absent: an absent one names no board. The lists that
// the families name and brdlists' mandatory lists are required.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "suite/servers/CommandDeckServer/activation/BoardListConfig.h"
#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

namespace suite::commanddeck {

// A warning that reaches the server's log and error table (in place of a message box).
using Warning = std::function<void(const std::string&)>;

struct BoardListFile {
  std::filesystem::path path;
  std::uint16_t crc = 0;
  std::uint32_t blocks = 0;  // (length + 511) / 512
};

class BoardListWriter {
 public:
  // `commonConfig` holds brdlists and protomap; list files go to `activeFolder`.
  BoardListWriter(CompositeSet& set, std::filesystem::path activeFolder, std::filesystem::path commonConfig,
                  Warning warning);
  ~BoardListWriter();

  // Reads protomap: "Could not open the PROTOMAP file".
  void LoadProtocolMap();
  void EmptyProtocolMap() { protocolMap_.clear(); }

  // Writes the list file of the board with this index of the network description.
  BoardListFile Write(std::size_t board);

  // Copies one list of the complete file into the open list file under `alias` (when given)
  // or its normalised name: true when the list is in the file (now or before), false when
  // an optional list is absent.
  bool CopyList(std::string_view name, bool required, std::string_view alias = {});

 private:
  struct Board;
  void Put(const void* data, std::size_t size, const std::string& failure);
  void TypeLists(const Board& board);
  void PartyLines(const Board& board);
  void Displays(const Board& board);
  void Remotes(const Board& board);
  void Protocols(const Board& board);
  bool ControlPanels(const Board& board);
  void MasterControl(const Board& board);
  const ProtocolMapEntry* MapEntry(std::uint8_t code, char type) const;

  CompositeSet& set_;
  std::filesystem::path active_;
  std::filesystem::path common_;
  Warning warning_;
  std::vector<ProtocolMapEntry> protocolMap_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_{nullptr, &std::fclose};
  std::uint16_t crc_ = 0;
  std::uint64_t length_ = 0;
  std::vector<std::string> written_;  // the names in the current list file
};

}  // namespace suite::commanddeck
