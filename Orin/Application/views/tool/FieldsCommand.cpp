// orin-views fields: a fixture's table shown in a bare grid through the fields
// its column facts give, printed per column (field class, width, list) and per
// row (the three value forms), and again after the referenced table changed in
// one change bracket.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/fixtures/FieldsGallery.h"
#include "Orin/Application/views/tool/Commands.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui-qt/UiApplication.h"

namespace orin::editor::views {

const char* const kFieldsUsage =
    "  fields --fixture NAME TYPE [--rename ROW NAME] [--delete ROW] [--screenshot FILE.png] [--dump]\n"
    "      shows the rows of the single table TYPE (its name or number) of the fixture NAME in a bare\n"
    "      grid, one column per field its column facts give, and prints each column's field class,\n"
    "      width in twips and list, then each row's model value, data and text per column (secret\n"
    "      columns as ********). --rename and --delete change row ROW (from 1) of the table the first\n"
    "      reference column lists, in one change bracket, and print the lists and cells again.\n"
    "      --screenshot writes the grid's window as a picture, --dump prints its widgets.\n";

namespace {

using orin::model::Value;

struct Options {
  std::string fixture;
  std::string type;
  std::optional<int32_t> renameRow;
  std::string newName;
  std::optional<int32_t> deleteRow;
  std::vector<std::string> window;  // --screenshot FILE and --dump, for the window's drawing
};

std::optional<int32_t> positiveNumber(const std::string& text) {
  int32_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 1)
    return std::nullopt;
  return n;
}

orin::model::TableTypes tableType(const std::string& text) {
  if (auto n = positiveNumber(text))
    return *n < orin::model::TABLE_END ? static_cast<orin::model::TableTypes>(*n) : orin::model::TABLE_NONE;
  for (int32_t t = orin::model::TABLE_NONE + 1; t < orin::model::TABLE_END; ++t)
    if (orin::model::TableTypeString(t) == text)
      return static_cast<orin::model::TableTypes>(t);
  return orin::model::TABLE_NONE;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string shown(const Value& v) {
  if (v.IsRow())
    return v.Row() ? "row " + std::to_string(v.Row()->Id()) + " " + quoted(v.Row()->Name()) : "no row";
  if (v.IsTable()) {
    const auto set = orin::model::AsIMultiTable(v.Table());
    return set ? "set " + std::to_string(set->Id()) + " " + quoted(set->Name()) : "no set";
  }
  if (v.IsEmpty())
    return "(empty)";
  if (v.IsText())
    return quoted(v.Text());
  if (v.Type() == Value::vbBoolean)
    return v.Number() != 0 ? "True" : "False";
  return orin::model::ToText(v);
}

void printColumns(const fixtures::FieldsGallery& gallery, const std::vector<std::string>& before) {
  std::cout << "columns:\n";
  const auto& fields = gallery.Fields();
  for (size_t c = 0; c < fields.size(); ++c) {
    const int col = static_cast<int>(c + 1);
    const auto* base = dynamic_cast<const FieldBase*>(fields[c].field.get());
    const std::string list = gallery.grdFields.ColComboList(col);
    std::cout << "  " << col << " " << fields[c].name << ": " << (base ? base->className() : "?") << ", "
              << gallery.grdFields.ColWidth(col) << " twips";
    if (!before.empty() && before[c] != list)
      std::cout << ", list rebuilt";
    if (!list.empty())
      std::cout << ", list " << list;
    std::cout << "\n";
  }
}

void printRows(fixtures::FieldsGallery& gallery) {
  std::cout << "rows:\n";
  const auto& fields = gallery.Fields();
  for (int r = 1; r < gallery.grdFields.Rows(); ++r) {
    std::cout << "  " << r << "\n";
    for (const auto& f : fields) {
      std::cout << "    " << f.name << ": ";
      if (f.secret) {
        std::cout << "********\n";
        continue;
      }
      std::cout << "model " << shown(f.field->Value(gallery.grdFields, r, VALUE_TYPE_OM)) << ", data "
                << shown(f.field->Value(gallery.grdFields, r, VALUE_TYPE_DATA)) << ", text "
                << shown(f.field->Value(gallery.grdFields, r, VALUE_TYPE_TEXT)) << "\n";
    }
  }
}

}  // namespace

int FieldsCommand(const cli::Program& program, int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // The argument after the option, taken; none at the end of the line.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc)
        return std::nullopt;
      return std::string(argv[++i]);
    };
    if (a == "--fixture") {
      auto v = value();
      if (!v)
        return program.usageError("--fixture wants a fixture name");
      o.fixture = *v;
    } else if (a == "--rename") {
      auto row = value();
      auto name = row ? value() : std::nullopt;
      if (!row || !name)
        return program.usageError("--rename wants a row and a name");
      o.renameRow = positiveNumber(*row);
      if (!o.renameRow)
        return program.usageError("--rename wants a row number from 1, not " + *row);
      o.newName = *name;
    } else if (a == "--delete") {
      auto row = value();
      if (!row)
        return program.usageError("--delete wants a row");
      o.deleteRow = positiveNumber(*row);
      if (!o.deleteRow)
        return program.usageError("--delete wants a row number from 1, not " + *row);
    } else if (a == "--screenshot") {
      if (i + 1 >= argc)
        return program.usageError("--screenshot wants a file");
      o.window.push_back(a);
      o.window.push_back(argv[++i]);
    } else if (a == "--dump") {
      o.window.push_back(a);
    } else if (a.starts_with("--")) {
      return program.usageError("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (o.fixture.empty())
    return program.usageError("fields wants --fixture NAME");
  if (positional.size() != 1)
    return program.usageError("fields wants one table type");
  const auto* fixture = orin::model::fixtures::Find(o.fixture);
  if (!fixture)
    return program.usageError("unknown fixture " + o.fixture);
  const auto type = tableType(positional[0]);
  if (type == orin::model::TABLE_NONE)
    return program.usageError("unknown table type " + positional[0]);
  if (!orin::model::IsSingleTableType(type))
    return program.usageError(positional[0] + " is a kind of named set, not a single table");

  auto document = orin::model::fixtures::Build(*fixture);
  auto table = document->Table(type);
  if (!table)
    return program.fail("the fixture " + o.fixture + " has no table " + positional[0]);
  auto gallery = std::make_unique<fixtures::FieldsGallery>(document, table);
  std::cout << orin::model::TableTypeString(type) << " of the fixture " << o.fixture << ": " << table->Count()
            << " rows, " << gallery->Fields().size() << " columns\n";
  printColumns(*gallery, {});
  printRows(*gallery);

  if (o.renameRow || o.deleteRow) {
    const auto reference = gallery->ReferencedTable();
    if (!reference || !reference->table)
      return program.fail(positional[0] + " has no column that lists the rows of another table");
    const auto rows = reference->table->Rows();
    const std::string referenced = orin::model::TableTypeString(reference->table->TableType());
    for (auto row : {o.renameRow, o.deleteRow})
      if (row && *row > static_cast<int32_t>(rows.size()))
        return program.fail("no row " + std::to_string(*row) + " in " + referenced + " (" +
                            std::to_string(rows.size()) + " rows)");
    std::vector<std::string> before;
    for (size_t c = 0; c < gallery->Fields().size(); ++c)
      before.push_back(gallery->grdFields.ColComboList(static_cast<int>(c + 1)));
    document->BeginChanges();
    if (o.renameRow) {
      const auto& row = rows[static_cast<size_t>(*o.renameRow - 1)];
      row->SetValue(reference->namingProperty, Value(o.newName));
      row->Update(orin::model::EVENTSOURCE_APPLICATION);
      std::cout << "renamed row " << *o.renameRow << " of " << referenced << " to " << quoted(o.newName) << "\n";
    }
    if (o.deleteRow) {
      const auto& row = rows[static_cast<size_t>(*o.deleteRow - 1)];
      std::cout << "deleted row " << *o.deleteRow << " of " << referenced << " (" << quoted(row->Name()) << ")\n";
      reference->table->DeleteRow(row, orin::model::EVENTSOURCE_APPLICATION);
    }
    document->EndChanges();
    std::cout << "after the change bracket:\n";
    printColumns(*gallery, before);
    printRows(*gallery);
  }
  std::cout.flush();
  if (o.window.empty())
    return cli::kSuccess;
  // The drawing options alone go to the window's application.
  std::vector<char*> drawing = {argv[0]};
  for (auto& a : o.window) drawing.push_back(a.data());
  drawing.push_back(nullptr);
  int count = static_cast<int>(drawing.size()) - 1;
  platform::ui::qt::UiApplication app(count, drawing.data(), program.usage());
  return app.run(*gallery);
}

}  // namespace orin::editor::views
