#include "Orin/Translator/TranslationManager.h"

#include <system_error>

#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Common/Secret.h"
#include "Orin/Common/settings/DefaultPassword.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator {

namespace fs = std::filesystem;
using orin::common::arg;
using orin::common::Procedure;
using orin::common::Secret;
using orin::logger::Icon_Error;
using orin::logger::Icon_Timer;
using orin::logger::Icon_UserFeedback;
using orin::model::EVENTSOURCE_TRANSLATOR;

namespace {

constexpr int32_t kSteps = 54;  // loading or saving, then one per type

// Gives the write flag back and closes an open change bracket on every way out.
struct ImportHold {
  orin::model::Document& document;
  std::shared_ptr<orin::model::IWriter> writer;
  bool bracket = false;
  void Open() {
    document.BeginChanges();
    bracket = true;
  }
  void Close() {
    if (bracket)
      document.EndChanges();
    bracket = false;
  }
  ~ImportHold() {
    Close();
    document.RelinquishFlag(writer);
  }
};

}  // namespace

std::shared_ptr<TranslationManager> TranslationManager::Create() {
  return Create(Parts{});
}

std::shared_ptr<TranslationManager> TranslationManager::Create(Parts parts) {
  return std::shared_ptr<TranslationManager>(new TranslationManager(std::move(parts)));
}

std::string TranslationManager::DefaultPassword() const {
  return parts_.defaultPassword ? parts_.defaultPassword() : orin::common::DefaultPassword();
}

void TranslationManager::AddPasswordRow(orin::model::Document& document, const std::string& password, int16_t level) {
  Procedure proc(TraceFilter(), "TranslationManager", "Sub AddPasswordRow", arg("sPassword", Secret(password)),
                 arg("nLevel", level));
  proc.run([&] {
    auto table = document.Table(orin::model::TABLE_PASSWORD);
    if (!table)
      return;
    auto row = table->CreateRow();
    row->SetValue(orin::model::PASSWORD_PROP_PASSWORD, orin::model::Value(password));
    row->SetValue(orin::model::PASSWORD_PROP_LEVEL, orin::model::Value(level));
    table->AddRow(row, EVENTSOURCE_TRANSLATOR);
  });
}

bool TranslationManager::ImportPasswordTable(orin::model::Document& document, const fs::path& folder) {
  Procedure proc(TraceFilter(), "TranslationManager", "Function ImportPasswordTable", arg("sFolder", folder.string()));
  return proc.guarded(
      [&] {
        bool fromFile = false;
        if (auto table = orin::classic::readPasswordTable(folder)) {
          for (const auto& record : table->records()) {
            // A level that is no 16-bit number is stored as 0, which the table's rules report.
            const auto level = record.field("Level").toNumber().value_or(0);
            const int16_t level16 = level >= INT16_MIN && level <= INT16_MAX ? static_cast<int16_t>(level) : 0;
            AddPasswordRow(document, record.field("Password").toText(), level16);
            fromFile = true;
          }
        }
        if (!fromFile)
          AddPasswordRow(document, DefaultPassword());
        return fromFile;
      },
      false);
}

bool TranslationManager::Import(const std::shared_ptr<orin::model::Document>& document, const fs::path& folder,
                                orin::model::ProcessListener& listener, bool& cancel, TranslationRun::Yield yield) {
  Procedure proc(TraceFilter(), "TranslationManager", "Function Import", arg("sFolder", folder.string()));
  auto& filter = TraceFilter();
  filter.StartTimer("TranslationManager.Import", 2);
  struct StopTimer {
    std::string label;
    ~StopTimer() { TraceFilter().StopTimer("TranslationManager.Import", label, Icon_Timer, 2); }
  } stopTimer{"Import " + folder.string()};

  if (!document->RequestFlag(shared_from_this())) {
    listener.Message("Could not get write access to the Document object.", Message_Error);
    listener.Progress(1, 1);
    listener.SetCurrentTask("Aborted");
    return false;
  }
  ImportHold hold{*document, shared_from_this()};
  return proc.guarded(
      [&] {
        orin::classic::LegacyConfiguration legacy;
        TranslationRun run(document, legacy, listener, cancel, yield);
        listener.Progress(0, kSteps);
        listener.SetCurrentTask("Loading configuration files ...");
        run.Checkpoint();

        const std::string loadTimer = "LegacyConfiguration.Load " + folder.string();
        filter.StartTimer(loadTimer, 4);
        const auto loaded = legacy.load(folder, [&] { return run.Checkpoint(); });
        filter.StopTimer(loadTimer, "Loading the legacy files", Icon_Timer, 4);
        if (!loaded) {
          filter.AddMessage("Import failed when attempting to load configuration files", Icon_Error, 8);
          listener.Message("Could not load configuration files from " + folder.string() + ".", Message_Error);
          listener.Message(loaded.reason, Message_Error);
          listener.Progress(1, 1);
          listener.SetCurrentTask("Aborted.");
          return false;
        }

        hold.Open();
        auto factory = parts_.factory();
        auto* passwords = legacy.table(orin::classic::LegacyTable::Password);
        if (passwords && passwords->count() == 0 && !cancel) {
          AddPasswordRow(*document, DefaultPassword());
          listener.Message("A default password was added because the password table was empty.", Message_Warning);
        }

        bool complete = true;
        int32_t i = 0;
        for (; i < TRANSLATOR_COUNT; ++i) {
          const std::string name = TranslatorFactory::GetTranslatorName(i);
          if (!cancel) {
            listener.Progress(i + 1, kSteps);
            listener.SetCurrentTask("Loading " + name + "...");
            run.Checkpoint();
          }
          if (cancel)
            break;
          auto translator = factory->Create(i, *document);
          filter.StartTimer("ITranslator.Import", 1);
          const bool finished = translator && translator->Import(*document, legacy, run);
          filter.StopTimer("ITranslator.Import", "Importing " + name, Icon_Timer, 1);
          if (!finished) {
            listener.Message("The translator \"" + name + "\" did not finish its import.", Message_Error);
            complete = false;
          }
        }
        hold.Close();
        listener.Progress(i + 1 > kSteps ? kSteps : i + 1, kSteps);

        if (cancel) {
          filter.AddMessage("Import was cancelled by the user", Icon_UserFeedback, 8);
          listener.Message("Configuration files \"" + folder.string() + "\" will not be loaded (user canceled).",
                           Message_Information);
          listener.SetCurrentTask("Aborted.");
          return false;
        }
        listener.SetCurrentTask(complete ? "Complete." : "Incomplete.");
        return complete;
      },
      false);
}

