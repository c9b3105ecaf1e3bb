#include "RouterControl/host/commandLine.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

namespace rtos {

namespace {

// One option's effect; `value` is the option's argument (empty for a flag).
using Setter = std::function<bool(CommandLine&, const std::string& value, std::string* error)>;

struct Option {
  bool takesValue;
  Setter set;
};

bool fail(std::string* error, const std::string& text) {
  if (error != nullptr) {
    *error = text;
  }
  return false;
}

bool setMac(CommandLine& c, const std::string& v, std::string* e) {
  auto mac = parseMac(v);
  if (!mac) {
    return fail(e, "bad Ethernet address \"" + v + "\"");
  }
  c.host.identity.mac = *mac;
  return true;
}

bool setVideo(CommandLine& c, const std::string& v, std::string* e) {
  if (v != "NTSC" && v != "PAL" && v != "720p60") {
    return fail(e, "video standard must be NTSC, PAL or 720p60, not \"" + v + "\"");
  }
  c.host.board.video = v;
  return true;
}

bool setAssert(CommandLine& c, const std::string& v, std::string* e) {
  if (v != "abort" && v != "suspend") {
    return fail(e, "--assert takes abort or suspend, not \"" + v + "\"");
  }
  c.host.assertMode = v == "abort" ? AssertMode::Abort : AssertMode::Suspend;
  return true;
}

bool setRam(CommandLine& c, const std::string& v, std::string* e) {
  char* end = nullptr;
  unsigned long long megabytes = std::strtoull(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || megabytes == 0 || megabytes > 65536) {
    return fail(e, "RAM must be a number of megabytes, not \"" + v + "\"");
  }
  c.host.identity.ramBytes = megabytes << 20;
  return true;
}

bool setPort(std::optional<std::uint16_t>& port, const std::string& v, std::string* e) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(v.c_str(), &end, 10);
  if (v.empty() || v[0] == '-' || *end != '\0' || value > 65535) {
    return fail(e, "a port is a number from 0 to 65535, not \"" + v + "\"");
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool setLegacyInterface(CommandLine& c, const std::string& v, std::string* e) {
  if (v.empty() || v.size() >= IF_NAMESIZE || v.find('/') != std::string::npos || if_nametoindex(v.c_str()) == 0) {
    return fail(e, "no network interface named \"" + v + "\"");
  }
  c.host.board.legacyInterface = v;
  return true;
}

bool setLegacyAddress(CommandLine& c, const std::string& v, std::string* e) {
  in_addr address{};
  if (inet_pton(AF_INET, v.c_str(), &address) != 1 || address.s_addr == INADDR_ANY ||
      IN_MULTICAST(ntohl(address.s_addr))) {
    return fail(e, "the legacy link address is a dotted IPv4 address of this machine, not \"" + v + "\"");
  }
  c.host.board.legacyAddress = v;
  return true;
}

// The link's port is the one every board's legacy datagrams are sent to and received on: 0
// names no such port.
bool setLegacyPort(CommandLine& c, const std::string& v, std::string* e) {
  std::optional<std::uint16_t> port;
  if (!setPort(port, v, e) || *port == 0) {
    return fail(e, "legacy-port is the legacy link's UDP port, a number from 1 to 65535, not \"" + v + "\"");
  }
  c.host.board.legacyPort = port;
  return true;
}

bool setFlag(bool& flag, const std::string& v, std::string* e) {
  if (v.empty() || v == "1" || v == "yes" || v == "true") {
    flag = true;
  } else if (v == "0" || v == "no" || v == "false") {
    flag = false;
  } else {
    return fail(e, "expected yes or no, not \"" + v + "\"");
  }
  return true;
}

// Command-line options; the settings file uses the same names without "--".
const std::map<std::string, Option>& options() {
  static const std::map<std::string, Option> table = {
      {"board",
       {true,
        [](CommandLine& c, const std::string& v, std::string*) {
          c.host.board.dir = v;
          return true;
        }}},
      {"mac", {true, setMac}},
      {"bootline",
       {true,
        [](CommandLine& c, const std::string& v, std::string*) {
          c.host.board.bootLine = v;
          return true;
        }}},
      {"video", {true, setVideo}},
      {"virtual-time",
       {false, [](CommandLine& c, const std::string& v, std::string* e) { return setFlag(c.host.virtualTime, v, e); }}},
      {"shell-socket",
       {true,
        [](CommandLine& c, const std::string& v, std::string*) {
          c.shellSocket = v;
          return true;
        }}},
      {"standby",
       {false,
        [](CommandLine& c, const std::string& v, std::string* e) { return setFlag(c.host.board.standby, v, e); }}},
      {"frame",
       {false, [](CommandLine& c, const std::string& v, std::string* e) { return setFlag(c.host.board.frame, v, e); }}},
      {"assert", {true, setAssert}},
      {"tnp-server",
       {true,
        [](CommandLine& c, const std::string& v, std::string* e) {
          if (v == "on" || v == "off") {
            c.host.board.tnpServer = v == "on";
            return true;
          }
          return fail(e, "expected on or off, not \"" + v + "\"");
        }}},
      {"es-lan-port",
       {true,
        [](CommandLine& c, const std::string& v, std::string* e) { return setPort(c.host.board.esLanPort, v, e); }}},
      {"tnp-port",
       {true,
        [](CommandLine& c, const std::string& v, std::string* e) { return setPort(c.host.board.tnpPort, v, e); }}},
      {"es-client-port",
       {true,
        [](CommandLine& c, const std::string& v, std::string* e) { return setPort(c.host.board.esClientPort, v, e); }}},
      {"legacy-interface", {true, setLegacyInterface}},
      {"legacy-address", {true, setLegacyAddress}},
      {"legacy-port", {true, setLegacyPort}},
      {"exit-on-eof",
       {false, [](CommandLine& c, const std::string& v, std::string* e) { return setFlag(c.exitOnEof, v, e); }}},
      {"no-aux-disk",
       {false,
        [](CommandLine& c, const std::string& v, std::string* e) { return setFlag(c.host.board.noAuxDisk, v, e); }}},
      {"model",
       {true,
        [](CommandLine& c, const std::string& v, std::string*) {
          c.host.identity.model = v;
          return true;
        }}},
      {"ram", {true, setRam}},
  };
  return table;
}

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Applies DIR/settings ("key = value" lines, '#' comments); a missing file is no error.
bool readSettings(CommandLine& c, const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == '#') {
      continue;
    }
    auto equals = line.find('=');
    std::string key = trim(line.substr(0, equals));
    std::string value = equals == std::string::npos ? "" : trim(line.substr(equals + 1));
    auto at = options().find(key);
    if (at == options().end() || key == "board" || key == "shell-socket" || key == "exit-on-eof") {
      return fail(error, file.string() + ":" + std::to_string(number) + ": unknown setting \"" + key + "\"");
    }
    if (!at->second.set(c, value, error)) {
      *error = file.string() + ":" + std::to_string(number) + ": " + *error;
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error,
                                              bool* usageFault) {
  std::string ignored;
  std::string* why = error != nullptr ? error : &ignored;
  bool ignoredFault = false;
  bool& usage = usageFault != nullptr ? *usageFault : ignoredFault;
  usage = true;
  // Find the board first: its settings come before the command line's overrides.
  CommandLine line;
  line.host.assertMode = AssertMode::Suspend;  // a running board keeps going
  std::vector<std::pair<std::string, std::string>> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto at = arg.rfind("--", 0) == 0 ? options().find(arg.substr(2)) : options().end();
    if (at == options().end()) {
      fail(why, (arg.rfind("-", 0) == 0 ? "unknown option \"" : "unexpected argument \"") + arg + "\"");
      return std::nullopt;
    }
    std::string value;
    if (at->second.takesValue) {
      if (i + 1 >= args.size()) {
        fail(why, arg + " needs a value");
        return std::nullopt;
      }
      value = args[++i];
    }
    given.emplace_back(at->first, value);
    if (at->first == "board") {
      line.host.board.dir = value;
    }
  }
  if (line.host.board.dir.empty()) {
    fail(why, "--board DIR is required");
    return std::nullopt;
  }
  for (const auto& [name, value] : given) {
    if (!options().at(name).set(line, value, why)) {
      return std::nullopt;
    }
  }
  // The command is well formed: what fails from here is the board's folder or its settings
  // file, so the board cannot start.
  usage = false;
  if (!readSettings(line, line.host.board.dir / "settings", why)) {
    return std::nullopt;
  }
  for (const auto& [name, value] : given) {
    options().at(name).set(line, value, why);  // the command line's values override the file's
  }
  // The board folder holds the board's disks: it must be a folder the board can write in.
  std::error_code ec;
  const auto& dir = line.host.board.dir;
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
    fail(why, "--board " + dir.string() + ": not a folder");
    return std::nullopt;
  }
  if (!std::filesystem::create_directories(dir, ec) && ec) {
    fail(why, "--board " + dir.string() + ": cannot make the folder: " + ec.message());
    return std::nullopt;
  }
  if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
    fail(why, "--board " + dir.string() + ": the folder cannot be written");
    return std::nullopt;
  }
  return line;
}

