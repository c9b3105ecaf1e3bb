#include "Orin/Application/tableview/DeferredRelease.h"

#include <stdexcept>
#include <vector>

#include "Orin/Application/tableview/Member.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

namespace detail {
void Fail(const std::string& text) {
  throw std::runtime_error(text);
}
}  // namespace detail

namespace DeferredRelease {

namespace {
std::vector<std::shared_ptr<void>> held;
int depth = 0;
bool posted = false;
}  // namespace

void Hold(std::shared_ptr<void> object) {
  if (!object)
    return;
  held.push_back(std::move(object));
  if (!posted) {
    posted = true;
    platform::ui::services().loop().post([] {
      posted = false;
      Flush();
    });
  }
}

void Flush() {
  // Releasing may hold more (a view whose window it ends): loop until nothing is left.
  while (depth == 0 && !held.empty()) {
    auto batch = std::move(held);
    held.clear();
    ++depth;
    batch.clear();
    --depth;
  }
}

Scope::Scope() {
  ++depth;
}

Scope::~Scope() {
  if (--depth == 0)
    Flush();
}

}  // namespace DeferredRelease
}  // namespace orin::editor
