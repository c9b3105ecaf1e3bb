// suitectl: the suite's controls from the command line, through their member tables.
//
//   suitectl list [CONTROL]
//   suitectl call CONTROL MEMBER|DISPID [--put] [--events N] [--select-only] [ARGUMENT...]
//   suitectl events CONTROL [--start-notify DESCRIPTION] [--bootp] [--start-notify-all] [--mask M] [--count N]
//
// A control is named by its name or its ProgID. call converts each argument to the type the
// member declares and prints the result (an array one element per line) and then each out
// argument as "name = value" (out arguments are not typed); a failure prints the automation
// error's code and text. With --events it then prints the control's next N events; a set
// change that they report failed ends the call with its text and exit code 1; for a set change
// (SelectSet, SelectAndReboot, RestoreBackup) they are printed up to the change's end, and
// the call ends there (fewer than N or more), so that the control center takes the next request. SelectSet of a set the installation has not
// compiled is refused before it is sent; SelectSet of CommandDeckCtl selects and reboots, as
// CommandDeck's "Select and Reboot" (the server tells the new set's boards to take it up), and
// with --select-only it only selects. events prints each event
// as it arrives, acknowledging
// every set change when it registered with --start-notify, or after starting a status
// control's notifications with --start-notify-all, until N events came or SIGINT or SIGTERM;
// it ends its registrations before it ends.
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/program.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/CommandDeckCtl/SetChangeWatch.h"
#include "suite/clients/PassGuard/PassGuardObject.h"
#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"
#include "suite/clients/TKSDataCtl/CTKSDataCtlCtrl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/deckstat/DeckStatCtl.h"
#include "suite/clients/controls/faultstat/FaultStatCtl.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixPhysStatusCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/DeckTableCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/PortProtocolCtl.h"
#include "suite/clients/controls/setup/SetupCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/clients/controls/setup/VantorDelegationCtl.h"
#include "suite/clients/controls/setup/VantorDescCtl.h"
#include "suite/clients/controls/setup/VantorSystemCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/lib/ids/BoardCommand.h"

