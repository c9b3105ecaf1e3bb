#pragma once
// Installation roots for the set activation's tests: a folder (fresh, or a kept one under
// the build folder) made the installation root, with the product's settings, the folders
// of a set change and the common configuration's brdlists and protomap; and compiled sets
// made from lists.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/listContainer.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/installation/BoardTable.h"
#include "suite/servers/CommandDeckServer/activation/SetActivation.h"

namespace suite::commanddeck::test {

// One element of "networkd": name (8, space padded), type letter, Ethernet address whose
// last four bytes are the IPv4 address of a device with its own address.
std::vector<std::uint8_t> Board(const std::string& name, char type, std::array<std::uint8_t, 6> ethernet,
                                bool redundant = false, std::uint16_t word = 0);
std::vector<std::uint8_t> Concat(const std::vector<std::vector<std::uint8_t>>& parts);
std::vector<std::uint8_t> Bytes(const std::string& text);
std::vector<std::uint8_t> U16(std::uint16_t v);
// A fixed-width text field padded with spaces.
std::vector<std::uint8_t> Padded(const std::string& text, std::size_t width, char pad = ' ');

// A compiled set image ("CNFG" header with its CRC) of the lists.
std::vector<std::uint8_t> CompiledSet(const std::vector<formats::ContainerList>& lists);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& text);
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// The lists of a list file (no file header), in file order; the pad bytes are checked.
std::vector<formats::ContainerList> ListsOf(const std::vector<std::uint8_t>& file, bool* padsAreFF = nullptr);
std::vector<std::string> NamesOf(const std::vector<formats::ContainerList>& lists);

class Installation {
 public:
  // A fresh temporary root, removed afterwards; or `kept` emptied and kept.
  explicit Installation(const std::filesystem::path& kept = {});
  ~Installation();

  const std::filesystem::path& Root() const { return root_; }
  platform::registry::SettingsStore& Store() { return *store_; }
  BoardTable& Boards() { return boards_; }
  std::filesystem::path Active() const { return root_ / "active"; }
  std::filesystem::path Common() const { return root_ / "Config" / "common"; }
  void AddSet(const std::string& name, const std::vector<std::uint8_t>& image) const;

  // A set change over this installation; the BOOTP reset runs `bootp` when given.
  SetActivation Activation(std::function<void()> bootp = {});
  std::vector<std::string> warnings;

  // The active folder's files with their CRC-16 ("name crc"), BACKUP's after "BACKUP/".
  std::string FileList() const;
  // The installation key as exported (with the root replaced by "<root>").
  std::string Settings() const;

 private:
  std::filesystem::path root_;
  bool remove_;
  std::unique_ptr<platform::registry::SettingsStore> store_;
  BoardTable boards_;
};

// The brdlists and protomap of the tests' installation.
inline constexpr const char* kBoardLists =
    "IP          1 RSVQ\r\n"
    "sw_descr    1 R\r\n"
    "networkd    1 RS\r\n"
    "password    0 RS\r\n"
    "odd_list    0 R\r\n";
inline constexpr const char* kProtocolMap =
    "# code substitute type list\r\n"
    "7 8 S newproto\r\n";

}  // namespace suite::commanddeck::test
