#pragma once
// One import or export: the Document, the set files, the listener, the caller's Cancel
// flag and its yield, the display-option hand-over, and the helpers every translator uses
// to send messages and to store a value without ending the translator.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"

namespace orin::translator {

using orin::model::Message_Error;
using orin::model::Message_Information;
using orin::model::Message_Types;
using orin::model::Message_Warning;

// The options of the control processor's system command page, handed from the export of
// the display-option table to the display-option file of the same export.
struct VgaOptions {
  bool configurationSetSwapping = false;
  bool pmemClear = false;
  bool localReboot = false;
  bool globalReboot = false;
  bool userDefinedOptions = false;
  std::string userDefinedText;
};

class TranslationRun {
 public:
  // Lets the caller process its pending events; the caller's Cancel may be set there.
  using Yield = std::function<void()>;

  TranslationRun(std::shared_ptr<orin::model::Document> document, orin::classic::LegacyConfiguration& legacy,
                 orin::model::ProcessListener& listener, bool& cancel, Yield yield = {});

  orin::model::Document& Document() const { return *document_; }
  const std::shared_ptr<orin::model::Document>& DocumentPtr() const { return document_; }
  orin::classic::LegacyConfiguration& Legacy() const { return legacy_; }
  orin::model::ProcessListener& Listener() const { return listener_; }
  bool& Cancel() const { return cancel_; }
  bool Cancelled() const { return cancel_; }

  // Yields to the caller, then answers whether the user has cancelled.
  bool Checkpoint();

  void Message(const std::string& text, Message_Types type, const orin::model::RowPtr& row = nullptr) const;

  // Stores `value` as the row's property unless the row's column refuses it; a refusal
  // answers false with the column's reason and leaves the property as it was.
  bool Store(const orin::model::RowPtr& row, int32_t property, const orin::model::Value& value,
             std::string* reason = nullptr) const;
  // Whether the row's column holds a secret (its value is never shown).
  bool IsSecret(const orin::model::IRow& row, int32_t property) const;

  VgaOptions& DisplayOptions() { return vga_; }
  const VgaOptions& DisplayOptions() const { return vga_; }

 private:
  std::shared_ptr<orin::model::Document> document_;
  orin::classic::LegacyConfiguration& legacy_;
  orin::model::ProcessListener& listener_;
  bool& cancel_;
  Yield yield_;
  VgaOptions vga_;
};

}  // namespace orin::translator
