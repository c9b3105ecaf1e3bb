#pragma once
// The version record of a set: list "testlist", one 43-byte record (the date it was
// made as asctime writes it, and the set's name). The version string is the name,
// " - " and the date.

#include <cstdint>
#include <string>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct test_list_ele {
  char date[24];
  char reserved1[2];
  char name[8];
  char reserved2[9];
};
static_assert(sizeof(test_list_ele) == 43);

struct VersionCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  const test_list_ele* record = nullptr;
  std::string version;
};

class VersionImage : public ConfigImage<VersionCopy> {
 public:
  static constexpr const char* SEP_STR = " - ";

  VersionImage();

  const char* GetImageName() const override { return "Version"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  unsigned long GetSaveSize() override { return sizeof(test_list_ele); }
  // Appends a record "LOCAL" dated now; 0, or -1 when it does not fit.
  int Save(Buffer buffer) override;
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // At most 255 characters and a NUL into `buf`.
  void GetVersionString(char* buf) const;
  // "INVALID" when the alternate copy is not valid.
  void GetAltVersionString(char* buf) const;

  // The version of a set file that is not being restored (lengths in host order).
  static std::string GetVersionStringFromBuffer(Buffer buffer);
  static int GetRawTestListFromBuffer(Buffer buffer, test_list_ele* element);
  static std::string VersionOf(const test_list_ele& record);

 private:
  test_list_ele default_{};
};

}  // namespace rc
