#pragma once

// Moves a whole set between its folder and a Document through a new translation
// manager per run: an import when a set is opened, an export when it is saved.
// The cancel flag is shared by reference with the manager, which checks it as it
// goes; the manager and the progress window yield to the UI loop so that a click
// on Cancel is seen during the run. UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "Orin/Application/lifecycle/Process.h"
#include "Orin/TableModel/core/document/Document.h"

namespace orin::editor {

class TranslationProcess : public Process {
 public:
  using DocumentPtr = std::shared_ptr<orin::model::Document>;

  TranslationProcess();
  ~TranslationProcess() override;

  // Export: the document to write. Import: the document a successful run read,
  // nothing otherwise.
  const DocumentPtr& Document() const { return document_; }
  void SetDocument(DocumentPtr oDocument) { document_ = std::move(oDocument); }
  // The set's folder: read by an import, written by an export.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string sFileName) { fileName_ = std::move(sFileName); }
  // Export only: the folder the document was loaded from.
  const std::string& OriginalPath() const { return originalPath_; }
  void SetOriginalPath(std::string sOriginalPath) { originalPath_ = std::move(sOriginalPath); }
  // True: import; false (also when never set): export.
  void SetIsImport(bool bImport) { isImport_ = bImport; }

  bool Execute() override;
  orin::model::ProcessListener& Listener() override { return listener_; }
  std::string Title() const override { return isImport_ ? "Open" : "Save"; }
  void Cancel() override { cancel_ = true; }
  bool IsCancelled() const override { return cancel_; }

 private:
  DocumentPtr document_;
  std::string fileName_;
  std::string originalPath_;
  orin::model::ProcessListener listener_;
  bool isImport_ = false;
  bool cancel_ = false;
};

}  // namespace orin::editor
