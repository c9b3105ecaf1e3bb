#pragma once
// CommandDeck's start: one instance per desktop, found through the presence service of the
// programs of this user. UI thread only.

namespace platform::ui::qt {
class UiApplication;
}

namespace suite::commanddeck {

inline constexpr const char* kProgramName = "CommandDeck";
inline constexpr const char* kMainCaption = "CommandDeck";

namespace CommandDeckModule {

// Whether this start goes on: false when another instance of the program runs, whose window
// captioned "CommandDeck" was then asked to come to the front. A window of another program
// with that caption does not count.
bool FirstInstance();

}  // namespace CommandDeckModule

}  // namespace suite::commanddeck
