#pragma once
// The base of a component that reads one set of its composite file, opened by name: it
// obtains its file at its creation and gives it back when it is destroyed; the set it
// opened last belongs to it alone. Until a set is open its accessors fail their set check.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "suite/servers/SetupServer/CompositeFiles.h"
#include "suite/servers/SetupServer/ConfigComponent.h"
#include "suite/servers/SetupServer/TableAccessor.h"

namespace suite::setup {

template <typename I, typename Set>
class SetComponent : public ConfigComponent<I> {
 public:
  using ConfigComponent<I>::ConfigComponent;
  ~SetComponent() override { set_.reset(); }

  kj::Promise<std::string> InitializeOnLoop() override {
    return GetCompositeFile(this->Outer()).then([this](GotFile got) {
      if (got.failure.empty())
        file_ = std::move(got.use);
      return got.failure;
    });
  }

 protected:
  // How a set is opened: its check's text once built, the text that refuses a set that is
  // not valid (none: every set built is taken), and how it is built.
  struct Opening {
    const char* setCheck;
    const char* invalidText;
    std::function<std::unique_ptr<Set>(crvtabs::CompositeFile&, std::string_view)> build;
  };

  template <typename Context>
  static Accessor<Set, Context> Describe() {
    return {};
  }
  template <typename Context>
  kj::Promise<void> Serve(Context& context, const Accessor<Set, Context>& accessor) const {
    accessor.Run(set_.get(), context);
    return kj::READY_NOW;
  }

  // Opens the set named by the call: the set held before goes first; a set that cannot be
  // built, or is not valid, leaves none.
  template <typename Context>
  kj::Promise<void> Open(Context& context, const Opening& opening) {
    auto params = context.getParams();
    common::Answer(context.getResults(), [&] {
      common::Check(file_.get() != nullptr, "compositefile");
      common::Check(params.hasSetName(), "setname");
      set_.reset();
      const std::string name(NameIn(params.getNameLength(), params.getSetName()));
      std::unique_ptr<Set> built;
      try {
        built = opening.build(*file_.get(), name);
      } catch (const crvtabs::Error& e) {
        throw common::FailureText(e.what());
      }
      common::Check(built != nullptr, opening.setCheck);
      if constexpr (requires { built->IsValid(); }) {
        if (opening.invalidText != nullptr && !built->IsValid())
          throw common::FailureText(opening.invalidText);
      }
      set_ = std::move(built);
    });
    return kj::READY_NOW;
  }

 private:
  FileUse file_;
  std::unique_ptr<Set> set_;
};

}  // namespace suite::setup
