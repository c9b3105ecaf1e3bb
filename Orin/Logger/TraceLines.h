#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace orin::logger {

// Trace files end every line with CR LF.
inline void writeLine(std::ostream& out, std::string_view line) { out << line << "\r\n"; }

// Reads one line without its CR LF (or bare LF); false at the end of the file.
inline bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace orin::logger
