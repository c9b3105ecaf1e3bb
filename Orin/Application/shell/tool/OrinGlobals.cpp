// orin-globals: tries the editor's global module from the command line: edit
// masks, combo-list item data, the command names, the refused-value window and
// the operating-system record.
#include <iostream>
#include <string>
#include <vector>

#include "Orin/Application/shell/OSVersion.h"
#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"
#include "cli/program.h"
#include "platform/ui-qt/UiApplication.h"

namespace {

using namespace orin::editor;
using namespace orin::editor::modGlobal;

const char* const kUsage =
    "usage: orin-globals COMMAND [ARGUMENTS]\n"
    "Tries the configuration editor's global module.\n"
    "  mask MASK TEXT...       checks each text against the edit mask: \"ok\" or the reason (L8, M9999)\n"
    "  combo LIST TEXT         the item data of the combo-list entry that shows TEXT (-1 for none)\n"
    "  names                   the trace names of the editor commands and of the two table menus\n"
    "  invalid-om VALUE REASON shows the refused-value window (REASON as L20 or M9999);\n"
    "                          with --screenshot FILE.png writes its picture, with --dump its widgets\n"
    "  osversion               the two trace messages that name the operating system\n"
    "Mask classes: p digit or i p P I, # digit - +, 9 digit, L letter, A letter or digit,\n"
    "C digit or :, F set-name character, ? any; after a class ( any number, [ one or more, ] at most one.\n"
    "Exit status: 0 success, 1 failure, 2 usage.\n";

template <class Command>
void printNames(const char* title, int from, int to, std::string (*name)(Command)) {
  std::cout << title << "\n";
  for (int v = from; v <= to; ++v) {
    const std::string text = name(static_cast<Command>(v));
    if (!text.starts_with("Unknown "))
      std::cout << "  " << v << "\t" << text << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program("orin-globals", kUsage);
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty())
    return program.usageError("a command is wanted");
  const std::string& command = args[0];
  if (command == "invalid-om") {
    // The value and the reason, apart from the window options (--screenshot FILE, --dump).
    std::size_t plain = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--screenshot")
        ++i;
      else if (!args[i].starts_with("--"))
        ++plain;
    }
    if (plain != 2)
      return program.usageError("invalid-om wants a value and a reason");
    platform::ui::qt::UiApplication app(argc, argv, kUsage);
    const auto& rest = app.arguments();
    frmInvalidOM form;
    form.Fill("StringField", 1, 1, rest[1], InvalidOMReason(rest[2]));
    const int status = app.run(form);
    return status;
  }
  for (const auto& a : args)
    if (a.starts_with("--"))
      return program.usageError("unknown option " + a);
  if (command == "mask") {
    if (args.size() < 3)
      return program.usageError("mask wants a mask and at least one text");
    for (std::size_t i = 2; i < args.size(); ++i) {
      std::string reason;
      std::cout << (IsValidLengthAndMask(args[i], 0, args[1], reason) ? "ok" : reason) << "\n";
    }
    return cli::kSuccess;
  }
  if (command == "combo") {
    if (args.size() != 3)
      return program.usageError("combo wants a list and a text");
    std::cout << VariantToString(ComboDataOfItem(args[1], args[2])) << "\n";
    return cli::kSuccess;
  }
  if (command == "names") {
    if (args.size() != 1)
      return program.usageError("names takes no arguments");
    printNames<UserCommand>("UserCommand", -1, 60, UserCommandString);
    printNames<CorvaneCommand>("CorvaneCommand", 0, 39, CorvaneCommandString);
    printNames<VantorCommand>("VantorCommand", 0, 10, VantorCommandString);
    return cli::kSuccess;
  }
  if (command == "osversion") {
    if (args.size() != 1)
      return program.usageError("osversion takes no arguments");
    const auto [first, second] = OSVersion::Messages(OSVersion::Query());
    std::cout << first << "\n" << second << "\n";
    return cli::kSuccess;
  }
  return program.unknownWord(command);
}
