#pragma once
// A router utility's hidden form: it hosts the control-center control first, then the
// program's own controls (placed by the derived form on `host_`), answers the components'
// control-center members through it and passes its ConfigChangeStarted on to the components'
// event. `Components` derives from ControlCenter and has `on.ConfigChangeStarted`. UI thread
// only.

#include <cstdint>
#include <string>

#include "platform/ui/forms/Form.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace suite::routerutils {

template <typename Components>
class ControlCenterForm : public platform::ui::Form, public Components {
 public:
  std::int32_t StartNotify(const std::string& description) override { return deck_.StartNotify(description); }
  void StopNotify(std::int32_t cookie) override { deck_.StopNotify(cookie); }
  bool IsSetChanging() override { return deck_.IsSetChanging(); }

 protected:
  // name: the form's; deckName: the control-center control's on it.
  ControlCenterForm(const std::string& name, const std::string& deckName)
      : platform::ui::Form(name), deck_(host_.place<commanddeckctl::CommandDeckCtl>(deckName)) {
    deck_.on.ConfigChangeStarted.connect([this] { Components::on.ConfigChangeStarted(); });
  }

  clientkit::ControlHost host_{*this};
  commanddeckctl::CommandDeckCtl& deck_;
};

}  // namespace suite::routerutils
