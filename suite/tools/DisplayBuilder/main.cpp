// displaybuilder: writes the status display page files of a configuration set.
#include "Orin/SetPages/generation/OrinRuzAda.h"

#include "Orin/ClassicSet/folder/InstallRoot.h"
#include "Orin/ClassicSet/folder/SetPaths.h"
#include "cli/outputFile.h"
#include "cli/program.h"

#include <stdlib.h>
#include <cctype>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const cli::Program program(
    "displaybuilder",
    "usage: displaybuilder [--root DIR] SET\n"
    "Writes the status display page files of the configuration set SET (the folder config/SET of\n"
    "the installation root DIR, by default $CORVANE_ROOT) and lists the page files it wrote.\n"
    "The pages are written aside first; the set's old pages are replaced only when the run\n"
    "reported no error. Questions are answered with their default button.\n"
    "Exit code: 0 without errors, 1 when the run reported errors, 2 for a wrong command line.\n");

constexpr std::string_view kCannotOpen = "Cannot open VGA Descriptor File";

class Printer : public suite::display::OrinRuzAdaEvents {
 public:
  // The pages are written in a scratch folder; the user is told the set folder they will replace in.
  // Messages name the user's folders, never the scratch copy's: `scratchConfig` stands for the
  // set's parent folder in what the generator says.
  Printer(fs::path setFolder, fs::path scratchConfig)
      : setFolder_(std::move(setFolder)), scratch_(scratchConfig.string()), user_(setFolder_.parent_path().string()) {}
  void SetName(const std::string& name) override {
    if (name.starts_with("==>")) {
      pages.push_back(name.substr(3));
      std::cout << "==>" << (setFolder_ / fs::path(name.substr(3)).filename()).string() << '\n';
    }
  }
  void GenMessage(const std::string& text) override {
    const std::string msg = userPaths(text);
    if (msg.starts_with(kCannotOpen)) {
      Fault(msg);
      return;
    }
    std::cout << msg << '\n';
  }
  void GenError(const std::string& msg, bool) override { Fault(userPaths(msg)); }

  std::vector<std::string> pages;
  // The faults said, each once: every page reads the same tables, and a fault of a table is
  // one fault however many pages met it.
  int errors() const { return static_cast<int>(faults_.size()); }

 private:
  void Fault(const std::string& text) {
    if (faults_.insert(text).second)
      program.error(text);
  }
  std::string userPaths(std::string text) const {
    if (scratch_.empty())
      return text;
    for (auto at = text.find(scratch_); at != std::string::npos; at = text.find(scratch_, at + user_.size()))
      text.replace(at, scratch_.size(), user_);
    return text;
  }
  fs::path setFolder_;
  std::string scratch_, user_;
  std::set<std::string> faults_;
};

// A scratch copy of the set folder (and the common folder beside it) where the run writes its
// pages; removed when the program ends.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "displaybuilder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty())
      fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies `from` into `to`; with `skipPages`, leaves out the page files (".vga", any case) of its
// top level: the run writes them anew, and the old ones are not asked about on every rerun.
bool copyFolder(const fs::path& from, const fs::path& to, std::string* error, bool skipPages = false) {
  std::error_code ec;
  fs::create_directories(to, ec);
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::string extension = it->path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (skipPages && extension == ".vga" && !it->is_directory())
      continue;
    fs::copy(it->path(), to / it->path().filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ec);
  }
  if (ec)
    *error = "cannot copy " + from.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  std::string root = orin::classic::installRoot().string();
  std::string set;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root" && i + 1 < argc)
      root = argv[++i];
    else if (arg == "--root")
      return program.usageError("--root needs a folder");
    else if (arg.starts_with("-"))
      return program.usageError("unknown option " + arg);
    else if (set.empty())
      set = arg;
    else
      return program.usageError("one SET only");
  }
  if (set.empty())
    return program.usageError("no SET");

  std::error_code ec;
  if (!fs::is_directory(root, ec))
    return program.fail("no installation root folder " + root);
  const fs::path configFolder = orin::classic::paths::resolve(root, "config");
  const fs::path setFolder = orin::classic::paths::resolve(configFolder, set);
  if (!fs::is_directory(setFolder, ec))
    return program.fail("no configuration set folder " + setFolder.string());

  Scratch scratch;
  if (scratch.path().empty())
    return program.fail("cannot make a temporary folder");
  const fs::path scratchConfig = scratch.path() / "config";
  std::string error;
  if (!copyFolder(setFolder, scratchConfig / setFolder.filename(), &error, true))
    return program.fail(error);
  const fs::path common = orin::classic::paths::resolve(configFolder, "common");
  if (fs::is_directory(common, ec) && !copyFolder(common, scratchConfig / common.filename(), &error)) {
    return program.fail(error);
  }

  suite::display::OrinRuzAda generator;
  Printer printer(setFolder, scratchConfig);
  generator.Advise(&printer);
  if (generator.DoRuzAda(setFolder.filename().string(), scratch.path().string()) != suite::display::S_OK) {
    return program.usageError("\"" + set + "\" is no configuration set name");
  }
  // The generator counts a fault at each page that met it; the faults said count each once.
  const int errors = printer.errors() != 0 ? printer.errors() : generator.ErrorCount();
  if (errors != 0) {
    std::cout << errors << " error(s); the set's pages are left as they were\n";
    return 1;
  }
  std::cout << "Page files:\n";
  for (const auto& page : printer.pages) {
    const fs::path written = page;
    const fs::path target = setFolder / written.filename();
    std::ifstream in(written, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in || !cli::replaceFile(target, bytes.str(), &error)) {
      return program.fail(error.empty() ? "cannot read " + written.string() : error);
    }
    std::cout << "  " << target.string() << "  (" << bytes.str().size() << " bytes)\n";
  }
  std::cout << "0 error(s)\n";
  return 0;
}
