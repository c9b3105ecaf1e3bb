#pragma once
// The display-option file of a set folder: the control processor's system command page,
// written from the options the export of the display-option table handed over in the same
// export run.

#include <filesystem>
#include <functional>
#include <string>

#include "Orin/Translator/TranslationRun.h"

namespace orin::translator {

// Hands the six options over to the run's display-option file.
void SetVgaOptions(TranslationRun& run, bool configurationSetSwapping, bool pmemClear, bool localReboot,
                   bool globalReboot, bool userDefinedOptions, const std::string& userDefinedText);

// The generator's call: folder, the five switches as -1 (on) or 0 (off), the user text;
// answers 1 when the file was written.
using VgaOptionGenerator = std::function<int32_t(const std::string& folder, int32_t swapping, int32_t pmemClear,
                                                 int32_t localReboot, int32_t globalReboot, int32_t userDefined,
                                                 const std::string& userText)>;
// The status page generators' display-option generator.
VgaOptionGenerator StandardVgaOptionGenerator();

// Writes "vga_opts.vga" into `folder` from `options`. A file that was not written is
// reported to the run's listener as an error; answers whether it was written.
bool CreateVgaOptionFile(TranslationRun& run, const std::filesystem::path& folder, const VgaOptions& options,
                         const VgaOptionGenerator& generator = StandardVgaOptionGenerator());

}  // namespace orin::translator
