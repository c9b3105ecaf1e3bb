#include "platform/ui/services/UiServices.h"

#include <atomic>
#include <iostream>

#include "platform/registry/SettingsStore.h"
#include "platform/ui/services/HeadlessUi.h"

namespace platform::ui {

namespace {

UiServices& headless() {
  static HeadlessUi ui;
  return ui;
}

std::atomic<UiServices*> current{nullptr};

}  // namespace

Answer MessageBox::defaultAnswer() const {
  static constexpr Answer kButtons[][3] = {
      {Answer::Ok, Answer::Ok, Answer::Ok},           {Answer::Ok, Answer::Cancel, Answer::Cancel},
      {Answer::Abort, Answer::Retry, Answer::Ignore}, {Answer::Yes, Answer::No, Answer::Cancel},
      {Answer::Yes, Answer::No, Answer::No},          {Answer::Retry, Answer::Cancel, Answer::Cancel},
  };
  int index = defaultButton < 0 || defaultButton > 2 ? 0 : defaultButton;
  return kButtons[static_cast<int>(buttons)][index];
}

std::vector<std::string> MessageBox::lines() const {
  std::vector<std::string> lines;
  std::string line;
  auto end = [&] {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty())
      lines.push_back(std::move(line));
    line.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n')
      end();
    else
      line += c;
  }
  end();
  return lines;
}

std::string MessageBox::errorLines(const std::string& lead) const {
  // A box without a title (the headless layer leads with it) has its lines alone.
  const std::string prefix = lead.empty() ? std::string() : lead + ": ";
  std::string out;
  for (const std::string& line : lines()) out += prefix + line + '\n';
  return out.empty() ? prefix + '\n' : out;
}

int answerNumber(Answer answer) {
  return static_cast<int>(answer) + 1;
}

namespace {
std::string settingsPath(const std::string& application, const std::string& section) {
  return "Software\\Tarnwood\\Programs\\" + application + "\\" + section;
}
}  // namespace

std::string UiServices::GetSetting(const std::string& application, const std::string& section, const std::string& key,
                                   const std::string& def) {
  try {
    platform::registry::SettingsStore store;
    return store.text(platform::registry::Hive::CurrentUser, settingsPath(application, section), key).value_or(def);
  } catch (const std::exception&) {
    return def;
  }
}

void UiServices::SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                             const std::string& value) {
  try {
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::CurrentUser, settingsPath(application, section), key, value);
  } catch (const std::exception& e) {
    std::cerr << "settings: " << application << ": " << e.what() << '\n';
  }
}

UiServices& services() {
  UiServices* ui = current.load();
  return ui ? *ui : headless();
}

ServicesScope::ServicesScope(UiServices& services) : previous_(current.exchange(&services)) {}

ServicesScope::~ServicesScope() {
  current.store(previous_);
}

}  // namespace platform::ui
