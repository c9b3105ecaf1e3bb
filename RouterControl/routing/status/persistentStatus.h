#pragma once
// The persistent status: the status table kept on the auxiliary disk, in "status/" under its
// mount point, so that after a restart the board knows what every output carries, who locked
// or protected it and what to refresh. One file per level slot ("stat_idx.000" to
// "stat_idx.023", 8192 entries of 13 bytes each), the "Version" file (the program's build
// identity, or the clear request) and the "CRC" file (the switcher description's CRC). At start
// the table is loaded when both still match, else it starts empty and event 21 says why. While
// running, one level slot is written per period after a change; the stop writes all 24.
//
// A level file is never left half written: a save writes the whole slot, with one write, to a
// full-size temporary file beside it and then renames that over the level file, so a process
// killed while saving leaves the file's last or previous save.
//
// Any failure to create, open, reserve, read or write a status file or the directory is fatal:
// code 23 (files) or 24 (directory) on the front panel, control given up to the standby,
// event 23 or 24, and one console line naming the disk and the reason ("cannot write the
// status on /ata1: no space left on device"). Nothing is loaded from a file that failed, and
// after a fatal failure nothing more is saved over the files; a start that failed leaves the
// board unengaged (the status table's Initialize fails).
//
// A change is also written through at once, record by record, in place in its level file: when
// a switch list completes (before its requester is answered) and when a standby board takes
// an entry from the active board's status. A board killed right after a take was answered
// therefore restarts with that take, and refreshes nothing older onto the router. So that a
// take's write-through is one write a record, the level files, the stamp and the journal are held
// open from their making or loading on (a whole save's temporary, renamed over its file, is held
// in its place), and the journal is made empty and reserved at its largest size at the start; a
// file taken away from its name while held is found anew there before the next write.
//
// Beside the table lies its stamp ("Stamp", 4 bytes): which of the frame's generations the
// table's latest answered take belongs to, twice the generation plus one when the board
// answered it as the active board, twice the generation when it came from the active partner.
// Only one board is active in a generation and generations follow each other in time, so of
// two tables the one with the greater stamp holds the later take - or the same takes, when the
// other board took that table whole and followed every take after it (a board looks at the
// tables themselves before it claims the frame for its own). A take's stamp is written
// after its records and before its answer, so a take answered is never behind its stamp. A
// stored table is kept at every start, its stamp with it; a board replaces it only with a
// table it has received whole from its partner, and takes the partner's stamp with it. A
// board handed the frame at its partner's loss, the partner's table followed, holds the
// frame's table as the partner left it: stamped as followed in the partner's generation.
//
// The records of one answered change (more than one record: one record is one write, which no
// kill leaves half done) are first written whole, with one write, to the journal ("Journal":
// the change's generation, its records with their level slots and outputs, and a CRC), then
// through to their level files, then stamped; the journal is emptied last. A board killed in
// between finds the journal at its next start and completes the change from it before
// anything refreshes the table onto the router (event 21 says so), so the frame's outputs
// never come back with one level of a take and not the next, whether the board returns to its
// partner or alone. A journal that does not read whole (its own write was cut) was never
// followed by a record and is passed over (event 21); a journal the board cannot read or
// empty takes the fatal path as any status file does.
//
// A table taken whole from the partner replaces every level file: each is first written whole
// beside its file ("stat_idx.0nn~"), then the marker ("Replacing") is written with the new
// table's stamp, then every file is renamed into place, the stamp written and the marker
// removed. A board killed part of the way finds the marker at its next start and renames the
// rest into place under that stamp (event 21), so it never holds some levels of its partner's
// table and some of its own; killed before the marker, it holds its own table whole.
//
// A loaded file is outside input: a record the configuration cannot have (an input beyond its
// level, a status bit that does not exist, a logical input that is not the record's input) is
// cleared before anything refreshes it onto the router, and event 21 names the file.

#include <sys/stat.h>

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "RouterControl/routing/status/bareCalls.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

class PersistentStatus {
 public:
  static constexpr int kSlots = 24;
  static constexpr std::size_t kEntryBytes = 13;
  static constexpr std::uint32_t kEntries = 8192;
  static constexpr std::size_t kLevelBytes = kEntries * kEntryBytes;  // 106,496
  static constexpr std::size_t kVersionBytes = 256;
  static constexpr const char* kClearRequest = "Cleared -- Reinitialize on next reboot";

