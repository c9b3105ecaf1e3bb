#include "Orin/ClassicSet/layouts/TableLayout.h"

namespace orin::classic {

std::shared_ptr<Field> makeField(const Column& c)
{
    std::string name(c.name);
    switch (c.kind) {
    case FieldKind::String: return Field::string(std::move(name), c.position, c.width, c.trim);
    case FieldKind::Numeric: return Field::numeric(std::move(name), c.position, c.width);
    case FieldKind::Boolean:
        return Field::boolean(std::move(name), c.position, c.width, c.trueText, c.falseText, c.defaultValue);
    }
    return nullptr;
}

std::unique_ptr<Table> buildTable(const TableLayout& layout, std::string name)
{
    auto table = std::make_unique<Table>();
    table->setName(std::move(name));
    table->setIgnoreBlankLines(layout.ignoreBlankLines);
    if (layout.hasHeader) table->setHeader(std::string(layout.header));
    for (const Column& c : layout.fields) table->addField(makeField(c));
    for (const Column& c : layout.traits) table->addTrait(makeField(c));
    if (layout.hasExtraFields) table->defineExtraFields(layout.extra.first, layout.extra.size, layout.extra.between);
    table->setWriteEmptyFile(layout.writeEmptyFile);
    return table;
}

}  // namespace orin::classic
