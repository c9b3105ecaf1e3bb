#pragma once
// The error prompts of CommandDeck's event handlers and start-up steps. UI thread only.

#include <functional>
#include <string>

namespace suite::commanddeck {

// Asks, Yes/No titled "ERROR", `before` + the error text + ">. Continue?"; runs `end`
// when the answer is No. `before` ends with ": <".
void ErrorPrompt(const std::string& before, const std::string& errorText, const std::function<void()>& end);

// Runs `step`; an error it raises is asked about with `before` (see ErrorPrompt).
void Trapped(const std::string& before, const std::function<void()>& end, const std::function<void()>& step);

// Shows an OK box with `title`: `before` + the error text.
void ErrorBox(const std::string& before, const std::string& errorText, const std::string& title);

}  // namespace suite::commanddeck

namespace suite::commanddeck {
// A start-up step: runs `step`; an error it raises is asked about as "Error " + number + ":"
// + description + ". Resume?" (Yes/No); No runs `end`. False when the step failed.
bool StartupStep(const std::function<void()>& end, const std::function<void()>& step);
}  // namespace suite::commanddeck