  // Makes the persistent status of `status` (a second one is an assertion failure).
  static PersistentStatus* Instance(Status* status);
  // The one made; an assertion failure when there is none.
  static PersistentStatus* Instance();
  // The one made, or null.
  static PersistentStatus* Current();
  // Frees the table and forgets the object (a board restarted within one process).
  static void Forget();

  // Allocates the table's 24 slots and loads them when the stored copy belongs to this program
  // and to the switcher description of CRC `crc`; otherwise starts empty (event 21 with the
  // reason) and writes the empty files. 0; -1 after a fatal failure.
  [[nodiscard]] int Initialize(std::uint32_t crc);
  // One step of the background save: after a change, or while a pass is under way, writes the
  // next level slot and moves on (back to 0 after the board's last level).
  void Sync();
  // Once the board's levels are known, right after a load: every loaded record that `sound`
  // refuses is cleared, event 21 names each file that held one and how many, and that level
  // file is saved again. An empty record is kept without asking `sound`. The number of records cleared (0 when nothing was loaded).
  using RecordCheck = std::function<bool(int slot, std::uint32_t output, const Status::PhysicalStatusStruct& record)>;
  int ClearUnsoundRecords(const RecordCheck& sound);
  // Writes all 24 level files, under the table's entries lock (as Sync); in an interrupt
  // routine (a watchdog's reset), under it only when it is free.
  void SyncAll();
  // The table, replaced whole in memory (by its partner's), written as all 24 level files and
  // then stamped `stamp`, so that a board killed part of the way finishes it at its next start
  // (see above).
  void ReplaceAll(std::uint32_t stamp);
  // Writes the records of the `count` (slot, output) pairs through to their level files, in
  // place; a pair out of range is passed over.
  using Entry = Status::RecordAddress;
  void SaveEntries(const Entry* entries, int count);
  // The table's stamp (see above); 0 for a table that started empty.
  std::uint32_t Stamp() const { return stamp_; }
  // Stores `stamp` beside the table (written at once when it changed).
  void SetStamp(std::uint32_t stamp);
  // The frame's present generation while this board is the active one, else 0: what a list
  // takes with it when the board sends it on to change the table. With `active`, the board's
  // role read for it there (a change looks at the role once as it starts).
  static std::uint32_t ActiveGeneration(bool* active = nullptr);
  // A request this board answered as the active board of the frame's generation `generation`
  // changed the table: it is stamped as answered in that generation, unless its stamp is
  // already later. Nothing for generation 0 (not sent by the active board). Asked by every
  // answered change, which is nearly always stamped already: inline.
  void StampAnsweredRequest(std::uint32_t generation) {
    if (generation == 0)
      return;
    const std::uint32_t stamp = 2 * generation + 1;
    if (stamp > stamp_)
      SetStamp(stamp);
  }
  // The records of one answered change written through (SaveEntries), then stamped as
  // StampAnsweredRequest does; several records go by the journal (see above).
  void SaveAnswered(const Entry* entries, int count, std::uint32_t generation);
  // The journal's size for `count` records.
  static constexpr std::size_t JournalBytes(int count) {
    return kJournalHead + static_cast<std::size_t>(count) * kJournalEntryBytes + 4;
  }
  static constexpr std::size_t kJournalHead = 8;         // record count, generation
  static constexpr std::size_t kJournalEntryBytes = 17;  // slot and output (one word), the record
  // Marks the stored copy to be started empty at the next start; 0, or -1 when the version
  // file cannot be written (code 23, control given up, event 23).
  [[nodiscard]] int ClearPersistence();
  void Show() const;

