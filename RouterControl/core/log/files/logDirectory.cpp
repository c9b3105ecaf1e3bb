#include "RouterControl/core/log/files/logDirectory.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/host/disks/disks.h"

namespace rc {

bool LogDirectory::Prepare(bool keep, const std::vector<std::string>& kept, std::vector<bool>& found) {
  found.assign(kept.size(), false);
  auto host = rtos::Disks::resolve(directory_);
  struct stat info {};
  if (host && ::stat(host->c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      Clean(keep, kept, found);
      return true;
    }
    std::fprintf(errors_, "%sFile exists with directory name \"%s\" Removing it.\n", prefix_.c_str(),
                 directory_.c_str());
    RecordFile::Remove(directory_.substr(0, directory_.size() - 1));
  }
  if (!host || ::mkdir(host->c_str(), 0755) != 0) {
    Report("Can't create directory \"%s\"\n", directory_);
    return false;
  }
  return true;
}

void LogDirectory::Report(const char* what, const std::string& name) const {
  const int error = errno;
  RecordFile::Report(errors_, (prefix_ + what).c_str(), name, error);
}

void LogDirectory::Clean(bool keep, const std::vector<std::string>& kept, std::vector<bool>& found) {
  auto host = rtos::Disks::resolve(directory_);
  DIR* dir = ::opendir(host->c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    bool isKept = false;
    if (keep) {
      isKept = name == "STATE";
      for (std::size_t i = 0; i < kept.size() && !isKept; ++i) {
        const std::string leaf = kept[i].substr(kept[i].rfind('/') + 1);
        if (!found[i] && strcasecmp(leaf.c_str(), name.c_str()) == 0) found[i] = isKept = true;
      }
    }
    if (!isKept && !RecordFile::Remove(directory_ + name)) {
      Report("Can't remove file \"%s\"\n", (directory_ + name));
    }
  }
  if (::closedir(dir) != 0) {
    Report("Can't close directory %s\n", directory_);
  }
}

}  // namespace rc
