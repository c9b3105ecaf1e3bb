#pragma once
// The table objects of one configuration class: one per composite file, built by the first
// instance over that file and shared by the class's instances over it, so that a component
// over a named set never reads another set's table. Used on the server's loop only.

#include <cstddef>
#include <map>
#include <memory>

#include "Orin/crvtabs32/io/CompositeFile.h"

namespace suite::setup {

namespace detail {

// What every class's table objects share, over untyped tables: made once out of line, not once
// for each class of table.
class TableObjectsBase {
 public:
  TableObjectsBase();
  ~TableObjectsBase();
  TableObjectsBase(const TableObjectsBase&) = delete;
  TableObjectsBase& operator=(const TableObjectsBase&) = delete;

  // One instance over `file` goes; the last destroys the table.
  void Release(crvtabs::CompositeFile& file);
  std::size_t Count() const { return tables_.size(); }

 protected:
  using Make = std::shared_ptr<void> (*)(crvtabs::CompositeFile& file);
  // The table over `file`, built by `make` when it has none (a failure to build it throws the
  // library's text and counts nothing).
  std::shared_ptr<void> Get(crvtabs::CompositeFile& file, Make make);

 private:
  struct Entry {
    std::shared_ptr<void> table;
    int users;
  };
  std::map<const crvtabs::CompositeFile*, Entry> tables_;
};

}  // namespace detail

template <typename Table>
class TableObjects : public detail::TableObjectsBase {
 public:
  // The table over `file`, built when it has none (a failure to build it throws the
  // library's text and counts nothing).
  std::shared_ptr<Table> Get(crvtabs::CompositeFile& file) {
    return std::static_pointer_cast<Table>(TableObjectsBase::Get(
        file, [](crvtabs::CompositeFile& f) -> std::shared_ptr<void> { return std::make_shared<Table>(f); }));
  }
};

}  // namespace suite::setup
