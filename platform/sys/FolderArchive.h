#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::sys {

// Zip archives of whole folders. Both operations throw ArchiveError.
class FolderArchive {
 public:
  // Packs everything below `folder` (hidden files, empty folders and symbolic
  // links as links included), named relative to it, into `archive`. An existing
  // archive keeps its other entries and has the same-named ones replaced. The
  // archive file is written whole or not at all; the archive itself is skipped
  // when it lies inside the folder. An empty folder is kNothingToPack.
  static void pack(const std::filesystem::path& folder, const std::filesystem::path& archive);

  // A file packed beside the folder's own under a name the caller gives.
  struct AddedEntry {
    std::string name;            // a relative entry name ("LogFile.nci", "logs/LogFile.nci")
    std::filesystem::path file;  // the regular file whose bytes the entry holds
  };
  // As pack, with further files under the entry names given. Each name must be a
  // confined relative path (not absolute, no drive, no ".." part) naming no entry
  // the folder gives and no other added entry; a name refused (kUnsafeEntry) or a
  // file that cannot be read writes nothing.
  static void pack(const std::filesystem::path& folder, const std::filesystem::path& archive,
                   const std::vector<AddedEntry>& added);

  // Unpacks `archive` into `target`, which is created when missing and must be
  // empty. Every entry must name a path inside `target` (see confinedEntryPath);
  // symbolic links are made last and must resolve inside `target` too, so nothing
  // is ever written outside it. On failure `target` may hold part of the archive:
  // unpack into a staging folder (FolderSwap) and discard it.
  static void unpack(const std::filesystem::path& archive, const std::filesystem::path& target);
};

}  // namespace platform::sys
