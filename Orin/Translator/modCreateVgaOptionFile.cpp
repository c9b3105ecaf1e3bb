#include "Orin/Translator/modCreateVgaOptionFile.h"

#include "Orin/Common/Procedure.h"
#include "Orin/SetPages/VgaOptionGenCtl.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator {

void SetVgaOptions(TranslationRun& run, bool configurationSetSwapping, bool pmemClear, bool localReboot,
                   bool globalReboot, bool userDefinedOptions, const std::string& userDefinedText) {
  run.DisplayOptions() = {configurationSetSwapping, pmemClear, localReboot, globalReboot, userDefinedOptions,
                          userDefinedText};
}

VgaOptionGenerator StandardVgaOptionGenerator() {
  return [](const std::string& folder, int32_t swapping, int32_t pmem, int32_t local, int32_t global,
            int32_t user, const std::string& text) {
    suite::display::VgaOptionGenCtl generator;
    return generator.GenerateVgaOptionFile(folder, swapping, pmem, local, global, user, text);
  };
}

bool CreateVgaOptionFile(TranslationRun& run, const std::filesystem::path& folder, const VgaOptions& o,
                         const VgaOptionGenerator& generator) {
  orin::common::Procedure proc(TraceFilter(), "modCreateVgaOptionFile", "Sub CreateVgaOptionFile");
  auto flag = [](bool on) { return on ? int32_t{-1} : int32_t{0}; };
  const int32_t written = proc.guarded(
      [&] {
        return generator(folder.string(), flag(o.configurationSetSwapping), flag(o.pmemClear), flag(o.localReboot),
                         flag(o.globalReboot), flag(o.userDefinedOptions), o.userDefinedText);
      },
      int32_t{0});
  if (written != 0)
    return true;
  run.Message("The display-option file could not be written to " + folder.string() + ".", Message_Error);
  return false;
}

}  // namespace orin::translator
