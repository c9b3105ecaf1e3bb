#include "suite/servers/SetupServer/TableObjects.h"

namespace suite::setup::detail {

TableObjectsBase::TableObjectsBase() = default;
TableObjectsBase::~TableObjectsBase() = default;

std::shared_ptr<void> TableObjectsBase::Get(crvtabs::CompositeFile& file, Make make) {
  auto found = tables_.find(&file);
  if (found == tables_.end())
    found = tables_.emplace(&file, Entry{make(file), 0}).first;
  ++found->second.users;
  return found->second.table;
}

void TableObjectsBase::Release(crvtabs::CompositeFile& file) {
  auto found = tables_.find(&file);
  if (found != tables_.end() && --found->second.users == 0)
    tables_.erase(found);
}

}  // namespace suite::setup::detail
