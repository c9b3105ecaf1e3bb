#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace suite::display {

// The system command page generator: writes "vga_opts.vga" into a set folder, the status
// display page that lists the set's "SB" boards and offers the system command menu. Raises no
// events. One call at a time per object, synchronous on the caller's thread.
class VgaOptionGenCtl {
 public:
  // Writes the page into the folder `sConfigurationSetPath` (used as given). A flag counts as
  // set when it is not 0. Returns 1 when the page file was created and the set's network
  // description table could be read; 0 otherwise (no file when it could not be created, a
  // page without board rows when the table could not be read).
  std::int32_t GenerateVgaOptionFile(const std::string& sConfigurationSetPath, std::int32_t bConfigurationSetSwapping,
                                     std::int32_t bPMEMClear, std::int32_t bLocalReboot, std::int32_t bGlobalReboot,
                                     std::int32_t bUserDefinedOption, const std::string& sUserDefinedOption);

  static constexpr const char* kPageFile = "vga_opts.vga";
  // The longest user-defined option text: its page line holds at most 255 characters.
  static constexpr std::size_t kUserOptionLength = 221;
  // True when `text` fits the user-defined option's line: no control character, not too long.
  static bool userOptionFits(std::string_view text);
  // Lines of a page that the header and the board rows may take; the header takes 6.
  static constexpr int kPageLines = 17;
};

}  // namespace suite::display