  // Marks the table changed (the feedback handler, when a switch list completes).
  void SetDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }
  // After a fatal failure: nothing more is kept on the disk.
  bool Failed() const { return failed_; }
  int NextSlot() const { return nextSlot_; }

  // The version text of this program: "|version|date|author|host|revision|".
  static std::string VersionText();
  // The status directory on the auxiliary disk ("/ata1/status/").
  static std::string Directory();
  // Marks the status on the auxiliary disk for clearing without a status object (the board
  // command may come before the table exists); 0 or -1 as ClearPersistence.
  [[nodiscard]] static int ClearPersistenceOnDisk();

 private:
  explicit PersistentStatus(Status* status);
  ~PersistentStatus();

  bool CreateStatusDirectory(const std::uint8_t* version);
  bool SaveStatusToFile(int slot);
  // The two halves of a level file's save: the whole slot into "<file>~", then that renamed over
  // the file (a failed rename removes it unless `keepOnFailure`). False after a fatal failure.
  bool WriteTemporary(int slot);
  bool RenameTemporary(int slot, bool keepOnFailure = false);
  // At a start that loads the table: finishes a replacement the marker says was under way; false
  // after a fatal failure.
  bool CompleteReplacement();
  bool LoadStatusFromFile(int slot);
  bool WriteCRC(std::uint32_t crc);
  std::uint32_t ReadStamp();
  // Writes `stamp` to the stamp file; false after a failure (fatal, see above).
  bool WriteStamp(std::uint32_t stamp);
  // What SaveEntries writes.
  void WriteEntries(const Entry* entries, int count);
  // Writes the records of `entries` and `generation` to the journal; false after a failure.
  bool WriteJournal(const Entry* entries, int count, std::uint32_t generation);
  // Marks the journal empty (its record count 0).
  void EmptyJournal();
  // At a start that loaded the table: completes the change a journal holds (see above).
  void CompleteJournal();
  std::uint32_t ReadCRC();
  // Creates `name` reserved at `size` bytes; the open descriptor, or -1 (errno set).
  // With `host`, a file made and opened leaves there the host path it was made at.
  [[nodiscard]] static int CreateContiguousFile(const std::string& name, std::size_t size, std::string* host = nullptr);
  // The fatal path: code, control given up, event `event` with the path and errno, the console
  // line (once) and no further saves.
  void Fatal(int event, const std::string& path, int error, bool writing = true);
  // Defined here: a take asks them for every record it writes, twice.
  std::uint8_t* SlotBytes(int slot) const { return reinterpret_cast<std::uint8_t*>(status_->GetTable()[slot]); }
  // Whether the table has the record `e` names (a level slot it holds, an output of it).
  bool Holds(const Entry& e) const {
    return e.slot >= 0 && e.slot < kSlots && e.output < kEntries && SlotBytes(e.slot) != nullptr;
  }
  // The bytes of the record `e` names; Holds(e) must be true.
  std::uint8_t* RecordBytes(const Entry& e) const { return SlotBytes(e.slot) + e.output * kEntryBytes; }

  Status* status_;
  struct FileRecord {
    int fd = -1;           // held open for the write-through; -1 while none is
    int temporaryFd = -1;  // a level file's whole save "<file>~", held until it is renamed over the file
    std::string name;
    std::string host;  // the host path it was last found at; empty until then
  };
  // Opens a level file (or the stamp) for a take's write-through (-1, errno set, on failure).
  int OpenForWriteThrough(FileRecord& file, bool create = false);
  // The descriptor `file` is held open by, opened (made when `create`) when none is yet; -1
  // (errno set) when it cannot be opened.
  int Held(FileRecord& file, bool create = false) {
    // Inline: a take asks it for every write. A file taken away from its name (removed, or
    // another put in its place) while held would take the records where no start reads them:
    // it is found anew at its name, as an open would find it (and fail when what is there now
    // cannot be written).
    struct stat held;
    if (file.fd >= 0 && bare::Fstat(file.fd, &held) == 0 && held.st_nlink > 0)
      return file.fd;
    return HeldAnew(file, create);
  }
  // Held's open, the held descriptor (if any) let go first.
  int HeldAnew(FileRecord& file, bool create);
  // Closes what `file` holds open (its name found anew at the next use).
  static void Release(FileRecord& file);
  void ReleaseAll();
  // Writes `size` bytes from the start of the small file `path` (made if it is not there) with
  // one write; false after a failure (fatal).
  bool WriteSmallFile(FileRecord& file, const std::string& path, const std::uint8_t* bytes, std::size_t size);
  // The journal held open and reserved at its largest size, made empty when it is not there;
  // false after a failure (fatal).
  bool PlaceJournal();
  FileRecord fileList_[kSlots];
  FileRecord stampFile_;
  FileRecord journalFile_;
  FileRecord replacingFile_;
  int nextSlot_ = 0;
  bool dirty_ = false;
  bool failed_ = false;  // a fatal failure: the table is not saved over the files
  bool loaded_ = false;  // the table was loaded and its records not yet checked
  std::string statusDirectory_;
  std::string baseName_;
  std::string versionPath_;
  std::string crcPath_;
  std::string stampPath_;
  std::string journalPath_;
  std::string replacingPath_;
  std::uint8_t* journal_ = nullptr;      // the journal's record, built in place (room for the largest change)
  std::atomic<std::uint32_t> stamp_{0};  // atomic: partnerTableShow reads it while a task sets it
};

// The shell command: marks the persistent status for clearing at the next start.
int clearPersistence();
// Registers clearPersistence with the shell.
void persistentStatusCommandsAdd();

}  // namespace rc
