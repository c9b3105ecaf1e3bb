#include "platform/sys/FolderArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/ArchiveError.h"
#include "platform/sys/EntryPath.h"

namespace platform::sys {
namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

ArchiveError errorOf(zip_t* za, const std::string& context) {
  zip_error_t* e = zip_get_error(za);
  return ArchiveError::fromZip(zip_error_code_zip(e), zip_error_code_system(e), context);
}

ArchiveError fileError(const std::string& what, const fs::path& path) {
  return ArchiveError(ArchiveError::kFileError, what + " " + path.string() + ": " + std::strerror(errno));
}

Archive openArchive(const fs::path& path, int flags) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), flags, &code);
  if (!za)
    throw ArchiveError::fromZip(code, errno, "cannot open " + path.string());
  return Archive(za);
}

// Unix file type and permissions of an entry, 0 when the archive does not say.
mode_t entryMode(zip_t* za, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
    return 0;
  return system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
}

void setMode(zip_t* za, zip_int64_t index, mode_t mode) {
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(mode) << 16);
}

std::string readEntry(zip_t* za, zip_uint64_t index, const char* name) {
  zip_file_t* file = zip_fopen_index(za, index, 0);
  if (!file)
    throw errorOf(za, std::string("cannot read entry ") + name);
  std::string data;
  char buffer[65536];
  zip_int64_t n;
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(n));
  if (n < 0) {
    auto error = ArchiveError::fromZip(zip_error_code_zip(zip_file_get_error(file)), 0,
                                       std::string("cannot read entry ") + name);
    zip_fclose(file);
    throw error;
  }
  zip_fclose(file);
  return data;
}

void addSource(zip_t* za, const std::string& name, zip_source_t* source, mode_t mode) {
  if (!source)
    throw errorOf(za, "cannot read " + name);
  zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    throw errorOf(za, "cannot add " + name);
  }
  setMode(za, index, mode);
}

void addLink(zip_t* za, const std::string& name, const fs::path& link) {
  std::string target = fs::read_symlink(link).string();
  void* copy = std::malloc(target.size() + 1);  // owned by the source from here on
  std::memcpy(copy, target.c_str(), target.size() + 1);
  zip_source_t* source = zip_source_buffer(za, copy, target.size(), 1);
  if (!source)
    std::free(copy);
  addSource(za, name, source, S_IFLNK | 0777);
}

void addFolder(zip_t* za, const std::string& name, mode_t mode) {
  std::string entry = name + "/";
  zip_int64_t index = zip_name_locate(za, entry.c_str(), 0);
  if (index < 0)
    index = zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0)
    throw errorOf(za, "cannot add " + name);
  setMode(za, index, S_IFDIR | mode);
}

void writeFile(const fs::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size())) || !out.flush()) {
    throw fileError("cannot write", path);
  }
}

// The entry name of an added file: its parts joined by "/", "." and empty parts
// dropped; kUnsafeEntry for a name that could land outside the archive's folder.
std::string addedEntryName(std::string_view name) {
  return confinedEntryPath(fs::path("."), name).lexically_relative(".").generic_string();
}

}  // namespace

void FolderArchive::pack(const fs::path& folder, const fs::path& archive) {
  pack(folder, archive, {});
}

