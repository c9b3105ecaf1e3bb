#pragma once
// Moves a whole configuration set between a set folder and a Document: loads or saves the
// folder through the set library, runs the 53 translator types in order, and reports
// progress, tasks and messages to the listener. Holds no state between calls; make it with
// Create (it hands itself to the Document as the write flag's holder).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/modCreateVgaOptionFile.h"

namespace orin::translator {

// What a run is made of; tests replace the factory and the display-option generator.
struct TranslationParts {
  std::function<std::unique_ptr<TranslatorFactory>()> factory = [] {
    return std::make_unique<TranslatorFactory>();
  };
  VgaOptionGenerator vgaGenerator = StandardVgaOptionGenerator();
  // The default password an empty password table receives; none: the system's setting.
  std::function<std::string()> defaultPassword = nullptr;
};

class TranslationManager final : public orin::model::IWriter,
                                 public std::enable_shared_from_this<TranslationManager> {
 public:
  using Parts = TranslationParts;
  static std::shared_ptr<TranslationManager> Create();
  static std::shared_ptr<TranslationManager> Create(Parts parts);

  // Fills the password table from the common set's password file (`folder` is the common
  // set's folder or a set beside it); adds the default password at level 99 when no row
  // came from the file. True when at least one row came from the file.
  bool ImportPasswordTable(orin::model::Document& document, const std::filesystem::path& folder);

  // Fills an empty Document from the set folder. False when a translator did not finish,
  // the folder could not be loaded, the write flag was refused or the user cancelled; the
  // caller then shuts the Document down.
  bool Import(const std::shared_ptr<orin::model::Document>& document, const std::filesystem::path& folder,
              orin::model::ProcessListener& listener, bool& cancel, TranslationRun::Yield yield = {});

  // Writes the Document to the set folder, copies the status pages from `originalFolder`
  // when it is another folder, and writes the display-option file. True when the set was
  // saved completely; on false `cancel` is set and, unless the failure came after the
  // save, the folder is as it was.
  bool Export(const std::shared_ptr<orin::model::Document>& document, const std::filesystem::path& folder,
              const std::filesystem::path& originalFolder, orin::model::ProcessListener& listener, bool& cancel,
              TranslationRun::Yield yield = {});

  // IWriter: the manager never gives up the write flag while it imports.
  bool ReleaseFlag(orin::model::IWriter&) override { return false; }
  std::string Name() const override { return {}; }

 private:
  explicit TranslationManager(Parts parts) : parts_(std::move(parts)) {}
  std::string DefaultPassword() const;
  void AddPasswordRow(orin::model::Document& document, const std::string& password, int16_t level = 99);
  // The regular files of `folder` (not of its sub-folders) whose extension is `extension`
  // in any letter case, in the order the file system lists them.
  static std::vector<std::filesystem::path> GetFilesWithExtension(const std::filesystem::path& folder,
                                                                  const std::string& extension);
  // Copies the status pages; false when a copy failed.
  bool CopyStatusPages(const std::filesystem::path& from, const std::filesystem::path& to);

  Parts parts_;
};

}  // namespace orin::translator
