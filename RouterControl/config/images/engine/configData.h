#pragma once
// The common base of the configuration images. An image holds one table of the
// configuration set in two copies: the current one the running system reads and the
// alternate one that Restore fills from a newly read set file; Swap makes the alternate
// current. A CRC-32 of each copy tells whether the table changed, so that only the
// observers of changed images are told (Notify, then Change).
//
// The board's identity (board number, equivalent board number, board type) is class-
// wide. The network description image works it out during its Restore and stages it;
// the other images' Restore filter their lists by the staged identity, and the network
// description's Swap commits it, so a restore that fails or is refused leaves the
// running board's identity as it was.

#include <cstdint>
#include <source_location>
#include <span>

#include "RouterControl/config/images/engine/corvaneConfigList.h"
#include "RouterControl/core/util/listSubject.h"

namespace rc {

class ConfigData : public ListSubject {
 public:
  enum WHICH_IMAGE { BOTH_IMAGES = 0, CURRENT_IMAGE = 1, ALTERNATE_IMAGE = 2 };
  using Buffer = CorvaneConfigList::Buffer;

  ConfigData() = default;
  ~ConfigData() override = default;

  virtual const char* GetImageName() const = 0;
  virtual void Show(WHICH_IMAGE which, int level) = 0;
  virtual std::uint32_t GetCurrentCrc() const = 0;
  virtual std::uint32_t GetAltCrc() const = 0;
  virtual bool AltIsValid() const = 0;
  virtual bool AltIsDynamicallySwappable() const = 0;
  // Bytes this image adds to a set file it saves; 0 when it saves nothing.
  virtual unsigned long GetSaveSize() { return 0; }
  virtual int Save(Buffer /*buffer*/) { return -1; }
  // Fills the alternate copy from a set file whose list lengths are in host order;
  // the current copy is never touched. 0, or -1 when the image's list is missing or bad.
  virtual int Restore(Buffer buffer, bool verbose) = 0;
  virtual void Swap() = 0;
  // Forgets the alternate copy (it is no longer valid): the set file it points into is
  // about to be replaced.
  virtual void DropAlternate() = 0;
  virtual void ListShow(WHICH_IMAGE which, int level) = 0;

  bool ImageHasChanged() const { return changed_; }
  void ClrImageChanged() { changed_ = false; }
  // Notify (observers' Update) when changed.
  void CallNotify();
  // Change (observers' Action) when changed; then clears the flag.
  void ChangeObservers();

  static std::uint16_t GetMyBoardNumber() { return boardNumber; }
  static std::uint16_t GetMyEquivalentBoardNumber() { return equivalentBoardNumber; }
  static std::uint16_t GetMyBoardType() { return boardType; }
  static bool IAmRedundant() { return equivalentBoardNumber != boardNumber; }

  // The identity a Restore filters by: the staged one while a set is being restored.
  static std::uint16_t GetRestoreEquivalentBoardNumber();
  static std::uint8_t GetRestoreBoardType() { return staged ? stagedType : boardType; }
  static void StageIdentity(std::uint16_t number, std::uint16_t equivalent, std::uint8_t type);
  static void DropStagedIdentity() { staged = false; }
  static void CommitStagedIdentity();
  // Forgets the identity (a fresh board, for tests).
  static void ResetIdentity();

  static unsigned long GetListOverhead(unsigned long lists) { return CorvaneConfigList::GetListOverhead(lists); }
  static void InitializeBuffer(Buffer buffer) { CorvaneConfigList::InitializeBuffer(buffer); }

 protected:
  void SetChanged(bool changed) { changed_ = changed; }

  // Failure reports: the front-panel code and the event of the same number.
  // 75 "Bad config request" with `reason` and the calling task.
  static void BadRequest(const char* reason, std::source_location where = std::source_location::current());
  // 86 "Can't find configuration image".
  void MissingList(const char* listName, std::source_location where = std::source_location::current()) const;
  // 89 "Cannot swap to alternate configuration image".
  void InvalidSwap(std::source_location where = std::source_location::current()) const;

  static std::uint16_t boardNumber;
  static std::uint16_t equivalentBoardNumber;
  static std::uint8_t boardType;

 private:
  static bool staged;
  static std::uint16_t stagedNumber;
  static std::uint16_t stagedEquivalent;
  static std::uint8_t stagedType;

  bool changed_ = false;
};

// Shell functions.
int getMyBoardNo();
int getMyBoardType();
int ConfigDataShow();

// Field conversion of list elements, in place: most significant byte first to host order.
void BigToHost16(std::uint16_t& field);
void BigToHost16(std::int16_t& field);
// The same for a field at any even address: list data is only 2-byte aligned, so wider
// fields are read and written by copy.
void BigToHost16At(std::uint8_t* field);
std::uint16_t LoadHost16(const std::uint8_t* field);
std::uint32_t LoadHost32(const std::uint8_t* field);
void StoreHost16(std::uint8_t* field, std::uint16_t value);
void StoreHost32(std::uint8_t* field, std::uint32_t value);

}  // namespace rc
