// takeprobe: a board in virtual time with a probe router device in front of its routing
// engine. Each line of standard input is a request of the device, a step of virtual time or a
// line of the board's shell; every switch the simulated matrix records and every switch list
// handed to the status observers is printed with its frame.

#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/app/boardMain.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/commandLine.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/es/esRtrResponse.h"
#include "RouterControl/protocols/response.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/followResolver.h"
#include "RouterControl/routing/status/status.h"
#include "cli/arguments.h"
#include "cli/program.h"
#include "formats/tnp/npProtocol.h"

namespace {

const cli::Program program(
    "takeprobe",
    "usage: takeprobe --board DIR [--panel N [--reply es|tnp]] [board options of routercontrol]\n"
    "Starts the board of DIR in virtual time (as routercontrol --virtual-time) with a probe\n"
    "router device, and reads lines from standard input:\n"
    "  take L I O [CPID [PW]]        switch input I to output O of level L\n"
    "  lock L O [CPID [PW]]          lock output O of level L (also unlock, protect, unprotect)\n"
    "  end                           end of the message: its actors are scheduled\n"
    "  frames N                      let N video frames pass (1 to 100000)\n"
    "  event N HH:MM:SS:FF           define event N (1 to 255) at that time of day; the takes\n"
    "                                of the message run then\n"
    "  clear N                       clear event N (0: every event)\n"
    "With --panel N the lines also reach panel N's router device:\n"
    "  cmd NAME [ARG...]             one command of the message (NAME from the command table,\n"
    "                                such as CONNECT; ARGs fill its record's words in order:\n"
    "                                for CONNECT, LOCK... matrix, level, source, destination)\n"
    "  end                           then ends the device's message (acknowledge asked)\n"
    "and every reply the device gives is printed as \"frame F: reply NAME\"; with --reply es\n"
    "each reply message is printed as the bytes an ES LAN panel would receive:\n"
    "\"frame F: es kind K: BYTES\" (K the reply kind: 8 data, 4 error, 2 acknowledgement).\n"
    "With --reply tnp panel N is also a TNP panel, and a line\n"
    "  tnp WORD [FIELD...]           is a TNP command of that panel (fields after TABs; the probe\n"
    "                                frames it), handled by its TNP translator and router device;\n"
    "every TNP reply is printed as \"frame F: tnp FRAME\" with control characters as ^A, ^I, ^D.\n"
    "Any other line is a line of the board's shell. CPID is the requesting panel (default 1),\n"
    "PW its password level (default 0). Every switch the matrix records is printed as\n"
    "\"frame F: matrix level L output O input I\" and every list handed to the observers as\n"
    "\"frame F: list answered\" with the list. A line that cannot be read is answered\n"
    "\"takeprobe: line N: ...\" on standard error and skipped.\n"
    "Exit code: 0 at the end of input, 1 when the board does not start, 2 usage.\n");

std::uint64_t Frame() {
  return bsp::KxHardware::Instance().FrameCount();
}

// Hears every list the status table notifies and prints it with its frame.
class ListPrinter : public rc::StatusObserver {
 public:
  ListPrinter() : StatusObserver(ROUTINE) {}
  void Action() override {
    while (rc::RouterStatusList* list = GetList()) {
      rtos::shellPrintf("frame %llu: list answered\n", static_cast<unsigned long long>(Frame()));
      static_cast<rc::RCDataList*>(list)->Show();
      list->DoneWithList();
    }
  }
  std::uint32_t ExecutionCost() const override { return 45; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return false; }
};

// The probe router device: the deferred lists it watches come back to it.
class ProbeDevice : public rc::ControlledDevice {
 public:
  void SwitchNotification(rc::RouterStatusList& list) override {
    const auto& data = static_cast<rc::RCDataList&>(list);
    rtos::shellPrintf("frame %llu: deferred list %d answered to the probe\n", static_cast<unsigned long long>(Frame()),
                      data.GetIndex());
  }
};

struct Fault {
  std::string message;
};

// The translator of --panel: the words of the current "cmd" line are its parameters.
class LineTranslator : public rc::ProtocolTranslator {
 public:
  std::vector<std::uint16_t> words;
  rc::EsRtrResponse* esResponse = nullptr;  // --reply es
  void ParseMessage(rc::BoundaryInt::BoundaryMessage*) override {}
  // The request of `command` with the line's words as its record, run on `device`; a refused
  // one is answered with the ES parameter error item (a probe's command has no received body
  // to copy), or said.
  void Run(rc::ProtocolDevice& device, PROTOCOL_COMMAND command, rc::BoundaryInt::BoundaryMessage* message) {
    static const ErrorReply parameterError{5, 0, {}};
    Request request;
    request.command = command;
    request.decoded = Fill(&request.arguments) == 0;
    request.refusal = esResponse != nullptr ? &parameterError : nullptr;
    const auto outcome = device.DoCommand(request, message);
    if (outcome.failed && esResponse == nullptr) {
      // Why the device refused it: the status it reported, else its arguments.
      const std::string why =
          outcome.refused ? "refused with status " + std::to_string(outcome.refusal.code) + " for destination " +
                                std::to_string(outcome.refusal.destination)
                          : "refused: its arguments are missing, out of range or not allowed for this panel";
      rtos::shellPrintf("frame %llu: parameter error (%s)\n", static_cast<unsigned long long>(Frame()), why.c_str());
    }
  }
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override {}
  int CpLanType() override { return 0; }
  rc::ControlProtocol Protocol() const override { return rc::ControlProtocol::kEsSerial; }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }

