#include "Orin/Translator/ValueBridge.h"

#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::translator {

orin::model::Value FromLegacy(const orin::classic::Value& value) {
  if (value.isBool())
    return orin::model::Value(value.asBool());
  if (value.isNumber())
    return orin::model::Value(value.asNumber());
  if (value.isText())
    return orin::model::Value(value.asText());
  return orin::model::Value();
}

orin::classic::Value ToLegacy(const orin::model::Value& value) {
  const auto& raw = value.Raw();
  if (const auto* b = std::get_if<bool>(&raw))
    return orin::classic::Value(*b);
  if (const auto* i = std::get_if<int16_t>(&raw))
    return orin::classic::Value(static_cast<int32_t>(*i));
  if (const auto* l = std::get_if<int32_t>(&raw))
    return orin::classic::Value(*l);
  if (std::holds_alternative<double>(raw)) {
    try {
      return orin::classic::Value(orin::model::ToLong(value));
    } catch (const orin::model::ConversionError&) {
      return orin::classic::Value();
    }
  }
  if (value.IsText())
    return orin::classic::Value(value.Text());
  return orin::classic::Value();
}

std::string LegacyText(const orin::classic::Value& value) {
  return value.toText();
}

bool IsBlank(const orin::model::Value& value) {
  return value.IsEmpty() || value.IsNull() || (value.IsText() && value.Text().empty());
}

}  // namespace orin::translator
