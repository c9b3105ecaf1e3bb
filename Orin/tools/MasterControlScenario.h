#pragma once

namespace orin::model::tools {

// The `mastercontrol` scenario of orin-model: boards bring their time standard,
// video reference and channel rows; a panel is delegated to both channels, one
// channel is deleted; two panels that reach one channel disagree on a button.
int MasterControlScenario();
// The `mc-sets` scenario: a channel's audio setup and control defaults, a
// level set and an input set whose fill/key set follows its name.
int MasterControlSetsScenario();
// The `mc-system` scenario: a channel's system row names its five sets, which
// stay in use until the channel goes; an under-monitor display without devices.
int MasterControlSystemScenario();

}  // namespace orin::model::tools
