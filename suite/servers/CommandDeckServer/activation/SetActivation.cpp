#include "suite/servers/CommandDeckServer/activation/SetActivation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>

#include "formats/crc16.h"
#include "platform/registry/IniFile.h"
#include "platform/registry/RegistryError.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/FolderSwap.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/installation/RegistryAccess.h"
#include "suite/servers/CommandDeckServer/activation/CompositeSet.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using common::FailureText;
using platform::registry::Hive;
using platform::registry::SettingsStore;

namespace {

constexpr const char* kRegistryBackup = "CorvaneRegistry.reg";

bool Matches(std::string_view name, std::string_view pattern) {
  if (pattern.front() == '*')
    return name.size() >= pattern.size() - 1 &&
           platform::sys::equalsIgnoringCase(name.substr(name.size() - (pattern.size() - 1)), pattern.substr(1));
  return platform::sys::equalsIgnoringCase(name, pattern);
}

std::vector<fs::path> RegularFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const std::string& name : platform::sys::listNames(folder)) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(folder / name, ec)))
      files.push_back(folder / name);
  }
  return files;
}

std::string Hex(const char* format, unsigned long a, unsigned long b) {
  char text[40];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The C library's 24-character local time, "Www Mmm dd hh:mm:ss yyyy".
std::string ReadableTime(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return text;
}

std::uint16_t FileCrc(const fs::path& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in)
    throw FailureText("Could not open code file " + file.string() + ".  Could not crc the file.");
  std::uint16_t crc = formats::kCrc16Start;
  std::vector<std::uint8_t> buffer(65536);
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
    crc = formats::crc16Update(crc, buffer.data(), got);
  if (std::ferror(in.get()))
    throw FailureText("Could not open code file " + file.string() + ".  Could not crc the file.");
  return crc;
}

void Move(const fs::path& from, const fs::path& to) {
  platform::sys::FileSystem::current().rename(from, to);
}

std::string Text(const std::exception& e) {
  return e.what();
}

}  // namespace

std::vector<fs::path> ActiveSetFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  const auto all = RegularFiles(folder);
  for (const char* pattern : kActiveSetPatterns) {
    for (const fs::path& file : all) {
      if (Matches(file.filename().string(), pattern) && std::find(files.begin(), files.end(), file) == files.end())
        files.push_back(file);
    }
  }
  return files;
}

SetActivation::SetActivation(Environment environment) : env_(std::move(environment)) {}

bool SetActivation::BackupExists() const {
  const fs::path backup = env_.paths.backup();
  const auto files = RegularFiles(backup);
  for (const char* pattern : kActiveSetPatterns) {
    if (std::none_of(files.begin(), files.end(),
                     [&](const fs::path& f) { return Matches(f.filename().string(), pattern); }))
      return false;
  }
  std::error_code ec;
  return fs::is_regular_file(platform::sys::resolveIgnoringCase(backup, kRegistryBackup), ec);
}

