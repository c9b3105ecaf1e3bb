#pragma once

// Objects that close from inside their own events (a window whose close sequence
// ends its view, a view that the table manager forgets while the window still
// raises its close events) are handed here instead of being destroyed on the
// spot. They are released when the outermost Scope ends, or from the UI loop when
// no Scope is open. UI thread only.

#include <memory>

namespace orin::editor::DeferredRelease {

void Hold(std::shared_ptr<void> object);
// Releases what is held now, unless a Scope is open.
void Flush();

class Scope {
 public:
  Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  ~Scope();
};

}  // namespace orin::editor::DeferredRelease
