#pragma once
// The table objects of one configuration class: one per composite file, built by the first
// instance over that file and shared by the class's instances over it, so that a component
// over a named set never reads another set's table. Used on the server's loop only.

#include <map>
#include <memory>

#include "Orin/crvtabs32/io/CompositeFile.h"

namespace suite::setup {

template <typename Table>
class TableObjects {
 public:
  // The table over `file`, built when it has none (a failure to build it throws the
  // library's text and counts nothing).
  std::shared_ptr<Table> Get(crvtabs::CompositeFile& file) {
    auto found = tables_.find(&file);
    if (found == tables_.end())
      found = tables_.emplace(&file, Entry{std::make_shared<Table>(file), 0}).first;
    ++found->second.users;
    return found->second.table;
  }
  // One instance over `file` goes; the last destroys the table.
  void Release(crvtabs::CompositeFile& file) {
    auto found = tables_.find(&file);
    if (found != tables_.end() && --found->second.users == 0)
      tables_.erase(found);
  }
  std::size_t Count() const { return tables_.size(); }

 private:
  struct Entry {
    std::shared_ptr<Table> table;
    int users;
  };
  std::map<const crvtabs::CompositeFile*, Entry> tables_;
};

}  // namespace suite::setup