void SetActivation::Select(const std::string& setName) {
  const fs::path setPath = env_.paths.compiledSets / (setName + ".cfg");
  if (!platform::sys::isPlainName(setName + ".cfg"))
    throw FailureText("Could not open " + setPath.string() + " in CommandDeckComponent::CheckConfiguration().");
  std::error_code ec;
  fs::create_directories(env_.paths.active, ec);
  if (!fs::is_directory(env_.paths.active))
    throw FailureText("Could not create the ACTIVE directory.");

  std::unique_ptr<platform::sys::FolderSwap> swap;
  try {
    swap = std::make_unique<platform::sys::FolderSwap>(env_.paths.backup());
  } catch (const fs::filesystem_error& e) {
    throw FailureText("Could not make the backup folder: " + Text(e));
  }
  const fs::path stage = swap->staging();
  SaveRegistry(env_.store, stage / kRegistryBackup);

  std::vector<std::string> moved;
  try {
    for (const fs::path& file : ActiveSetFiles(env_.paths.active)) {
      Move(file, stage / file.filename());
      moved.push_back(file.filename().string());
    }
  } catch (const fs::filesystem_error& e) {
    // Nothing was written yet: the files not moved are the active set's own.
    RollBack(stage, moved, Text(e), false);
  }
  try {
    RecordCodeFiles();

    std::string archive;
    const std::string path = setPath.string();
    if (path.size() >= 4 && platform::sys::equalsIgnoringCase(std::string_view(path).substr(path.size() - 4), ".cfg"))
      archive = path.substr(0, path.size() - 4) + ".zip";

    CompositeSet set;
    set.CheckConfiguration(setPath, env_.paths.active / "complete.cfg", env_.settings.baseAddress,
                           env_.settings.commPort);
    if (!archive.empty() && fs::is_regular_file(archive, ec)) {
      std::error_code copyError;
      fs::copy_file(archive, env_.paths.active / "_active.zip", fs::copy_options::overwrite_existing, copyError);
      if (copyError)
        throw FailureText("Could not copy the set's archive " + archive + ": " + copyError.message());
    }
    WriteActiveSet(set, setPath);
    env_.boards.Load(env_.store);
    if (env_.resetBootp)
      env_.resetBootp();
    swap->commit();
  } catch (const platform::sys::FolderSwap::Error& e) {
    if (e.step() == platform::sys::FolderSwap::Step::RemoveOld) {
      if (env_.warning)
        env_.warning("The previous backup could not be removed: " + Text(e));
      return;
    }
    RollBack(stage, moved, "Could not replace the backup folder: " + Text(e), true);
  } catch (const FailureText& e) {
    RollBack(stage, moved, e.what(), true);
  } catch (const std::exception& e) {
    RollBack(stage, moved, Text(e), true);
  }
}

void SetActivation::RecordCodeFiles() {
  SettingsStore::Transaction transaction(env_.store, Hive::LocalMachine);
  DeleteKeyTree(transaction, kCodeKey);
  DeleteKeyTree(transaction, kActiveSetKey);
  CreateKey(transaction, kProductKey);
  CreateKey(transaction, kCodeKey);
  platform::registry::IniFile ini(env_.paths.corvaneIni);
  for (const fs::path& file : RegularFiles(env_.paths.active)) {
    const std::string name = file.filename().string();
    if (name.find('\\') != std::string::npos) {
      if (env_.warning)
        env_.warning("The code file " + file.string() + " cannot be recorded: its name holds a \"\\\".");
      continue;
    }
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
      throw FailureText("Could not open code file " + file.string() + ".  Could not crc the file.");
    const auto time = static_cast<unsigned long>(static_cast<std::uint32_t>(info.st_mtime));
    const auto size = static_cast<unsigned long>(static_cast<std::uint32_t>(info.st_size));
    const std::string stamp = Hex("%08lX %08lX", time, size);
    std::string entry = ini.getString("CODE", name, "");
    if (entry.empty() || !platform::sys::equalsIgnoringCase(
                             std::string_view(entry).substr(0, std::min<std::size_t>(17, entry.size())), stamp)) {
      char crc[8];
      std::snprintf(crc, sizeof crc, " %04X", FileCrc(file));
      entry = stamp + crc;
      if (!ini.writeString("CODE", name, entry) && env_.warning)
        env_.warning("Could not write the CODE entry of " + name + " to " + env_.paths.corvaneIni.string());
      else
        entry = ini.getString("CODE", name, entry);
    }
    unsigned long t = 0, s = 0, c = 0;
    if (std::sscanf(entry.c_str(), "%08lX %08lX %04lX", &t, &s, &c) != 3)
      t = time, s = size, c = FileCrc(file);
    auto key = CreateKey(transaction, std::string(kCodeKey) + "\\" + name);
    WriteNumber(key, "time", static_cast<std::uint32_t>(t));
    WriteNumber(key, "size", static_cast<std::uint32_t>(s));
    WriteNumber(key, "crc", static_cast<std::uint32_t>(c));
    WriteText(key, "readable time", ReadableTime(static_cast<std::time_t>(t)));
  }
  transaction.commit();
}