namespace {

using namespace suite::clientkit;

const cli::Program program(
    "suitectl",
    "usage: suitectl list [CONTROL]\n"
    "       suitectl call CONTROL MEMBER|DISPID [--put] [--events N] [--select-only] [ARGUMENT...]\n"
    "       suitectl events CONTROL [--start-notify DESCRIPTION] [--bootp] [--start-notify-all]\n"
    "                       [--mask M] [--count N]\n"
    "Calls the suite's controls through their member tables. CONTROL is a control's name or\n"
    "ProgID: CommandDeckCtl, MatrixControlCtl, MatrixStatusCtl, CardWatchCtl, the table\n"
    "controls, ... (list shows them).\n"
    "list       the controls, or one control's members and events with their DISPIDs\n"
    "call       one member: a method or property get (a property put with --put, the new\n"
    "           value last); each argument converts to the member's type: numbers in decimal\n"
    "           or &H hexadecimal, True/False, dates as YYYY-MM-DD[ HH:MM:SS], integer arrays\n"
    "           as 1,2,3. The result is printed, an array one element per line, then each\n"
    "           out argument as \"name = value\" (out arguments are left out of ARGUMENT).\n"
    "           With --events N it then prints the control's next N events (at most 30 s);\n"
    "           a set change they report failed ends the call with its text (exit code 1).\n"
    "           For a set change (SelectSet, SelectAndReboot, RestoreBackup) it prints the events\n"
    "           up to the change's end (at most 120 s) and ends there, fewer than N or more, so that\n"
    "           the control center takes what comes next.\n"
    "           SelectSet of a set that is not compiled in the installation is not sent.\n"
    "           CommandDeckCtl's SelectSet selects and reboots, as CommandDeck's \"Select and\n"
    "           Reboot\": the control center then tells the new set's boards to take it up (reboot,\n"
    "           activate or engage, as their types call for); --select-only only selects.\n"
    "events     prints each event as it arrives: with --start-notify the tool registers for\n"
    "           set changes under DESCRIPTION and acknowledges each one; with --bootp it also\n"
    "           asks for the BOOTP messages; with --start-notify-all it starts a status\n"
    "           control's notifications for everything (CardWatchCtl: every board, kinds\n"
    "           --mask M, 39 unless given) and stops them at the end; it ends after N events,\n"
    "           or on SIGINT or SIGTERM.\n"
    "Exit code: 0 done, 1 the control raised an error (its code and text on stderr) or a set\n"
    "change failed (its text on stderr), 2 usage.\n");

struct LinkedControl {
  const char* name;
  const char* progId;
  const char* versionIndependentProgId;
  std::function<Dispatchable&(ControlHost&)> place;
};

// A control of the family, known by its name and its ProgID (".1" left off).
template <typename C>
LinkedControl Linked(const char* name) {
  static const std::string independent = std::string(C::kProgId).substr(0, std::string(C::kProgId).rfind('.'));
  return {name, C::kProgId, independent.c_str(), [name](ControlHost& h) -> Dispatchable& { return h.place<C>(name); }};
}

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
      Linked<suite::controls::MatrixControlCtl>("MatrixControlCtl"),
      Linked<suite::controls::MatrixStatusCtl>("MatrixStatusCtl"),
      Linked<suite::controls::MatrixPhysStatusCtl>("MatrixPhysStatusCtl"),
      Linked<suite::controls::CardWatchCtl>("CardWatchCtl"),
      Linked<suite::controls::FaultStatCtl>("FaultStatCtl"),
      Linked<suite::controls::DeckStatCtl>("DeckStatCtl"),
      Linked<suite::controls::SwitcherDescTableCtl>("SwitcherDescTableCtl"),
      Linked<suite::controls::SwitcherInTableCtl>("SwitcherInTableCtl"),
      Linked<suite::controls::SwitcherOutTableCtl>("SwitcherOutTableCtl"),
      Linked<suite::controls::KPDDevicesCtl>("KPDDevicesCtl"),
      Linked<suite::controls::SourceSetTableCtl>("SourceSetTableCtl"),
      Linked<suite::controls::DestSetTableCtl>("DestSetTableCtl"),
      Linked<suite::controls::LevelSetTableCtl>("LevelSetTableCtl"),
      Linked<suite::controls::NetDescTableCtl>("NetDescTableCtl"),
      Linked<suite::controls::SetupCtl>("SetupCtl"),
      Linked<suite::controls::ActiveSetInfoCtl>("ActiveSetInfoCtl"),
      Linked<suite::controls::DeckTableCtl>("DeckTableCtl"),
      Linked<suite::controls::PortProtocolCtl>("PortProtocolCtl"),
      Linked<suite::controls::CrvRegCtl>("CrvRegCtl"),
      Linked<suite::controls::VantorSystemCtl>("VantorSystemCtl"),
      Linked<suite::controls::VantorDescCtl>("VantorDescCtl"),
      Linked<suite::controls::VantorDelegationCtl>("VantorDelegationCtl"),
      Linked<suite::controls::VantorLevelSetCtl>("VantorLevelSetCtl"),
      Linked<suite::controls::VantorInputSetCtl>("VantorInputSetCtl"),
      Linked<suite::remotesetup::CRemoteSetupCtlCtrl>("RemoteSetupCtl"),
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
    text += (i ? ", " : "") + std::string(m.params[i].out ? "out " : "") + m.params[i].name + " As " +
            std::string(typeName(m.params[i].type));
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

// A set change's outcome, as the control center's completion events tell it: the text of a
// change that failed, or nothing.
std::optional<std::string> failedChange(const EventInfo& e, const std::vector<Variant>& values) {
  if ((e.name != "SelectSetComplete" && e.name != "RestoreSetComplete") || values.size() < 2 ||
      values[0].type() != VarType::Boolean || values[0].toBoolean())
    return std::nullopt;
  const std::string text = values[1].print();
  return text.empty() ? e.name + " reported a failure" : text;
}

// Prints the control's events until `count` came or, for a set change (`untilEnd`), until its
// completion came, however many came before it (nothing follows a set change's end that the
// change is waited for); SIGINT or SIGTERM, or `bound` passed, end it too. The text of a set
// change that failed or had not ended by then, or nothing.
std::optional<std::string> printEvents(Host& host, Dispatchable& object, const Dispatch& table, long count,
                                       std::chrono::steady_clock::duration bound, bool untilEnd) {
  long seen = 0;
  bool ended = !untilEnd;
  std::optional<std::string> failed;
  int id = object.raised.connect([&](std::int32_t dispid, const std::vector<Variant>& values) {
    if (const auto* e = table.event(dispid)) {
      std::cout << eventLine(*e, values) << std::endl;
      if (auto text = failedChange(*e, values); text && !failed)
        failed = std::move(text);
      ended = ended || e->name == "SelectSetComplete" || e->name == "RestoreSetComplete";
    }
    ++seen;
  });
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  host.delivery.runUntil([&] { return stopSignal != 0 || (untilEnd ? ended : count > 0 && seen >= count); }, bound,
                         std::chrono::milliseconds(100));
  object.raised.disconnect(id);
  if (!failed && !ended && stopSignal == 0)
    failed = "the set change had not ended after " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + " s";
  return failed;
}

// A set named for SelectSet that the installation has not compiled: the one line that says so,
// before the control center is asked to change to it.
std::optional<std::string> uncompiledSet(suite::commanddeckctl::CommandDeckCtl& deck, const std::string& name) {
  for (const auto& compiled : deck.GetConfigFiles())
    if (!compiled.empty() && sameName(compiled, name))
      return std::nullopt;
  return "no compiled set " + name + " in " + suite::common::CompiledSetFolder().string();
}

// A failed automation call: its code and text, then, for a server that could not be made, which
// one, why and what brings it back, each an error line of its own. Returns the failure's code.
int automationFailure(const AutomationError& e) {
  program.error(codeText(e.code()) + " " + e.what());
  for (const std::string& line : suite::clientkit::ServerRemedyLines(e, "suitectl"))
    program.error(line);
  return cli::kFailure;
}

int call(std::vector<std::string> args) {
  bool put = false;
  bool selectOnly = false;
  long events = 0;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--put") {
      put = true;
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i] == "--select-only") {
      selectOnly = true;
      args.erase(args.begin() + static_cast<long>(i));
    } else if (args[i] == "--events") {
      if (i + 1 >= args.size())
        return program.usageError("--events needs a number");
      try {
        events = std::stol(args[i + 1]);
      } catch (const std::exception&) {
        events = 0;
      }
      if (events <= 0)
        return program.usageError("--events takes a number above 0");
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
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
  // The member's typed arguments, given one for one: a count that differs is the caller's slip,
  // told with the names the member takes rather than as the type mismatch the call would raise.
  if (m) {
    std::vector<std::string> names;
    for (const auto& p : m->params)
      if (!p.out)
        names.push_back(p.name);
    const std::size_t given = args.size() - 2;
    if (given != names.size()) {
      std::string takes = m->name + " takes ";
      if (names.empty()) {
        takes += "no arguments";
      } else {
        takes += std::to_string(names.size()) + (names.size() == 1 ? " argument (" : " arguments (");
        for (std::size_t i = 0; i < names.size(); ++i) takes += (i == 0 ? "" : ", ") + names[i];
        takes += ")";
      }
      return program.usageError(takes + ", " + std::to_string(given) + " given");
    }
  }
  try {
    // Out arguments take empty places; the typed arguments fill the others in order.
    std::vector<Variant> values;
    std::size_t given = 2;
    if (m) {
      for (const auto& p : m->params) {
        if (p.out)
          values.emplace_back();
        else if (given < args.size())
          values.push_back(Variant::parse(args[given++], p.type));
      }
    }
    for (; given < args.size(); ++given) values.push_back(Variant::text(args[given]));
    auto* deck = dynamic_cast<suite::commanddeckctl::CommandDeckCtl*>(&object);
    const bool selection = deck && m && !put && (m->name == "SelectSet" || m->name == "SelectAndReboot");
    const bool setChange = selection || (deck && m && !put && m->name == "RestoreBackup");
    if (selection && args.size() > 2) {
      if (auto why = uncompiledSet(*deck, args[2])) {
        program.error(*why);
        return cli::kFailure;
      }
    }
    Variant result;
    if (selection && m->name == "SelectSet" && !selectOnly && !values.empty())
      // The boards are told by the control center once the set is active (the code of
      // CommandDeck's "Select and Reboot": their types decide).
      deck->SelectAndReboot(values[0].toText(), suite::ids::codeOf(suite::ids::BoardCommand::Activate));
    else
      result = table.invokeByRef(member, kind, values);
    bool outs = false;
    for (std::size_t i = 0; m && i < m->params.size(); ++i) outs = outs || m->params[i].out;
    if (!result.empty())
      std::cout << result.print() << "\n";
    else if (!outs && kind == MemberKind::Method)
      // A request without an answer of its own (a take goes out on the request group): say that
      // it went, and where an answer would show.
      std::cout << control->name << " " << (m ? m->name : member) << ": sent; it returns nothing"
                << (events > 0 || std::string(control->name) != "MatrixControlCtl"
                        ? ""
                        : " (the boards' answers show in: suitectl events MatrixStatusCtl --start-notify-all)")
                << "\n";
    for (std::size_t i = 0; m && i < m->params.size() && i < values.size(); ++i)
      if (m->params[i].out)
        std::cout << m->params[i].name << " = " << values[i].print() << "\n";
    std::cout.flush();
    if (events > 0) {
      if (auto failed = printEvents(host, object, table, events,
                                    setChange ? std::chrono::seconds(120) : std::chrono::seconds(30), setChange)) {
        program.error(*failed);
        return cli::kFailure;
      }
    }
  } catch (const AutomationError& e) {
    return automationFailure(e);
  }
  return cli::kSuccess;
}

