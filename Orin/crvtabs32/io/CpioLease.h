#pragma once
// Shared use of "CPIO.CFG", the file of newer panel set lists in the folder `active`.
// Every live lease counts; the first opens the file, the last closes it. When the file
// is missing the leases hold no file, and opening is not tried again until every lease
// has been let go. Leases may be taken and released on any thread.

#include <memory>

namespace suite::crvtabs {

class CompositeFile;

class CpioLease {
 public:
  // A lease that counts (and opens the file if it is the first); `refused`: an empty
  // lease that neither counts nor opens.
  explicit CpioLease(bool refused);
  CpioLease(const CpioLease& other);
  CpioLease& operator=(const CpioLease& other);
  ~CpioLease();

  // The open "CPIO.CFG", or nullptr (refused or missing).
  CompositeFile* File() const;

 private:
  void Take();
  void Let();

  bool counted_;
};

}  // namespace suite::crvtabs