void SetActivation::WriteActiveSet(CompositeSet& set, const fs::path& setPath) {
  const fs::path& active = env_.paths.active;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> lmhosts(std::fopen((active / "LMHOSTS").c_str(), "wb"), &std::fclose);
  if (!lmhosts)
    throw FailureText("Could not open an lmhosts file");
  SettingsStore::Transaction transaction(env_.store, Hive::LocalMachine);
  auto activeKey = CreateKey(transaction, kActiveSetKey);
  CreateKey(transaction, kBoardsKey);

  BoardListWriter writer(set, active, env_.paths.commonConfig, env_.warning);
  writer.LoadProtocolMap();
  platform::registry::IniFile ini(active / "active.ini");
  const ListInMemory& networkd = set.NetworkDescription();
  std::uint32_t next = env_.settings.baseAddress;
  for (std::size_t i = 0; i < networkd.count(); ++i) {
    const auto e = networkd.element(i);
    if (e[2] == 0)
      break;
    const char type = static_cast<char>(e[16]);
    std::string name(reinterpret_cast<const char*>(e.data() + 2), 8);
    name = name.substr(0, name.find('\0'));
    name.erase(name.find_last_not_of(' ') + 1);
    if (e[17] == 'R')
      name += 'R';
    char ethernet[16];
    std::snprintf(ethernet, sizeof ethernet, "%02X%02X%02X%02X%02X%02X", e[10], e[11], e[12], e[13], e[14], e[15]);
    auto key = CreateKey(transaction, std::string(kBoardsKey) + "\\" + ethernet);
    std::string value;
    char text[600];
    std::string address;
    if (HasOwnAddress(type)) {
      address = std::to_string(e[12]) + "." + std::to_string(e[13]) + "." + std::to_string(e[14]) + "." +
                std::to_string(e[15]);
      std::snprintf(text, sizeof text, "%s NOPATH FFFF 0000 %s %d %c", address.c_str(), name.c_str(),
                    static_cast<int>(i), type);
      WriteNumber(key, "CRC", 0xFFFFFFFF);
      WriteText(key, "Path", "NOPATH");
      WriteNumber(key, "Size", 0);
      value = text;
    } else {
      const BoardListFile file = writer.Write(i);
      address = DottedAddress(next++);
      if (std::fprintf(lmhosts.get(), "%s    %s\r\n", address.c_str(), name.c_str()) < 0)
        throw FailureText("Could not write the lmhosts file");
      value = address + " " + file.path.string();
      std::snprintf(text, sizeof text, " %04X %04X %s %d %c", file.crc, static_cast<unsigned>(file.blocks),
                    name.c_str(), static_cast<int>(i), type);
      value += text;
      WriteNumber(key, "CRC", file.crc);
      WriteText(key, "Path", file.path.string());
      WriteNumber(key, "Size", file.blocks);
    }
    if (!ini.writeString("CONFIG", ethernet, value))
      throw FailureText("Could not write " + (active / "active.ini").string());
    WriteText(key, "Address", address);
    WriteText(key, "Name", name);
    WriteNumber(key, "Number", static_cast<std::uint32_t>(i));
    WriteText(key, "Type", std::string(1, type));
  }
  writer.EmptyProtocolMap();
  const bool closed = std::fclose(lmhosts.release()) == 0;
  if (!closed)
    throw FailureText("Could not write the lmhosts file");
  set.Close();

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> actset(std::fopen((active / "ACTSET").c_str(), "wb"), &std::fclose);
  if (!actset)
    throw FailureText("Could not create ACTSET file");
  const std::string line = setPath.string() + "\r\n";
  const bool written = std::fwrite(line.data(), 1, line.size(), actset.get()) == line.size();
  if (std::fclose(actset.release()) != 0 || !written)
    throw FailureText("Could not create ACTSET file");

  const std::string file = setPath.filename().string();
  WriteText(activeKey, "", file.substr(0, file.find('.')));
  transaction.commit();
}