// Starts a status control's notifications for everything; `stop` ends them. False for a
// control that has none.
bool startAll(Dispatchable& object, std::int16_t mask, std::function<void()>& stop) {
  using namespace suite::controls;
  if (auto* status = dynamic_cast<MatrixStatusCtl*>(&object)) {
    const auto cookie = status->StartNotifyAll();
    stop = [status, cookie] { status->StopNotifyAll(cookie); };
  } else if (auto* boards = dynamic_cast<CardWatchCtl*>(&object)) {
    const auto cookie = boards->StartNotify(-1, mask);
    stop = [boards, cookie] { boards->StopNotify(-1, cookie); };
  } else if (auto* errors = dynamic_cast<FaultStatCtl*>(&object)) {
    const auto cookie = errors->StartNotify();
    stop = [errors, cookie] { errors->StopNotify(cookie); };
  } else if (auto* machines = dynamic_cast<DeckStatCtl*>(&object)) {
    const auto cookie = machines->StartNotify(-1);
    stop = [machines, cookie] { machines->StopNotify(-1, cookie); };
  } else {
    return false;
  }
  return true;
}

int events(const std::vector<std::string>& args) {
  std::optional<std::string> description;
  bool bootp = false;
  bool notifyAll = false;
  long count = -1;
  std::int16_t mask = 39;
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
    } else if (args[i] == "--start-notify-all") {
      notifyAll = true;
    } else if (args[i] == "--mask") {
      if (i + 1 >= args.size())
        return program.usageError("--mask needs a value");
      try {
        mask = Variant::parse(args[++i], VarType::Integer).toInteger();
      } catch (const AutomationError&) {
        return program.usageError("--mask takes a 16-bit number");
      }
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
    std::function<void()> stopAll;
    if (notifyAll && !startAll(object, mask, stopAll)) {
      program.error(std::string(control->name) + " has no notifications to start for everything");
      return cli::kFailure;
    }
    std::cout << "listening" << std::endl;
    host.delivery.runUntil([&] { return stopSignal != 0 || failure || (count > 0 && seen >= count); },
                           std::chrono::steady_clock::duration::max(), std::chrono::milliseconds(100));
    if (stopAll)
      stopAll();
    if (bootpCookie && *bootpCookie != -1)
      deck->StopBootpNotify(*bootpCookie);
    if (watch)
      watch->stop();
  } catch (const AutomationError& e) {
    failure = e;
  }
  if (failure)
    return automationFailure(*failure);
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