void FolderArchive::pack(const fs::path& folder, const fs::path& archive, const std::vector<AddedEntry>& added) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw fileError("not a folder:", folder);
  // Every added name is checked before the archive is opened.
  std::set<std::string> addedNames;
  for (const auto& entry : added) {
    auto name = addedEntryName(entry.name);
    if (!addedNames.insert(name).second) {
      throw ArchiveError(ArchiveError::kUnsafeEntry, "entry \"" + entry.name + "\" refused: given twice");
    }
  }
  auto refuseClash = [&](const std::string& folderName, bool isFolder) {
    for (const auto& name : addedNames) {
      // The same name, or a name below something of the folder that is no folder.
      bool below = name.size() > folderName.size() && name.compare(0, folderName.size(), folderName) == 0 &&
                   name[folderName.size()] == '/';
      if (name == folderName || (below && !isFolder)) {
        throw ArchiveError(ArchiveError::kUnsafeEntry,
                           "entry \"" + name + "\" refused: the folder gives " + folderName + " itself");
      }
    }
  };
  Archive za = openArchive(archive, ZIP_CREATE);
  bool any = false;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    std::string name = path.lexically_relative(folder).generic_string();
    auto status = it->symlink_status();
    refuseClash(name, fs::is_directory(status));
    auto perms = static_cast<mode_t>(status.permissions() & fs::perms::mask);
    if (fs::is_symlink(status)) {
      addLink(za.get(), name, path);
    } else if (fs::is_directory(status)) {
      addFolder(za.get(), name, perms);
    } else if (fs::is_regular_file(status)) {
      if (fs::exists(archive) && fs::equivalent(path, archive))
        continue;
      addSource(za.get(), name, zip_source_file(za.get(), path.c_str(), 0, -1), S_IFREG | perms);
    } else {
      continue;  // sockets, pipes and devices have no place in an archive
    }
    any = true;
  }
  if (ec)
    throw ArchiveError(ArchiveError::kFileError, "cannot list " + folder.string() + ": " + ec.message());
  for (const auto& entry : added) {
    auto status = fs::status(entry.file, ec);
    if (!fs::is_regular_file(status))
      throw fileError("not a readable file:", entry.file);
    addSource(za.get(), addedEntryName(entry.name), zip_source_file(za.get(), entry.file.c_str(), 0, -1),
              S_IFREG | static_cast<mode_t>(status.permissions() & fs::perms::mask));
    any = true;
  }
  if (!any)
    throw ArchiveError(ArchiveError::kNothingToPack, "nothing to pack in " + folder.string());
  if (zip_close(za.get()) != 0)
    throw errorOf(za.get(), "cannot write " + archive.string());
  za.release();  // closed
}

void FolderArchive::unpack(const fs::path& archive, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec || !fs::is_empty(target, ec)) {
    throw ArchiveError(ArchiveError::kFileError, "the folder " + target.string() + " is not a new folder");
  }
  Archive za = openArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS);
  zip_int64_t count = zip_get_num_entries(za.get(), 0);

  // Every name is checked before anything is written.
  struct Entry {
    zip_uint64_t index;
    const char* name;
    fs::path path;
    mode_t mode;
  };
  std::vector<Entry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(za.get(), index, 0);
    if (!name)
      throw errorOf(za.get(), "cannot read the entry names");
    entries.push_back({index, name, confinedEntryPath(target, name), entryMode(za.get(), index)});
  }

  // Folders and files first, while no link exists that a path could pass through.
  std::vector<const Entry*> links;
  for (const Entry& e : entries) {
    size_t length = std::strlen(e.name);
    bool folder = length > 0 && (e.name[length - 1] == '/' || e.name[length - 1] == '\\');
    if (folder || S_ISDIR(e.mode)) {
      fs::create_directories(e.path, ec);
      if (ec)
        throw fileError("cannot make the folder", e.path);
    } else if (S_ISLNK(e.mode)) {
      links.push_back(&e);
    } else {
      std::string data = readEntry(za.get(), e.index, e.name);
      fs::create_directories(e.path.parent_path(), ec);
      if (ec)
        throw fileError("cannot make the folder", e.path.parent_path());
      writeFile(e.path, data);
    }
  }

  // Then the links, each of which must resolve inside the target where it stands.
  for (const Entry* e : links) {
    fs::path linkTarget = readEntry(za.get(), e->index, e->name);
    auto refuse = [&] {
      return ArchiveError(ArchiveError::kUnsafeEntry, "entry \"" + std::string(e->name) + "\" refused: link to " +
                                                          linkTarget.string() + " leads outside");
    };
    fs::path parent = e->path.parent_path();
    if (linkTarget.empty() || linkTarget.is_absolute() || !resolvesInside(target, parent) ||
        !resolvesInside(target, parent / linkTarget)) {
      throw refuse();
    }
    fs::create_directories(parent, ec);
    fs::create_symlink(linkTarget, e->path, ec);
    if (ec)
      throw fileError("cannot make the link", e->path);
    if (!resolvesInside(target, e->path)) {
      fs::remove(e->path, ec);
      throw refuse();
    }
  }
}

}  // namespace platform::sys