void SetActivation::RollBack(const fs::path& stage, const std::vector<std::string>& moved, const std::string& failure,
                             bool selectionWrote) {
  env_.boards.Empty();
  std::string problems;
  const auto note = [&](const std::string& text) { problems += (problems.empty() ? "" : "  ") + text; };
  try {
    RestoreRegistry(env_.store, stage / kRegistryBackup);
  } catch (const std::exception& e) {
    note(Text(e));
  }
  // Once every file was moved, each active-set file in the active folder is the failed
  // selection's.
  for (const fs::path& file : selectionWrote ? ActiveSetFiles(env_.paths.active) : std::vector<fs::path>()) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec)
      note("Could not delete " + file.string() + ": " + ec.message());
  }
  bool kept = false;
  for (const std::string& name : moved) {
    try {
      Move(stage / name, env_.paths.active / name);
    } catch (const fs::filesystem_error& e) {
      note("Could not put back " + name + ": " + Text(e));
      kept = true;
    }
  }
  try {
    env_.boards.Load(env_.store);
  } catch (const std::exception& e) {
    note(Text(e));
  }
  if (kept) {
    // The files that could not be put back stay out of the staging folder's removal.
    try {
      const fs::path keep = platform::sys::makeFolderBeside(env_.paths.backup(), "unrestored");
      fs::rename(stage, keep);
      note("The files not put back are kept in " + keep.string() + ".");
    } catch (const fs::filesystem_error& e) {
      note(Text(e));
    }
  }
  throw FailureText(problems.empty() ? failure : failure + "  The rollback failed: " + problems);
}

void SetActivation::Restore() {
  if (!BackupExists())
    throw FailureText("There is no backup to restore.");
  const fs::path backup = env_.paths.backup();
  const fs::path registry = platform::sys::resolveIgnoringCase(backup, kRegistryBackup);
  {
    // The whole file is checked before anything changes.
    std::ifstream in(registry, std::ios::binary);
    common::Check(static_cast<bool>(in), "fp", "Could not open a file to restore the Corvane registry");
    CheckRegistryBackup(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  fs::path aside;
  try {
    aside = platform::sys::makeFolderBeside(backup, "replaced");
  } catch (const fs::filesystem_error& e) {
    throw FailureText("Could not make a folder for the replaced set: " + Text(e));
  }
  SaveRegistry(env_.store, aside / kRegistryBackup);
  std::vector<std::pair<fs::path, fs::path>> done;  // moves made, to undo on failure
  try {
    for (const fs::path& file : ActiveSetFiles(env_.paths.active)) {
      Move(file, aside / file.filename());
      done.emplace_back(file, aside / file.filename());
    }
    for (const fs::path& file : ActiveSetFiles(backup)) {
      Move(file, env_.paths.active / file.filename());
      done.emplace_back(file, env_.paths.active / file.filename());
    }
    RestoreRegistry(env_.store, registry);
  } catch (const std::exception& e) {
    std::string problems;
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      try {
        Move(it->second, it->first);
      } catch (const fs::filesystem_error& undo) {
        problems += "  Could not put back " + it->first.string() + ": " + undo.what();
      }
    }
    if (problems.empty()) {
      std::error_code ignored;
      fs::remove_all(aside, ignored);
    }
    env_.boards.Empty();
    throw FailureText(Text(e) + problems);
  }
  std::error_code ec;
  fs::remove(registry, ec);
  fs::remove_all(aside, ec);
  try {
    env_.boards.Load(env_.store);
    if (env_.resetBootp)
      env_.resetBootp();
  } catch (...) {
    env_.boards.Empty();
    throw;
  }
}

}  // namespace suite::commanddeck