 private:
  // The record's 16-bit words after its leading word, in order.
  int Fill(GenericDataType* data) {
    *data = GenericDataType{};
    auto* record = reinterpret_cast<std::uint16_t*>(data);
    const std::size_t room = sizeof(GenericDataType) / sizeof(std::uint16_t) - 1;
    for (std::size_t i = 0; i < words.size() && i < room; ++i) record[i + 1] = words[i];
    return 0;
  }
};

// The channel of --reply es: prints each reply message's kind and bytes.
class PrintingChannel : public rc::BoundaryInt {
 public:
  int SendMessage(BoundaryMessage* message) override {
    std::string text;
    char hex[4];
    for (std::uint16_t i = 0; i < message->length; ++i) {
      std::snprintf(hex, sizeof hex, " %02X", message->body[i]);
      text += hex;
    }
    rtos::shellPrintf("frame %llu: es kind %u:%s\n", static_cast<unsigned long long>(Frame()), message->acknowledge,
                      text.c_str());
    return 0;
  }
};

// The channel of --reply tnp: prints each reply frame as cat -v shows it.
class TnpPrintingChannel : public rc::BoundaryInt {
 public:
  int SendMessage(BoundaryMessage* message) override {
    std::string text;
    for (std::uint16_t i = 0; i < message->length; ++i) {
      const auto c = static_cast<unsigned char>(message->body[i]);
      if (c < 0x20) {
        text += '^';
        text += static_cast<char>(c + '@');
      } else {
        text += static_cast<char>(c);
      }
    }
    rtos::shellPrintf("frame %llu: tnp %s\n", static_cast<unsigned long long>(Frame()), text.c_str());
    return 0;
  }
};

// The response of --panel: prints every reply.
class PrintingResponse : public rc::Response {
 public:
  int AddResponse(rc::ProtocolTranslator::PROTOCOL_COMMAND command,
                  const rc::ProtocolTranslator::GenericDataType*) override {
    const char* name = rc::ProtocolTranslator::Command(command).name;
    rtos::shellPrintf("frame %llu: reply %s\n", static_cast<unsigned long long>(Frame()), name ? name : "?");
    open = true;
    return 0;
  }
  int Close() override {
    open = false;
    return 0;
  }
  int AddError(const ErrorResponse* error) override {
    rtos::shellPrintf("frame %llu: error %u\n", static_cast<unsigned long long>(Frame()), error->code);
    return 0;
  }
  bool IfMessageOpen() override { return open; }
  void SetEscpId(unsigned short) override {}
  int Open() override { return 0; }
  int Send() override { return 0; }

