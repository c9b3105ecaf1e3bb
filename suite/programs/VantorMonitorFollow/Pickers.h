#pragma once
// The three small modal dialogs of the bank editor and the preview dialogs: the name prompt
// (GetNameForm), the router output or input picker (SelectRouterOutput) and the
// user-defined source dialog (UserDefForm). Each is used through one operation that loads
// the dialog, shows it modally, hands the result back and discards it; the values passed by
// reference change only on OK. The lists come from the configuration cache: names that
// begin with "__G" are never listed, a filter text keeps the names that begin with it
// (ASCII letters compared without case), and a level keeps the entries that exist on it.
// UI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/ConfigCache.h"

namespace monitor_follow {

// The numbers of the names that a picker lists, in number order: not "__G", beginning with
// `filter`, and, for a level from 0, with an entry on it in `levelMap` (-1: none).
std::vector<std::int16_t> PickerEntries(const std::vector<std::string>& names,
                                        const std::vector<std::vector<std::int16_t>>& levelMap, std::int16_t level,
                                        const std::string& filter);

// Fills `list` with the entries of `numbers`, each showing its name and carrying its number,
// and selects the entry of `current` (none when it is not listed).
void FillPickerList(platform::ui::ListBox& list, const std::vector<std::string>& names,
                    const std::vector<std::int16_t>& numbers, std::int16_t current);
// A level's text: its switcher's name, "/", its name.
std::string LevelText(const SwitcherLevel& level);
// The texts the editors show for numbers of the cache, each empty for a number outside its
// list: a name, a level's text, and a source's ("KEY 1", "KEY 2" or the input's name).
std::string CacheName(const std::vector<std::string>& names, std::int16_t i);
std::string LevelTextOf(const ConfigCache& cache, std::int16_t level);
std::string SourceText(const ConfigCache& cache, std::int16_t index);

class GetNameForm : public platform::ui::Form {
 public:
  GetNameForm();

  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::TextBox Text1{*this, "Text1"};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  // Title, prompt and initial text, with the layout that follows the prompt's lines.
  void Prepare(const std::string& title, const std::string& prompt, const std::string& text);
  bool Cancelled() const { return cancelled_; }

 private:
  bool cancelled_ = true;
};

// The text typed when OK was pressed, else the empty text; `cancelled` true unless OK.
std::string ShowGetNameForm(const std::string& title, const std::string& prompt, const std::string& initial,
                            bool& cancelled);

class SelectRouterOutput : public platform::ui::Form {
 public:
  explicit SelectRouterOutput(const ConfigCache& cache);

  platform::ui::ListBox List1{*this, "List1"};
  platform::ui::Label FilterLabel{*this, "FilterLabel"};
  platform::ui::TextBox Text1{*this, "Text1"};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  enum class Mode { Outputs, Inputs };
  void Prepare(Mode mode, std::int16_t current, std::int16_t level);
  bool Cancelled() const { return cancelled_; }
  // The picked number when OK was pressed with an entry selected, else the value passed in.
  std::int16_t Result() const;

 private:
  void Fill();
  const ConfigCache& cache_;
  Mode mode_ = Mode::Outputs;
  std::int16_t passed_ = -1, current_ = -1, level_ = -1;
  bool cancelled_ = true;
};

std::int16_t SelectRouterOutputs(const ConfigCache& cache, const std::int16_t& current, bool& cancelled,
                                 std::int16_t level);
std::int16_t SelectRouterInputs(const ConfigCache& cache, const std::int16_t& current, bool& cancelled,
                                std::int16_t level);

class UserDefForm : public platform::ui::Form {
 public:
  explicit UserDefForm(const ConfigCache& cache);

  platform::ui::Label NameLabel{*this, "NameLabel"};
  platform::ui::TextBox UDName{*this, "UDName"};
  std::array<platform::ui::OptionButton, 3> KeyOption{platform::ui::OptionButton{*this, "KeyOption(0)"},
                                                      platform::ui::OptionButton{*this, "KeyOption(1)"},
                                                      platform::ui::OptionButton{*this, "KeyOption(2)"}};
  platform::ui::Label LevelLabel{*this, "LevelLabel"};
  platform::ui::ListBox LevelList{*this, "LevelList"};
  platform::ui::Label SourceLabel{*this, "SourceLabel"};
  platform::ui::ListBox SourceList{*this, "SourceList"};
  platform::ui::Label SourceFilterLabel{*this, "SourceFilterLabel"};
  platform::ui::Label OutputLabel{*this, "OutputLabel"};
  platform::ui::ListBox OutputList{*this, "OutputList"};
  platform::ui::Label OutputFilterLabel{*this, "OutputFilterLabel"};
  std::array<platform::ui::TextBox, 2> Filter{platform::ui::TextBox{*this, "Filter(0)"},
                                              platform::ui::TextBox{*this, "Filter(1)"}};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  void Prepare(std::int16_t level, std::int16_t index, std::int16_t output, const std::string& name);
  bool Cancelled() const { return cancelled_; }
  std::int16_t Level() const { return level_; }
  std::int16_t Source() const { return source_; }
  std::int16_t Output() const { return output_; }

 private:
  void ChooseOption(int option);
  void EnableSourceControls(bool on);
  void FillLevels();
  void FillSources();
  void FillOutputs();
  const ConfigCache& cache_;
  std::int16_t level_ = -1, source_ = -1, output_ = -1;
  bool cancelled_ = true;
  bool filling_ = false;
};

// On OK writes the dialog's level, source, output and name in place (level -1 for a "KEY 1"
// or "KEY 2" source); `cancelled` true unless OK.
void ConfigureUserDefinedSource(const ConfigCache& cache, std::int16_t& level, std::int16_t& index,
                                std::int16_t& output, bool& cancelled, std::string& name);

}  // namespace monitor_follow
