#pragma once
// The persistent status: the status of every level kept in files, so that it survives a
// reboot. For now the table starts empty at every start: Initialize allocates the level
// arrays and clears them. The stop writes the table out with SyncAll.

#include <cstdint>

namespace rc {

class PersistentStatus {
 public:
  static PersistentStatus* Instance();
  // Allocates the `levels` arrays of `outputs` entries of `entryBytes` bytes each into
  // `table`, cleared; `crc` names the switcher description they belong to. 0 on success.
  int Initialize(std::uint32_t crc, void** table, int levels, std::uint32_t outputs, std::size_t entryBytes);
  // Frees what Initialize allocated.
  void Release(void** table, int levels);
  // Marks the table changed since it was last written.
  void SetDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }
  // Writes the status of every level to its file; 0 on success.
  int SyncAll();
  int Syncs() const { return syncs_; }

 private:
  int syncs_ = 0;
  bool dirty_ = false;
  std::uint32_t crc_ = 0;
};

}  // namespace rc
