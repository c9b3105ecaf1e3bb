#include "Orin/Application/views/tool/EditScript.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

namespace {

namespace keys = platform::ui::keys;

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int keyCodeOf(const std::string& name) {
  static const std::map<std::string, int> named = {
      {"ENTER", keys::Return}, {"RETURN", keys::Return}, {"TAB", keys::Tab},         {"DELETE", keys::Delete},
      {"INSERT", keys::Insert}, {"ESCAPE", keys::Escape}, {"BACKSPACE", keys::Back}, {"UP", keys::Up},
      {"DOWN", keys::Down},     {"LEFT", keys::Left},     {"RIGHT", keys::Right},    {"HOME", keys::Home},
      {"END", keys::End},       {"PAGEUP", keys::PageUp}, {"PAGEDOWN", keys::PageDown}};
  const std::string n = upper(name);
  if (auto it = named.find(n); it != named.end())
    return it->second;
  if (n.size() >= 2 && n[0] == 'F' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
    const int f = std::stoi(n.substr(1));
    if (f >= 1 && f <= 12)
      return keys::F1 + f - 1;
  }
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
    return n[0];
  return 0;
}

// The commands a script may name, by their log names.
std::optional<UserCommand> commandOf(const std::string& name) {
  for (int code = -1; code <= 58; ++code) {
    const auto cmd = static_cast<UserCommand>(code);
    switch (cmd) {
      case UserCommand::UNDO: case UserCommand::REDO: case UserCommand::CUT: case UserCommand::COPY:
      case UserCommand::PASTE: case UserCommand::DELETE: case UserCommand::INSERTROWS: case UserCommand::ADDROWS:
      case UserCommand::FILLDOWN: case UserCommand::FILLRIGHT: case UserCommand::INCREMENTDOWN:
      case UserCommand::INCREMENTRIGHT: case UserCommand::FIND: case UserCommand::CTX_SORT_ASCENDING:
      case UserCommand::CTX_SORT_DESCENDING: case UserCommand::CTX_AUTOWIDTH: case UserCommand::CTX_CUT:
      case UserCommand::CTX_COPY: case UserCommand::CTX_PASTE: case UserCommand::CTX_DELETE:
      case UserCommand::CTX_INSERTROWS: case UserCommand::CTX_ADDROWS: case UserCommand::CTX_FILLDOWN:
      case UserCommand::CTX_FILLRIGHT: case UserCommand::CTX_INCREMENTDOWN: case UserCommand::CTX_INCREMENTRIGHT:
      case UserCommand::APPLY: case UserCommand::PRINT:
        if (modGlobal::UserCommandString(cmd) == upper(name))
          return cmd;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

std::optional<platform::ui::Answer> answerOf(const std::string& name) {
  using platform::ui::Answer;
  static const std::map<std::string, Answer> answers = {{"OK", Answer::Ok},         {"CANCEL", Answer::Cancel},
                                                        {"YES", Answer::Yes},       {"NO", Answer::No},
                                                        {"ABORT", Answer::Abort},   {"RETRY", Answer::Retry},
                                                        {"IGNORE", Answer::Ignore}};
  auto it = answers.find(upper(name));
  return it == answers.end() ? std::nullopt : std::optional<Answer>(it->second);
}

bool readInts(std::istringstream& in, std::vector<int>& values) {
  int v;
  while (in >> v) values.push_back(v);
  return in.eof();
}

}  // namespace

void PrintViewAndStacks(std::ostream& out, BaseView& view) {
  PrintView(out, view);
  auto* undo = view.UserEdit ? view.UserEdit->UndoMan() : nullptr;
  const std::string stacks = undo ? undo->Describe() : std::string();
  out << "undo and redo stacks:" << (stacks.empty() ? " none\n" : "\n" + stacks);
}

bool RunEditScript(std::istream& script, BaseView& view, fixtures::TestMainWindow& main, platform::ui::ScriptedUi& ui,
                   std::ostream& out, std::string& error) {
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why + ": " + line;
    return false;
  };
  while (std::getline(script, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
      continue;
    std::istringstream in(line.substr(start));
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (!view.FlexGrid || !view.Form)
      return fail("the view is closed");
    auto& g = *view.FlexGrid;
    if (verb == "select") {
      std::istringstream args(rest);
      std::vector<int> v;
      if (!readInts(args, v) || (v.size() != 2 && v.size() != 4))
        return fail("select wants R C [R2 C2]");
      g.Select(v[0], v[1], v.size() == 4 ? v[2] : v[0], v.size() == 4 ? v[3] : v[1]);
    } else if (verb == "type") {
      for (unsigned char c : rest) g.typeKey(c);
    } else if (verb == "key") {
      std::istringstream args(rest);
      std::string name, modifier;
      args >> name;
      const int code = keyCodeOf(name);
      if (code == 0)
        return fail("unknown key");
      int shiftMask = 0;
      while (args >> modifier) {
        const std::string m = upper(modifier);
        if (m == "+SHIFT")
          shiftMask |= platform::ui::shift::Shift;
        else if (m == "+CTRL")
          shiftMask |= platform::ui::shift::Ctrl;
        else if (m == "+ALT")
          shiftMask |= platform::ui::shift::Alt;
        else
          return fail("unknown modifier " + modifier);
      }
      if (!view.Form->pressKey(code, shiftMask))
        g.pressKey(code, shiftMask);
    } else if (verb == "click") {
      std::istringstream args(rest);
      int r = 0, c = 0;
      std::string button;
      if (!(args >> r >> c))
        return fail("click wants R C [right]");
      args >> button;
      if (!button.empty() && button != "right")
        return fail("click takes only \"right\" after the cell");
      g.clickCell(r, c, 0, button.empty() ? platform::ui::buttons::Left : platform::ui::buttons::Right);
    } else if (verb == "pick") {
      std::istringstream args(rest);
      int r = 0, c = 0;
      std::string text;
      if (!(args >> r >> c) || !std::getline(args >> std::ws, text))
        return fail("pick wants R C TEXT");
      g.Select(r, c, r, c);
      const auto entries = g.listEntries(c);
      auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.text == text; });
      if (it == entries.end())
        return fail("no list entry \"" + text + "\"");
      g.pickListItem(static_cast<int>(it - entries.begin()));
    } else if (verb == "command") {
      auto cmd = commandOf(rest);
      if (!cmd)
        return fail("unknown command");
      main.TableManager().DoCommand(*cmd);
    } else if (verb == "answer") {
      const auto space = rest.find_last_of(' ');
      auto answer = space == std::string::npos ? std::nullopt : answerOf(rest.substr(space + 1));
      if (!answer)
        return fail("answer wants TEXT and ok, cancel, yes or no");
      ui.expectMessageBox(rest.substr(0, space), *answer);
    } else if (verb == "dump") {
      PrintViewAndStacks(out, view);
    } else {
      return fail("unknown input " + verb);
    }
  }
  return true;
}

}  // namespace orin::editor::views
