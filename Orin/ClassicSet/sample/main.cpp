// classicset_sample: writes the sample facility's set folder STUDIO and the common password,
// machine type and panel model tables into a folder (examples/sets in the source tree).
#include "Orin/ClassicSet/sample/SampleFacility.h"
#include "cli/outputFile.h"
#include "cli/program.h"
#include "platform/sys/NameLookup.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const cli::Program program("classicset_sample",
                             "usage: classicset_sample [--replace] FOLDER\n"
                             "Writes the sample facility's configuration set folder STUDIO and the common\n"
                             "password, machine type and panel model tables into FOLDER (created when missing).\n"
                             "A FOLDER that already holds the set STUDIO or those common tables is refused.\n"
                             "  --replace   replace them\n"
                             "Exit code: 0 written, 1 a failure, 2 usage.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  bool replace = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--replace")
      replace = true;
    else if (arg.starts_with("-"))
      return program.usageError("unknown option " + arg + " (write ./" + arg + " for a folder of that name)");
    else if (!folder.empty())
      return program.usageError("one FOLDER only");
    else
      folder = arg;
  }
  if (folder.empty())
    return program.usageError("no FOLDER");
  namespace fs = std::filesystem;
  const fs::path written(folder);
  // What is there already is somebody's set: it is replaced only when asked.
  if (!replace) {
    std::vector<fs::path> present;
    if (auto set = platform::sys::findIgnoringCase(written, orin::classic::kSampleSetName))
      present.push_back(*set);
    if (auto common = platform::sys::findIgnoringCase(written, "common"))
      for (const char* table : {"password", "dev_type", "cp_info"})
        if (auto file = platform::sys::findIgnoringCase(*common, table))
          present.push_back(*file);
    if (!present.empty()) {
      std::string names;
      for (const auto& p : present) names += (names.empty() ? "" : ", ") + p.string();
      return program.fail(folder + " already holds " + names + "; give --replace to replace " +
                          (present.size() == 1 ? "it" : "them"));
    }
  }
  std::error_code ec;
  fs::create_directories(written, ec);
  if (ec)
    return program.fail("cannot make " + folder + ": " + ec.message());
  orin::classic::LegacyConfiguration config;
  orin::classic::fillSampleFacility(config);
  const auto st = config.save(written / orin::classic::kSampleSetName);
  if (!st)
    return program.fail(st.reason);
  // The installation's machine type table beside the password table.
  std::string error;
  if (!cli::replaceFile(written / "common" / "dev_type", orin::classic::kSampleMachineTypes, &error))
    return program.fail(error);
  if (!cli::replaceFile(written / "common" / "cp_info", orin::classic::kSampleControlPanels, &error))
    return program.fail(error);
  std::cout << "classicset_sample: wrote the set folder " << (written / orin::classic::kSampleSetName).string()
            << " and the common tables password, dev_type and cp_info in " << (written / "common").string() << "\n";
  return 0;
}
