#include "Orin/Application/useredit/test/EditFixture.h"

#include <sstream>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/StringField.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor::testing {

namespace {

// A name field that logs its BeforeEdit.
class LoggedStringField : public StringField {
 public:
  explicit LoggedStringField(std::vector<std::string>& log) : log_(log) {}
  void BeforeEdit(Grid& oFlexGrid) override {
    log_.push_back("field BeforeEdit");
    StringField::BeforeEdit(oFlexGrid);
  }

 private:
  std::vector<std::string>& log_;
};

const char* const kNumberNames[] = {"One", "Two",   "Three", "Four",   "Five",    "Six",
                                    "Seven", "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};

}  // namespace

EditTest::EditTest() {
  columns_ = {{"Name", ITEM_NAME,
               [this] {
                 auto field = std::make_shared<LoggedStringField>(log);
                 field->SetMaxLength(8);
                 field->SetInputMask("F(");
                 return field;
               },
               10},
              {"Number", ITEM_NUMBER,
               [] {
                 auto field = std::make_shared<ListField>();
                 for (int i = 0; i < 12; ++i) field->AddItem(kNumberNames[i], Value(i + 1));
                 field->SetDefaultValue(1);
                 return field;
               },
               8},
              {"Password", ITEM_PASSWORD, fixtures::StringColumn(12), 10}};
}

BaseView& EditTest::openWith(const std::vector<std::string>& names) {
  addItems(names);
  view_ = open();
  auto& ev = engine().events;
  auto text = [](const Value& v) { return orin::model::ToText(v); };
  ev.BeforeEdit.connect([this](int32_t& r, int32_t& p, bool& ro) {
    log.push_back("BeforeEdit " + std::to_string(r) + " " + std::to_string(p));
    if (readOnly)
      ro = readOnly(r, p);
  });
  ev.OnValidateEdit.connect([this](std::string& s, int32_t& r, int32_t& p, bool& cancel) {
    log.push_back("OnValidateEdit " + s + " " + std::to_string(r) + " " + std::to_string(p));
    cancel = refuseValidation;
  });
  ev.AfterEdit.connect([this, text](int32_t& r, int32_t& p, Value& o, Value& n, int16_t& cancel) {
    log.push_back("AfterEdit " + std::to_string(r) + " " + std::to_string(p) + " " + text(o) + "->" + text(n));
    cancel = cancelAfterEdit ? 1 : 0;
  });
  ev.BeforeInsertRows.connect([this](int32_t& r, int32_t& n, bool& last, int16_t& cancel) {
    log.push_back("BeforeInsertRows " + std::to_string(r) + " " + std::to_string(n) + (last ? " last" : ""));
    cancel = cancelInsert ? 1 : 0;
  });
  ev.BeforeDeleteRows.connect([this](int32_t& r, int32_t& n, bool& last, int16_t& cancel) {
    log.push_back("BeforeDeleteRows " + std::to_string(r) + " " + std::to_string(n) + (last ? " last" : ""));
    cancel = cancelDelete ? 1 : 0;
  });
  log.clear();
  return *view_;
}

void EditTest::type(const std::string& text) {
  for (unsigned char c : text) grid().typeKey(c);
}

void EditTest::press(int keyCode, int shift) {
  if (!view_->Form->pressKey(keyCode, shift))
    grid().pressKey(keyCode, shift);
}

std::string EditTest::stacks() {
  auto* undo = engine().UndoMan();
  return undo ? undo->Describe() : std::string();
}

std::string EditTest::rows() {
  std::ostringstream out;
  auto& g = grid();
  for (int r = 1; r <= view_->LastRow(); ++r) {
    for (int c = 1; c < g.Cols(); ++c) out << (c > 1 ? "|" : "") << g.Cell(platform::ui::cellSetting::TextDisplay, r, c);
    out << "|" << view_->GetRowData(r)->RowState() << "\n";
  }
  return out.str();
}

std::vector<std::string> EditTest::edits() const {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (!line.starts_with("BeforeEdit "))
      out.push_back(line);
  return out;
}

bool EditTest::traceHas(const std::string& part) {
  for (const auto& line : traced())
    if (line.find(part) != std::string::npos)
      return true;
  return false;
}

}  // namespace orin::editor::testing
