#pragma once

// What every column field keeps alike: its heading, column, property id, flags
// and width, its instance count under its class name, and the procedure frame
// each of its members runs in.

#include <string>
#include <string_view>
#include <utility>

#include "Orin/Application/fields/IField.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

class FieldBase : public IField {
 public:
  explicit FieldBase(std::string className);
  ~FieldBase() override;
  FieldBase(const FieldBase&) = delete;
  FieldBase& operator=(const FieldBase&) = delete;

  int16_t Column() override;
  void SetColumn(int16_t nColumn) override;
  bool IsReadOnly() override;
  void SetIsReadOnly(bool bReadOnly) override;
  bool IsIncrementable() override;
  void SetIsIncrementable(bool bIncrementable) override;
  std::string Name() override;
  void SetName(const std::string& sName) override;
  int32_t PropertyId() override;
  void SetPropertyId(int32_t nPropertyId) override;
  // Heading and width; a field with more to set up overrides it.
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  // Nothing to release unless a field holds the document.
  void Shutdown() override;
  int16_t WidthInCharacters() override;
  void SetWidthInCharacters(int16_t nNewWidth) override;

  // The column width for a width in characters: 60 twips a character and the
  // extra twips (a list button's 220), in 32 bits so that no width fails.
  static int32_t ColumnWidth(int16_t widthInCharacters, int32_t extra = 0);

  // A password column: a refused value shows and traces only as "********".
  void SetSecret(bool bSecret) { m_bSecret = bSecret; }
  bool Secret() const { return m_bSecret; }
  // The class name the field traces and counts itself under.
  const std::string& className() const { return className_; }

 protected:
  // Runs body as the member `routine` of this class; a failure is reported and
  // fallback returned.
  template <class R, class Body>
  R member(std::string_view routine, R fallback, Body&& body) {
    orin::common::Procedure proc(TraceFilter(), className_, routine);
    return proc.guarded(std::forward<Body>(body), std::move(fallback));
  }
  template <class Body>
  void member(std::string_view routine, Body&& body) {
    orin::common::Procedure proc(TraceFilter(), className_, routine);
    proc.run(std::forward<Body>(body));
  }
  // Heading text in row 0 and the column width.
  void placeColumn(Grid& oFlexGrid, int32_t extraWidth = 0);
  // Writes text into the cell of row nRow when it keeps the length and the mask;
  // otherwise leaves the cell and reports the refusal in the refused-value window
  // (masked when the column is secret).
  void writeChecked(Grid& oFlexGrid, int32_t nRow, const std::string& text, int16_t maxLength, const std::string& mask);

  std::string className_;
  std::string m_sName;
  int32_t m_nColumn = -1;
  int32_t m_nPropertyId = -1;
  bool m_bReadOnly = false;
  bool m_bIncrementable = true;
  int16_t m_nWidthInCharacters = 0;
  bool m_bSecret = false;
};

}  // namespace orin::editor
