#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::sys {

// Replaces a folder with a new one built beside it, so that the folder's path
// holds either the whole old folder or the whole new one:
//
//   FolderSwap swap(setFolder);          // makes an empty staging folder beside it
//   fill(swap.staging());                // build and check the new folder there
//   swap.commit();                       // old aside, new in, old removed
//
// A swap that is not committed removes its staging folder when destroyed. All
// renames stay in the target's parent folder, so each is one atomic step.
// Not thread-safe; two swaps of one target must not run at the same time.
class FolderSwap {
 public:
  enum class Step { MoveAside, MoveIn, RemoveOld };

  class Error : public std::runtime_error {
   public:
    Error(Step step, std::filesystem::path aside, bool restored, const std::string& what)
        : std::runtime_error(what), step_(step), aside_(std::move(aside)), restored_(restored) {}
    Step step() const { return step_; }
    // Where the old folder was moved aside (empty when it was not).
    const std::filesystem::path& aside() const { return aside_; }
    // After a failed MoveIn: whether the old folder is back under the target's path.
    bool restored() const { return restored_; }

   private:
    Step step_;
    std::filesystem::path aside_;
    bool restored_;
  };

  // Throws std::filesystem::filesystem_error when the staging folder cannot be made.
  explicit FolderSwap(std::filesystem::path target);
  ~FolderSwap();
  FolderSwap(const FolderSwap&) = delete;
  FolderSwap& operator=(const FolderSwap&) = delete;

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& staging() const { return staging_; }

  // Moves an existing target aside, renames the staging folder to the target and
  // removes the old folder. Throws Error naming the step that failed:
  //  - MoveAside: nothing changed (the staging folder is discarded on destruction);
  //  - MoveIn: the old folder is renamed back (restored() tells whether that worked);
  //  - RemoveOld: the new folder is in place, the old one is left at aside().
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path staging_;
  bool committed_ = false;
};

// A fresh, empty folder beside `target` named "." + its name + `tag` + a random
// suffix. Throws std::filesystem::filesystem_error.
std::filesystem::path makeFolderBeside(const std::filesystem::path& target, const std::string& tag);

}  // namespace platform::sys
