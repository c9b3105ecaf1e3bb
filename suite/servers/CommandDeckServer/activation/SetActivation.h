#pragma once
// The work of a set change, as the control center's worker runs it: the selection of a
// compiled set (backup of the active set and of the installation's settings, the code
// files' records, the complete file, one list file per board, active.ini, LMHOSTS, ACTSET,
// the "Active Set" keys, the board table and the BOOTP reset), its rollback, and the
// restoration of the backup. One set change at a time (the caller's in-progress mark); the
// caller holds the configuration lock. Failures throw FailureText with the control
// center's texts.
//
// A selection tells no board: the boards that run take a new set up when they get a board
// command. The control-center server sends it itself after a selection asked for with a reboot
// code (ICommandDeck2's selectAndReboot, which CommandDeck's "Select and Reboot" and suitectl's
// SelectSet use), before the requester hears the outcome; otherwise it is whoever sends the
// boards a command later (SendCommand).
//
// Nothing a selection takes away is lost before it is safe: the new backup is built in a
// staging folder beside BACKUP, the active set's files are moved (not copied and deleted)
// into it, and it takes BACKUP's place only when the selection has succeeded. A failure
// after the settings were saved puts the settings and the files back, so the installation,
// the previous backup included, is as it was.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/installation/BoardTable.h"
#include "suite/lib/installation/Installation.h"
#include "suite/servers/CommandDeckServer/activation/BoardListWriter.h"

namespace suite::commanddeck {

// The files of an active set, in this order; every other file of the active folder is a
// code file. Names compare without case.
inline constexpr std::array<const char*, 5> kActiveSetPatterns{"ACTSET", "*.cfg", "active.ini", "lmhosts",
                                                               "_active.zip"};

// The files of `folder` that belong to an active set, pattern by pattern.
std::vector<std::filesystem::path> ActiveSetFiles(const std::filesystem::path& folder);

class SetActivation {
 public:
  struct Environment {
    platform::registry::SettingsStore& store;
    InstallationSettings settings;
    ActivationPaths paths;
    BoardTable& boards;
    // Resets the BOOTP server and waits for it; throws FailureText when it does not answer.
    std::function<void()> resetBootp;
    // Warnings that reach the server's log and error table.
    Warning warning;
  };

  explicit SetActivation(Environment environment);

  // Makes Comp/<setName>.cfg the active set. On failure the installation is put back and
  // the text names the failure (and any step of the putting back that failed).
  void Select(const std::string& setName);
  // Makes the backup the active set: "There is no backup to restore." when there is none.
  void Restore();
  // Each of the five patterns matches a file of the backup folder and the folder holds the
  // settings backup "CorvaneRegistry.reg".
  bool BackupExists() const;

 private:
  void RecordCodeFiles();
  void WriteActiveSet(CompositeSet& set, const std::filesystem::path& setPath);
  // Puts the settings and the moved files back and throws the failure with what could not
  // be put back. `selectionWrote`: every file was moved, so the active set's files in the
  // active folder are the failed selection's and go.
  [[noreturn]] void RollBack(const std::filesystem::path& stage, const std::vector<std::string>& moved,
                             const std::string& failure, bool selectionWrote);

  Environment env_;
};

}  // namespace suite::commanddeck
