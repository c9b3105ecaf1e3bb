// classicset_sample: writes the sample facility's set folder STUDIO and the common password,
// machine type and panel model tables into a folder (examples/sets in the source tree).
#include "Orin/ClassicSet/sample/SampleFacility.h"
#include "cli/outputFile.h"
#include "cli/program.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const cli::Program program("classicset_sample",
                             "usage: classicset_sample FOLDER\n"
                             "Writes the sample facility's configuration set folder STUDIO and the common\n"
                             "password and machine type tables into FOLDER (created when missing).\n"
                             "Exit code: 0 written, 1 a failure, 2 usage.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  if (argc != 2)
    return program.usageError(argc < 2 ? "no FOLDER" : "one FOLDER only");
  const std::string folder = argv[1];
  if (folder.empty() || folder.starts_with("-"))
    return program.usageError("not a folder name: " + folder + " (write ./" + folder + " for a folder of that name)");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return program.fail("cannot make " + folder + ": " + ec.message());
  orin::classic::LegacyConfiguration config;
  orin::classic::fillSampleFacility(config);
  const auto st = config.save(std::filesystem::path(folder) / orin::classic::kSampleSetName);
  if (!st)
    return program.fail(st.reason);
  // The installation's machine type table beside the password table.
  std::string error;
  if (!cli::replaceFile(std::filesystem::path(folder) / "common" / "dev_type", orin::classic::kSampleMachineTypes,
                        &error))
    return program.fail(error);
  if (!cli::replaceFile(std::filesystem::path(folder) / "common" / "cp_info", orin::classic::kSampleControlPanels,
                        &error))
    return program.fail(error);
  const std::filesystem::path written = std::filesystem::path(folder);
  std::cout << "classicset_sample: wrote the set folder " << (written / orin::classic::kSampleSetName).string()
            << " and the common tables password, dev_type and cp_info in " << (written / "common").string() << "\n";
  return 0;
}