const char* CommandLine::usage() {
  return "usage: routercontrol --board DIR [--mac 02:00:00:00:00:01] [--bootline TEXT] [--video NTSC|PAL|720p60]\n"
         "                     [--virtual-time] [--shell-socket PATH] [--standby] [--frame] [--assert abort|suspend]\n"
         "                     [--tnp-server on|off] [--tnp-port N] [--es-lan-port N] [--es-client-port N]\n"
         "                     [--legacy-interface NAME] [--legacy-address A.B.C.D] [--legacy-port N]\n"
         "                     [--exit-on-eof] [--no-aux-disk]\n"
         "One control-processor board. DIR holds its disks (ata0/ with CONFIG.DAT, ata1/ with the logs)\n"
         "and an optional settings file. Two boards whose folders share a parent marked as a router frame\n"
         "(a file router-frame in it; --frame marks DIR's parent, scripts/router-frame makes one) are a\n"
         "pair, active and standby, in that frame; any other board is a frame of its own. The shell\n"
         "reads standard input (and PATH, a Unix socket, when given).\n"
         "The ports of TNP (12345), of ES over the LAN (420) and of the ES LAN router client (53) may be\n"
         "moved (0: the system picks one); the legacy link may be given its own interface, address and\n"
         "port, so that boards on one machine (on loopback, 127.0.0.x each) reach each other without root.\n"
         "Under --virtual-time the clock moves only by the shell's tickAdvance; the two boards of a\n"
         "frame, both on --virtual-time, share one clock: tickAdvance at either moves both.\n"
         "Exit code: 0 stopped by the shell (stopBoard) or, with --exit-on-eof, the end of input, 1 the\n"
         "board could not start, 2 usage, 75 a reboot (scripts/board-supervisor starts the board again),\n"
         "128+N stopped by signal N (SIGINT 130, SIGTERM 143).\n";
}

}  // namespace rtos