std::vector<fs::path> TranslationManager::GetFilesWithExtension(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Regular files only, never a link or a folder, each by its plain name.
    if (it->symlink_status(ec).type() != fs::file_type::regular)
      continue;
    const std::string name = it->path().filename().string();
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (orin::classic::txt::upper(ext) == orin::classic::txt::upper(extension))
      files.push_back(it->path());
  }
  return files;
}

bool TranslationManager::CopyStatusPages(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec))
    return true;
  // The same folder written another way copies nothing: a page copied onto itself may be lost.
  if (fs::equivalent(from, to, ec) && !ec)
    return true;
  for (const auto& file : GetFilesWithExtension(from, "vga")) {
    fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec)
      return false;
  }
  return true;
}

bool TranslationManager::Export(const std::shared_ptr<orin::model::Document>& document, const fs::path& folder,
                                const fs::path& originalFolder, orin::model::ProcessListener& listener, bool& cancel,
                                TranslationRun::Yield yield) {
  Procedure proc(TraceFilter(), "TranslationManager", "Function Export", arg("sFolder", folder.string()),
                 arg("sOriginalFolder", originalFolder.string()));
  auto& filter = TraceFilter();
  filter.StartTimer("TranslationManager.Export", 2);
  struct StopTimer {
    std::string label;
    ~StopTimer() { TraceFilter().StopTimer("TranslationManager.Export", label, Icon_Timer, 2); }
  } stopTimer{"Export " + folder.string()};

  const bool saved = proc.guarded(
      [&] {
        orin::classic::LegacyConfiguration legacy;
        TranslationRun run(document, legacy, listener, cancel, yield);
        auto factory = parts_.factory();
        std::string failedType;
        int32_t i = 0;
        for (; i < TRANSLATOR_COUNT; ++i) {
          const std::string name = TranslatorFactory::GetTranslatorName(i);
          if (!cancel) {
            listener.Progress(i, kSteps);
            listener.SetCurrentTask("Saving " + name + "...");
            run.Checkpoint();
          }
          if (cancel)
            break;
          auto translator = factory->Create(i, *document);
          filter.StartTimer("ITranslator.Export", 1);
          const bool finished = translator && translator->Export(legacy, *document, run);
          filter.StopTimer("ITranslator.Export", "Exporting " + name, Icon_Timer, 1);
          if (!finished) {
            failedType = name;
            break;
          }
        }
        listener.Progress(i + 1 > kSteps ? kSteps : i + 1, kSteps);

        if (!failedType.empty()) {
          // A set saved without the rest of a table would lose that data at the next load.
          listener.Message("The translator \"" + failedType + "\" did not finish its export.", Message_Error);
          listener.Message("Configuration files \"" + folder.string() + "\" were not saved.", Message_Error);
          listener.SetCurrentTask("Aborted.");
          cancel = true;
          return false;
        }
        if (cancel) {
          filter.AddMessage("Export was cancelled by the user", Icon_UserFeedback, 8);
          listener.Message("Configuration files \"" + folder.string() + "\" will not be saved (user canceled).",
                           Message_Information);
          listener.SetCurrentTask("Aborted.");
          return false;
        }

        listener.SetCurrentTask("Saving configuration files...");
        filter.StartTimer("LegacyConfiguration.Save", 4);
        const auto status = legacy.save(folder);
        filter.StopTimer("LegacyConfiguration.Save", "Saving the legacy files", Icon_Timer, 4);
        if (!status) {
          filter.AddMessage("Export failed when attempting to save configuration files", Icon_Error, 8);
          listener.Message("Could not save configuration files to " + folder.string(), Message_Error);
          listener.Message(status.reason, Message_Error);
          listener.Progress(1, 1);
          listener.SetCurrentTask("Aborted.");
          cancel = true;
          return false;
        }

        if (!CopyStatusPages(originalFolder, folder)) {
          filter.AddMessage("VGA Files could not be saved.", Icon_Error, 8);
          listener.Message("Completed except VGA files which could not be copied (" + folder.string() + ")",
                           Message_Error);
          listener.Progress(1, 1);
          listener.SetCurrentTask("Partial completion (VGA Files not copied)");
          cancel = true;
          return false;
        }
        CreateVgaOptionFile(run, folder, run.DisplayOptions(), parts_.vgaGenerator);
        listener.SetCurrentTask("Complete.");
        return true;
      },
      false);
  if (!saved)
    cancel = true;
  return saved;
}

}  // namespace orin::translator
