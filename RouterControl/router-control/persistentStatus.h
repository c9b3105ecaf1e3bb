#pragma once
// The persistent status: the status of every level kept in files, so that it survives a
// reboot. The stop writes it out with SyncAll.

namespace rc {

class PersistentStatus {
 public:
  static PersistentStatus* Instance();
  // Writes the status of every level to its file; 0 on success.
  int SyncAll();
  int Syncs() const { return syncs_; }

 private:
  int syncs_ = 0;
};

}  // namespace rc
