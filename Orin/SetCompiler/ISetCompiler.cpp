#include "Orin/SetCompiler/ISetCompiler.h"

#include <map>
#include <mutex>

#include "Orin/SetCompiler/SetBuilderCompiler.h"

namespace orin::setcompiler {
namespace {

struct ClassTable {
  std::mutex mutex;
  std::map<std::string, SetCompilerFactory, std::less<>> factories;  // guarded by mutex
};

ClassTable& Classes() {
  static ClassTable* table = [] {
    auto* t = new ClassTable;
    t->factories.emplace(std::string(kSetCompilerClassId), &SetBuilderCompiler::Create);
    return t;
  }();
  return *table;
}

}  // namespace

std::string_view ErrorText(std::string_view error) {
  // "@" digits "," digits "@": anything else is the text itself.
  if (error.empty() || error[0] != '@')
    return error;
  std::size_t at = 1;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9') ++at;
    return at > from;
  };
  if (!digits() || at >= error.size() || error[at] != ',')
    return error;
  ++at;
  if (!digits() || at >= error.size() || error[at] != '@')
    return error;
  return error.substr(at + 1);
}

void RegisterSetCompilerClass(std::string_view classId, SetCompilerFactory factory) {
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  table.factories.insert_or_assign(std::string(classId), factory);
}

std::shared_ptr<ISetCompiler> CreateSetCompiler(std::string_view classId) {
  ClassTable& table = Classes();
  SetCompilerFactory factory = nullptr;
  {
    std::lock_guard lock(table.mutex);
    const auto found = table.factories.find(classId);
    if (found == table.factories.end())
      return nullptr;
    factory = found->second;
  }
  return factory();
}

}  // namespace orin::setcompiler
