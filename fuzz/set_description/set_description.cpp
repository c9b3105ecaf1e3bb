// Facility texts of any bytes as cfgbuild reads them (the set description, then the set's
// meaning), and a set that passes both written as the board's configuration. A text refused
// by the reading says on which line; a set that passes its check is written.
#include <cstdint>
#include <string>

#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using rc::setbuilder::SetDescription;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto read = SetDescription::Parse(text, &error);
  fuzz::Require(read.has_value() || error.rfind("line ", 0) == 0, "a text refused names its line");
  std::string checkError;
  const auto checked = SetDescription::ParseAndCheck(text, &checkError);
  fuzz::Require(!checked || read, "a set that passes its check was read");
  fuzz::Require(checked || !checkError.empty(), "a set refused says why");
  if (!checked)
    return 0;
  fuzz::Require(!rc::setbuilder::SetWriter::Write(*checked).empty(), "a set that passes its check is written");
  return 0;
}