 private:
  bool open = false;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::uint16_t Number(const std::string& text, const char* what, std::int64_t most) {
  auto value = cli::parseInteger(text.c_str(), 0, most);
  if (!value) {
    throw Fault{std::string("bad ") + what + " \"" + text + "\" (0 to " + std::to_string(most) + ")"};
  }
  return static_cast<std::uint16_t>(*value);
}

// HH:MM:SS:FF as packed BCD, hours in the highest byte.
std::uint32_t TimeOfDay(const std::string& text) {
  unsigned h = 0, m = 0, s = 0, f = 0;
  char end = 0;
  if (text.size() != 11 || std::sscanf(text.c_str(), "%2u:%2u:%2u:%2u%c", &h, &m, &s, &f, &end) != 4 || h > 23 ||
      m > 59 || s > 59 || f > 59) {
    throw Fault{"bad time \"" + text + "\" (HH:MM:SS:FF)"};
  }
  auto bcd = [](unsigned v) { return ((v / 10) << 4) | (v % 10); };
  return (bcd(h) << 24) | (bcd(m) << 16) | (bcd(s) << 8) | bcd(f);
}

class Probe {
 public:
  Probe(int panel, bool es, bool tnp) {
    if (panel >= 0) {
      rc::Response* reply = &response;
      if (es) {
        const auto number = static_cast<std::uint8_t>(panel);
        esResponse = std::make_unique<rc::EsRtrResponse>(&esChannel, number, rc::es::ES_LAN_DEVICE);
        reply = esResponse.get();
        translator.esResponse = esResponse.get();
      }
      device = std::make_unique<rc::RouterDevice>(&translator, reply, static_cast<std::uint16_t>(panel),
                                                  static_cast<std::uint16_t>(panel));
    }
    // The TNP panel's own device is built last: the router observer keeps one device per
    // panel, and status updates and subscriptions belong to the TNP one.
    if (panel >= 0 && tnp) {
      tnpTranslator = std::make_unique<rc::NpRtrTranslator>(&tnpChannel, 0, static_cast<std::uint16_t>(panel));
    }
    accumulator.SetObserver(&switchObserver);
    // A router device's message holds at most 40 switches with tie lines and follow levels,
    // 50 with tie lines alone.
    accumulator.SetSwitchLimitSize(rc::PathManager::Instance()->HasPathData(), rc::FollowResolver::SetHasFollow());
    if (rc::Status* status = rc::StatusFactory::GetStatus()) {
      status->Attach(&switchObserver);
      status->Attach(&printer);
    }
  }
  ~Probe() {
    if (rc::Status* status = rc::StatusFactory::GetStatus()) {
      status->Detach(&printer);
      status->Detach(&switchObserver);
    }
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Whether the panel of --panel is one of the board's configuration; says why not.
  static bool PanelKnown(int panel) {
    if (panel < 0) return true;
    const auto* cpSpec = rc::BoardConfig::Instance().GetSwitcherCpSpecImage();
    const unsigned long count = cpSpec != nullptr ? cpSpec->GetCurCpCount() : 0;
    if (static_cast<unsigned long>(panel) < count) return true;
    program.error("no panel " + std::to_string(panel) + " in the board's configuration (it has " +
                  std::to_string(count) + " panel" + (count == 1 ? "" : "s") + ", 0 to " +
                  (count == 0 ? std::string("none") : std::to_string(count - 1)) + ")");
    return false;
  }

  void Serve(std::FILE* in) {
    std::string line;
    int number = 0;
    seen = bsp::KxHardware::Instance().Matrix().Executed();
    for (char buffer[4096]; std::fgets(buffer, sizeof buffer, in) != nullptr;) {
      line = buffer;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      ++number;
      try {
        Line(line);
      } catch (const Fault& fault) {
        std::fflush(stdout);
        program.error("line " + std::to_string(number) + ": " + fault.message);
      }
      PrintSwitches();
      std::fflush(stdout);
    }
  }

 private:
  void Line(const std::string& line) {
    const auto w = Words(line);
    if (w.empty() || w[0][0] == '#') {
      return;
    }
    const std::string& verb = w[0];
    if (verb == "take") {
      Arguments(w, 4, 6, "take L I O [CPID [PW]]");
      const auto request =
          Request(Number(w[1], "level", 23), Number(w[2], "input", 8191), Number(w[3], "output", 8191), w, 4);
      // The probe shows what the lists answer; a full list's filing word adds nothing to that.
      (void)accumulator.AddLogicalSwitch(request, event);
    } else if (verb == "lock" || verb == "unlock" || verb == "protect" || verb == "unprotect") {
      Arguments(w, 3, 5, verb + " L O [CPID [PW]]");
      const auto request = Request(Number(w[1], "level", 23), 0, Number(w[2], "output", 8191), w, 3);
      if (verb == "lock") {
        accumulator.AddLock(request, event);
      } else if (verb == "unlock") {
        accumulator.AddUnLock(request, event);
      } else if (verb == "protect") {
        accumulator.AddProtect(request, event);
      } else {
        accumulator.AddUnProtect(request, event);
      }
    } else if (verb == "tnp") {
      if (!tnpTranslator) {
        throw Fault{"tnp needs --panel N --reply tnp"};
      }
      if (w.size() < 2 || w[1].size() != 2) {
        throw Fault{"expected tnp WORD [FIELD...]"};
      }
      std::string frame = "\x01N0" + w[1];
      for (std::size_t i = 2; i < w.size(); ++i) frame += "\t" + w[i];
      if (frame.size() + 3 > static_cast<std::size_t>(rc::NpProtocol::kMaxFrame)) {
        throw Fault{"the frame is longer than a TNP frame may be"};
      }
      const int count = static_cast<int>(frame.size());
      frame.resize(frame.size() + 3);
      rc::NpProtocol::BuildCkSum(frame.data(), count);
      std::vector<std::uint8_t> message(rc::BoundaryInt::kHeaderBytes + frame.size());
      auto* m = reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(message.data());
      m->type = rc::BoundaryInt::kNpLan;
      m->acknowledge = 1;
      m->length = static_cast<std::uint16_t>(frame.size());
      std::copy(frame.begin(), frame.end(), message.begin() + rc::BoundaryInt::kHeaderBytes);
      tnpTranslator->ParseMessage(m);
      rtos::VirtualClock::settle();
    } else if (verb == "cmd") {
      if (!device) {
        throw Fault{"cmd needs --panel"};
      }
      if (w.size() < 2) {
        throw Fault{"expected cmd NAME [ARG...]"};
      }
      auto command = rc::ProtocolTranslator::CommandByName(w[1].c_str());
      if (command == rc::ProtocolTranslator::PROTOCOL_COMMAND_COUNT) {
        throw Fault{"no command \"" + w[1] + "\""};
      }
      translator.words.clear();
      for (std::size_t i = 2; i < w.size(); ++i) translator.words.push_back(Number(w[i], "argument", 0xFFFF));
      std::uint8_t header[rc::BoundaryInt::kHeaderBytes + 1] = {0, 0, 0, 1, 0, 0, 0};
      translator.Run(*device, command, reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(header));
      rtos::VirtualClock::settle();
    } else if (verb == "end") {
      Arguments(w, 1, 1, "end");
      if (device) {
        std::uint8_t header[rc::BoundaryInt::kHeaderBytes + 1] = {0, 0, 0, 1, 0, 0, 0};
        device->FinishMessage(reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(header),
                              rc::ProtocolDevice::Acknowledge::kAsAsked);
      }
      (void)accumulator.ScheduleActors();  // the lists answer for themselves, as above
      event = 0;
      rtos::VirtualClock::settle();
    } else if (verb == "frames") {
      Arguments(w, 2, 2, "frames N");
      auto n = cli::parseInteger(w[1].c_str(), 1, 100000);
      if (!n) {
        throw Fault{"bad frame count \"" + w[1] + "\" (1 to 100000)"};
      }
      Frames(static_cast<int>(*n));
    } else if (verb == "event") {
      Arguments(w, 3, 3, "event N HH:MM:SS:FF");
      const auto id = Number(w[1], "event", 255);
      const auto time = TimeOfDay(w[2]);
      if (id == 0 || accumulator.CreateEvent(static_cast<std::uint8_t>(id), time) != 0) {
        throw Fault{"event " + w[1] + " is already defined or not 1 to 255"};
      }
      event = static_cast<std::uint8_t>(id);
    } else if (verb == "clear") {
      Arguments(w, 2, 2, "clear N");
      if (accumulator.ClearEvent(static_cast<std::uint8_t>(Number(w[1], "event", 255))) != 0) {
        throw Fault{"event " + w[1] + " could not be taken back"};
      }
    } else if (verb == "stopBoard") {
      // The orderly stop waits for the board's tasks at their next period: frames pass
      // while it runs.
      auto stopped = std::make_shared<std::atomic<bool>>(false);
      rtos::taskSpawn("tProbeStop", 1, 0, 0, [line, stopped] {
        rtos::Shell::instance().execute(line, stdout);
        *stopped = true;
      });
      while (!*stopped) {
        if (rtos::VirtualClock::advanceInterruptibly(1, [](std::uint64_t) {}) < 1)
          break;  // interrupted
        rtos::VirtualClock::settle();
      }
    } else {
      rtos::Shell::instance().execute(line, stdout);
      rtos::VirtualClock::settle();
    }
  }

  static void Arguments(const std::vector<std::string>& w, std::size_t least, std::size_t most,
                        const std::string& form) {
    if (w.size() < least || w.size() > most) {
      throw Fault{"expected " + form};
    }
  }

  static rc::ActorAccumulator::SwitchList Request(std::uint16_t level, std::uint16_t input, std::uint16_t output,
                                                  const std::vector<std::string>& w, std::size_t at) {
    const std::uint16_t cpid = w.size() > at ? Number(w[at], "panel", 0x1FFF) : 1;
    const std::uint16_t password = w.size() > at + 1 ? Number(w[at + 1], "password", 99) : 0;
    return {level, input, output, cpid, password, 0};
  }

  // Lets `n` frames pass one at a time, printing each frame's matrix switches.
  void Frames(int n) {
    const std::uint64_t target = Frame() + static_cast<std::uint64_t>(n);
    while (Frame() < target) {
      if (rtos::VirtualClock::advanceInterruptibly(1, [](std::uint64_t) {}) < 1) {
        break;  // interrupted
      }
      rtos::VirtualClock::settle();
      PrintSwitches();
    }
  }

  void PrintSwitches() {
    const auto& matrix = bsp::KxHardware::Instance().Matrix();
    const std::uint64_t executed = matrix.Executed();
    if (executed == seen) {
      return;
    }
    for (const auto& s : matrix.LastSwitches(static_cast<std::size_t>(executed - seen))) {
      std::printf("frame %llu: matrix level %u output %u input %u\n", static_cast<unsigned long long>(s.frame), s.level,
                  s.output, s.input);
    }
    seen = executed;
  }

  ProbeDevice probeDevice;
  rc::SwitchObserver switchObserver{&probeDevice};
  LineTranslator translator;
  PrintingResponse response;
  PrintingChannel esChannel;
  std::unique_ptr<rc::EsRtrResponse> esResponse;
  TnpPrintingChannel tnpChannel;
  std::unique_ptr<rc::NpRtrTranslator> tnpTranslator;  // --reply tnp
  std::unique_ptr<rc::RouterDevice> device;
  ListPrinter printer;
  rc::ActorAccumulator accumulator;
  std::uint8_t event = 0;
  std::uint64_t seen = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) {
    return code;
  }
  std::vector<std::string> args;
  int panel = -1;
  bool es = false, tnp = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--reply") {
      const std::string protocol = i + 1 < argc ? argv[i + 1] : "";
      if (protocol != "es" && protocol != "tnp") {
        return program.usageError("--reply needs the protocol es or tnp");
      }
      (protocol == "es" ? es : tnp) = true;
      ++i;
    } else if (std::string(argv[i]) == "--panel") {
      auto value = i + 1 < argc ? cli::parseInteger(argv[i + 1], 0, 0xFFFE) : std::nullopt;
      if (!value) {
        return program.usageError("--panel needs a panel number (0 to 65534)");
      }
      panel = static_cast<int>(*value);
      ++i;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if ((es || tnp) && panel < 0) {
    return program.usageError(std::string("--reply ") + (es ? "es" : "tnp") + " needs --panel");
  }
  for (const auto& a : args) {
    if (a == "--shell-socket" || a.starts_with("--shell-socket=") || a == "--exit-on-eof" || a == "--virtual-time") {
      return program.usageError("takeprobe does not take " + a);
    }
  }
  args.push_back("--virtual-time");
  args.push_back("--exit-on-eof");
  std::string error;
  bool usageFault = true;
  auto options = rtos::CommandLine::parse(args, &error, &usageFault);
  if (!options) {
    return usageFault ? program.usageError(error) : program.fail(error);
  }
  // A probe board shares the machine with other boards and programs: its TNP server, its ES LAN
  // task and its legacy sends use ports the system picks rather than the fixed ones a board
  // listens on.
  rc::npLanPort = 0;
  rc::esLanPort = 0;
  rc::legacySendPort = 0;
  rc::esLanClientPort = 0;
  rc::BoardProgram board;
  board.name = "takeprobe";
  static std::atomic<bool> unknownPanel = false;
  board.serve = [panel, es, tnp](std::FILE* in, std::FILE*, bool) {
    if (!Probe::PanelKnown(panel)) {
      unknownPanel = true;
      return;
    }
    Probe probe(panel, es, tnp);
    probe.Serve(in);
  };
  const int exitCode = rc::runBoard(*options, board);
  return exitCode == 0 && unknownPanel ? 1 : exitCode;
}
