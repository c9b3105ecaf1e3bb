// suitectl: the suite's controls from the command line, through their member tables.
//
//   suitectl list [CONTROL]
//   suitectl call CONTROL MEMBER|DISPID [--put] [ARGUMENT...]
//   suitectl events CONTROL [--start-notify DESCRIPTION] [--bootp] [--count N]
//
// A control is named by its name or its ProgID. call converts each argument to the type the
// member declares and prints the result (an array one element per line); a failure prints the
// automation error's code and text. events prints each event as it arrives, acknowledging
// every set change when it registered with --start-notify, until N events came or SIGINT or
// SIGTERM; it ends its registrations before it ends.
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/program.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/CommandDeckCtl/SetChangeWatch.h"
#include "suite/PassGuard/PassGuardObject.h"
#include "suite/TKSDataCtl/CTKSDataCtlCtrl.h"
#include "suite/clientkit/AutomationError.h"
#include "suite/clientkit/ControlHost.h"
#include "suite/clientkit/WaitingDelivery.h"

namespace {

using namespace suite::clientkit;

const cli::Program program(
    "suitectl",
    "usage: suitectl list [CONTROL]\n"
    "       suitectl call CONTROL MEMBER|DISPID [--put] [ARGUMENT...]\n"
    "       suitectl events CONTROL [--start-notify DESCRIPTION] [--bootp] [--count N]\n"
    "Calls the suite's controls through their member tables. CONTROL is a control's name or\n"
    "ProgID: CommandDeckCtl, TKSDataCtl, PassGuard.PassGuardObject (list shows them).\n"
    "list       the controls, or one control's members and events with their DISPIDs\n"
    "call       one member: a method or property get (a property put with --put, the new\n"
    "           value last); each argument converts to the member's type: numbers in decimal\n"
    "           or &H hexadecimal, True/False, dates as YYYY-MM-DD[ HH:MM:SS], integer arrays\n"
    "           as 1,2,3. The result is printed, an array one element per line.\n"
    "events     prints each event as it arrives: with --start-notify the tool registers for\n"
    "           set changes under DESCRIPTION and acknowledges each one; with --bootp it also\n"
    "           asks for the BOOTP messages; it ends after N events, or on SIGINT or SIGTERM.\n"
    "Exit code: 0 done, 1 the control raised an error (its code and text on stderr), 2 usage.\n");

struct LinkedControl {
  const char* name;
  const char* progId;
  const char* versionIndependentProgId;
  std::function<Dispatchable&(ControlHost&)> place;
};

const std::vector<LinkedControl>& linkedControls() {
  static const std::vector<LinkedControl> controls = {
      {"CommandDeckCtl", suite::commanddeckctl::CommandDeckCtl::kProgId, "COMMANDDECKCTL.CommandDeckCtlCtrl",
       [](ControlHost& h) -> Dispatchable& {
         return h.place<suite::commanddeckctl::CommandDeckCtl>("CommandDeckCtl");
       }},
      {"TKSDataCtl", suite::tksdatactl::CTKSDataCtlCtrl::kProgId, "TKSDataCtl.TKSDataCtlCtrl",
       [](ControlHost& h) -> Dispatchable& { return h.place<suite::tksdatactl::CTKSDataCtlCtrl>("TKSDataCtl"); }},
      {"PassGuard.PassGuardObject", suite::passguard::PassGuardObject::kProgId,
       suite::passguard::PassGuardObject::kVersionIndependentProgId,
       [](ControlHost& h) -> Dispatchable& { return h.place<suite::passguard::PassGuardObject>("PassGuard"); }},
  };
  return controls;
}

const LinkedControl* findControl(const std::string& name) {
  for (const auto& c : linkedControls())
    if (sameName(name, c.name) || sameName(name, c.progId) || sameName(name, c.versionIndependentProgId))
      return &c;
  return nullptr;
}

std::atomic<int> stopSignal{0};
void onStopSignal(int signal) {
  stopSignal = signal;
}

// The process's user-interface model: headless, with a loop that notifies wake.
struct Host {
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope{ui};
  WaitingDelivery delivery{ui.loop()};
  platform::ui::Form form{"suitectl"};
  std::unique_ptr<ControlHost> controls;
  Host() {
    platform::com::setDelivery(&delivery);
    controls = std::make_unique<ControlHost>(form);
  }
  ~Host() {
    controls.reset();
    platform::com::setDelivery(nullptr);
  }
};

std::string signature(const Member& m) {
  std::string text = m.name + "(";
  for (std::size_t i = 0; i < m.params.size(); ++i)
    text += (i ? ", " : "") + m.params[i].name + " As " + std::string(typeName(m.params[i].type));
  text += ")";
  if (m.result != VarType::Empty)
    text += " As " + std::string(typeName(m.result));
  return text;
}

std::string eventLine(const EventInfo& e, const std::vector<Variant>& args) {
  std::string line = e.name;
  for (const auto& a : args) line += a.type() == VarType::String ? " \"" + a.print() + "\"" : " " + a.print();
  return line;
}

int list(const std::vector<std::string>& args) {
  if (args.empty()) {
    for (const auto& c : linkedControls()) std::cout << c.name << "  " << c.progId << "\n";
    return cli::kSuccess;
  }
  if (args.size() > 1)
    return program.usageError("list takes one control");
  const auto* control = findControl(args[0]);
  if (!control)
    return program.usageError("no control \"" + args[0] + "\" is linked (suitectl list shows them)");
  Host host;
  auto table = control->place(*host.controls).dispatch();
  std::cout << control->name << "  " << control->progId << "\n";
  for (const auto& m : table.members())
    std::cout << "  " << m.dispid << "\t" << kindName(m.kind) << "\t" << signature(m) << "\n";
  for (const auto& e : table.events()) {
    std::string params;
    for (std::size_t i = 0; i < e.params.size(); ++i)
      params += (i ? ", " : "") + e.params[i].name + " As " + std::string(typeName(e.params[i].type));
    std::cout << "  " << e.dispid << "\tevent\t" << e.name << "(" << params << ")\n";
  }
  return cli::kSuccess;
}

int call(std::vector<std::string> args) {
  bool put = false;
  std::erase_if(args, [&](const std::string& a) { return a == "--put" ? (put = true) : false; });
  if (args.size() < 2)
    return program.usageError("call needs a control and a member");
  const auto* control = findControl(args[0]);
  if (!control)
    return program.usageError("no control \"" + args[0] + "\" is linked (suitectl list shows them)");
  Host host;
  auto& object = control->place(*host.controls);
  auto table = object.dispatch();
  const std::string& member = args[1];
  MemberKind kind = MemberKind::Put;
  if (!put)
    kind = table.find(member, MemberKind::Method) ? MemberKind::Method : MemberKind::Get;
  const Member* m = table.find(member, kind);
  try {
    std::vector<Variant> values;
    for (std::size_t i = 2; i < args.size(); ++i)
      values.push_back(m && i - 2 < m->params.size() ? Variant::parse(args[i], m->params[i - 2].type)
                                                     : Variant::text(args[i]));
    auto result = table.invoke(member, kind, values);
    if (!result.empty())
      std::cout << result.print() << "\n";
  } catch (const AutomationError& e) {
    program.error(codeText(e.code()) + " " + e.what());
    return cli::kFailure;
  }
  return cli::kSuccess;
}

int events(const std::vector<std::string>& args) {
  std::optional<std::string> description;
  bool bootp = false;
  long count = -1;
  std::string name;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--start-notify" || args[i] == "--count") {
      if (i + 1 >= args.size())
        return program.usageError(args[i] + " needs a value");
      if (args[i] == "--count") {
        try {
          count = std::stol(args[++i]);
        } catch (const std::exception&) {
          count = 0;
        }
        if (count <= 0)
          return program.usageError("--count takes a number above 0");
      } else {
        description = args[++i];
      }
    } else if (args[i] == "--bootp") {
      bootp = true;
    } else if (name.empty() && args[i].rfind("--", 0) != 0) {
      name = args[i];
    } else {
      return program.usageError("unknown argument \"" + args[i] + "\"");
    }
  }
  if (name.empty())
    return program.usageError("events needs a control");
  const auto* control = findControl(name);
  if (!control)
    return program.usageError("no control \"" + name + "\" is linked (suitectl list shows them)");
  Host host;
  auto& object = control->place(*host.controls);
  auto table = object.dispatch();
  if (table.events().empty()) {
    program.error(std::string(control->name) + " raises no events");
    return cli::kFailure;
  }
  long seen = 0;
  object.raised.connect([&](std::int32_t dispid, const std::vector<Variant>& values) {
    if (const auto* e = table.event(dispid))
      std::cout << eventLine(*e, values) << std::endl;
    ++seen;
  });
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  std::optional<AutomationError> failure;
  try {
    auto* deck = dynamic_cast<suite::commanddeckctl::CommandDeckCtl*>(&object);
    std::unique_ptr<suite::commanddeckctl::SetChangeWatch> watch;
    std::optional<std::int32_t> bootpCookie;
    if (deck && description) {
      suite::commanddeckctl::SetChangeWatch::Options options;
      options.description = *description;
      options.needsActiveSet = false;
      options.failed = [&](const AutomationError& e) { failure = e; };
      watch = std::make_unique<suite::commanddeckctl::SetChangeWatch>(*deck, std::move(options));
      watch->start();
    }
    if (deck && bootp)
      bootpCookie = deck->StartBootpNotify();
    std::cout << "listening" << std::endl;
    host.delivery.runUntil([&] { return stopSignal != 0 || failure || (count > 0 && seen >= count); },
                           std::chrono::steady_clock::duration::max(), std::chrono::milliseconds(100));
    if (bootpCookie && *bootpCookie != -1)
      deck->StopBootpNotify(*bootpCookie);
    if (watch)
      watch->stop();
  } catch (const AutomationError& e) {
    failure = e;
  }
  if (failure) {
    program.error(codeText(failure->code()) + " " + failure->what());
    return cli::kFailure;
  }
  return cli::kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (program.answerStandardOption(argc, argv, &exitCode))
    return exitCode;
  if (argc < 2)
    return program.usageError("a command is needed: list, call or events");
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "list")
    return list(args);
  if (command == "call")
    return call(std::move(args));
  if (command == "events")
    return events(args);
  return program.usageError("unknown command \"" + command + "\"");
}
