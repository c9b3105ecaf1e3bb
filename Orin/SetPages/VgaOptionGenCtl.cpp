#include "Orin/SetPages/VgaOptionGenCtl.h"

#include "Orin/SetPages/NetworkBoards.h"
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/SetTableFile.h"

#include "Orin/ClassicSet/folder/SetPaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace suite::display {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBoardRule =
    "T6----------+---------------------------------+-----------------------------------\r\n";
constexpr std::string_view kMenuRule =
    "T6--------------------------------------------------------------------------------\r\n";

class CommandPage {
 public:
  CommandPage(std::ofstream& out, std::string title) : out_(out), title_(std::move(title)) {}

  void header() {
    lines_ = 0;
    line(page::pageNumberLine(pages_++));
    line(page::bannerLine(title_));
    line("a0\tT1                     System Command Page                    \ti0\r\n");
    line(kBoardRule);
    line("T0BOARD     \tT6|\tT0 Current Configuration           \tT6|\tT0  Previous Configuration\r\n");
    line(kBoardRule);
  }

  void board(std::int32_t number) {
    if (lines_ >= VgaOptionGenCtl::kPageLines) {
      out_ << kBoardRule;
      header();
    }
    line(page::format("B5%.4X\tT6|\tV5\tT6|\tW5\r\n", static_cast<unsigned>(number)));
  }

 private:
  void line(std::string_view text) {
    out_ << text;
    ++lines_;
  }

  std::ofstream& out_;
  std::string title_;
  int pages_ = 0;
  int lines_ = 0;
};

// The set name of the title: the last component of the set folder.
std::string setNameOf(const std::string& folder) {
  fs::path path(folder);
  if (!path.has_filename())
    path = path.parent_path();
  return path.filename().string();
}

}  // namespace

std::int32_t VgaOptionGenCtl::GenerateVgaOptionFile(const std::string& sConfigurationSetPath,
                                                    std::int32_t bConfigurationSetSwapping, std::int32_t bPMEMClear,
                                                    std::int32_t bLocalReboot, std::int32_t bGlobalReboot,
                                                    std::int32_t bUserDefinedOption,
                                                    const std::string& sUserDefinedOption) {
  // The text becomes part of one page line: a control character would end the line or start
  // another record, and a longer text would not fit the line.
  if (bUserDefinedOption && !userOptionFits(sUserDefinedOption))
    return 0;
  const fs::path folder(sConfigurationSetPath);
  std::ofstream out(orin::classic::paths::resolve(folder, kPageFile), std::ios::binary | std::ios::trunc);
  if (!out.is_open())
    return 0;

  CommandPage page(out, "Corvane Configuration Set : " + setNameOf(sConfigurationSetPath));
  page.header();
  SetTableFile boards;
  const bool boardsRead = boards.open(folder / "networkd", networkBoards::layout());
  // Board numbers are the positions of the boards in the table, counting from 0.
  while (const auto record = boards.next())
    if (networkBoards::type(*record) == "SB")
      page.board(boards.position() - 1);

  out << kBoardRule;
  out << "T0      Press <SELECT> then <UP> or <DOWN> to Highlight, <Select> to Choose\r\n";
  out << kMenuRule;
  out << "T1\tX1Exit";
  if (bConfigurationSetSwapping)
    out << "\tT1   \tX1Swap Configuration";
  if (bPMEMClear)
    out << "\tT1   \tX1Clear PMEM";
  if (bLocalReboot)
    out << "\tT1   \tX1Reboot Local";
  if (bGlobalReboot)
    out << "\tT1   \tX1Reboot Global";
  out << "\r\n";
  if (bUserDefinedOption)
    out << "T1      User-Defined Option: \tX1" << sUserDefinedOption << "\r\n";
  out << kMenuRule;
  out.close();
  return out.fail() || !boardsRead ? 0 : 1;
}

bool VgaOptionGenCtl::userOptionFits(std::string_view text) {
  return text.size() <= kUserOptionLength && std::none_of(text.begin(), text.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
         });
}

}  // namespace suite::display
