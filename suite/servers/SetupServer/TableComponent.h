#pragma once
// The base of a per-class table component: it obtains its composite file at its creation
// (the active set under the set lock, or its outer set-file component's) and the class's
// table object over that file; both go back when it is destroyed. A table that cannot be
// built fails the creation with the library's text and gives the file's use back.

#include "suite/servers/SetupServer/CompositeFiles.h"
#include "suite/servers/SetupServer/ConfigComponent.h"
#include "suite/servers/SetupServer/TableAccessor.h"
#include "suite/servers/SetupServer/TableObjects.h"

namespace suite::setup {

template <typename I, typename Table>
class TableComponent : public ConfigComponent<I> {
 public:
  using ConfigComponent<I>::ConfigComponent;
  ~TableComponent() override {
    if (table_)
      Objects().Release(*file_.get());
  }

  kj::Promise<std::string> InitializeOnLoop() override {
    return GetCompositeFile(this->Outer()).then([this](GotFile got) {
      if (!got.failure.empty())
        return got.failure;
      file_ = std::move(got.use);
      try {
        table_ = Objects().Get(*file_.get());
      } catch (const std::exception& e) {
        file_.reset();
        return std::string(e.what());
      }
      return std::string();
    });
  }

  // The class's table objects, one per composite file in use.
  static TableObjects<Table>& Objects() {
    static TableObjects<Table> objects;
    return objects;
  }

 protected:
  // The table; null while the component is not made.
  const Table* table() const { return table_.get(); }
  // The description of an accessor answering calls of `Context`.
  template <typename Context>
  static Accessor<Table, Context> Describe() {
    return {};
  }
  // Answers a call by the accessor described for it.
  template <typename Context>
  kj::Promise<void> Serve(Context& context, const Accessor<Table, Context>& accessor) const {
    accessor.Run(table(), context);
    return kj::READY_NOW;
  }

 private:
  FileUse file_;
  std::shared_ptr<Table> table_;
};

}  // namespace suite::setup
