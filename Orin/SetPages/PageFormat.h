#pragma once

#include <string>
#include <string_view>

// The text of the control processor's status display pages: 8-bit text, every line ended by
// CR LF, markup codes at the start of fields and TABs between fields. Shared by the status page
// generator and the system command page generator.
namespace suite::display::page {

inline constexpr std::string_view kLineEnd = "\r\n";
// The maker's name that opens every banner line, followed by the byte 0xF6.
inline constexpr std::string_view kMaker = "Tarnwood";
// The width in which the banner centres the title.
inline constexpr int kBannerWidth = 65;
// Table rows on one status page.
inline constexpr int kRowsPerPage = 19;

// Separator lines of the five kinds of status pages.
inline constexpr std::string_view kOutputRule =
    "T6-----------+--------------------------------------------------------------------\r\n";
inline constexpr std::string_view kDoubleOutputRule =
    "T6---------+-----------------------------+---------+------------------------------\r\n";
inline constexpr std::string_view kPathRule =
    "T6-------------+---------+--------------------------------------------------------\r\n";
inline constexpr std::string_view kMachineRule =
    "T6---------+---------+---------+--------------------------------------------------\r\n";
inline constexpr std::string_view kSystemRule =
    "T6----------+--------+-----------------+------------------------------------------\r\n";

// C formatted output into a string; a percent sign in an argument text is written unchanged.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// "P#nn" with the page number (from 0) and the line end.
std::string pageNumberLine(int page);
// The banner line: the maker, the title centred in 65 columns, then "Page:" and the page field.
std::string bannerLine(std::string_view title);

}  // namespace suite::display::page
