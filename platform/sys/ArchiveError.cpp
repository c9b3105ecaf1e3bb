#include "platform/sys/ArchiveError.h"

#include <zip.h>

namespace platform::sys {

ArchiveError ArchiveError::fromZip(int zipCode, int systemCode, const std::string& context) {
  zip_error_t error;
  zip_error_init_with_code(&error, zipCode);
  if (systemCode != 0)
    error.sys_err = systemCode;
  std::string text = context + ": " + zip_error_strerror(&error);
  zip_error_fini(&error);
  return ArchiveError(zipCode, text);
}

}  // namespace platform::sys
