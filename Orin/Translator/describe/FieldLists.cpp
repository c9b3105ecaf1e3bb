// The plain tables: each set-file record is one row, field by field.
#include <array>

#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::describe {

using orin::classic::LegacyTable;
using namespace orin::model;

namespace {

const Description& Passwords() {
  static const Description d{
      .type = TRANSLATOR_PASSWORD,
      .className = "CreatePasswordTranslator",
      .legacy = LegacyTable::Password,
      .table = TABLE_PASSWORD,
      .fields = {{"Password", PASSWORD_PROP_PASSWORD, Plain()}, {"Level", PASSWORD_PROP_LEVEL, Plain()}},
  };
  return d;
}

const Description& DelegationGroups() {
  static const Description d{
      .type = TRANSLATOR_DELEGATIONGROUP,
      .className = "CreateDelegationGroupTranslator",
      .legacy = LegacyTable::DelegationGroup,
      .table = TABLE_DELEGATIONGROUPS,
      .fields = {{"Group name", DELEGATIONGROUPS_PROP_NAME, Plain()}},
  };
  return d;
}

std::array<const Description*, TRANSLATOR_COUNT> Registry() {
  std::array<const Description*, TRANSLATOR_COUNT> r{};
  for (const Description* d : {&Passwords(), &DelegationGroups()})
    r[static_cast<size_t>(d->type)] = d;
  return r;
}

const std::array<const Description*, TRANSLATOR_COUNT>& Registered() {
  static const auto r = Registry();
  return r;
}

}  // namespace

const Description* FindDescription(int32_t type) {
  return type >= 0 && type < TRANSLATOR_COUNT ? Registered()[static_cast<size_t>(type)] : nullptr;
}

std::vector<const Description*> Descriptions() {
  std::vector<const Description*> all;
  for (const auto* d : Registered())
    if (d)
      all.push_back(d);
  return all;
}

}  // namespace orin::translator::describe
