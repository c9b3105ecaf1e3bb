#pragma once
// The options of the routercontrol program:
//   --board DIR [--mac 02:00:00:00:00:01] [--bootline TEXT] [--video NTSC|PAL|720p60]
//   [--virtual-time] [--shell-socket PATH] [--standby] [--assert abort|suspend]
//   [--tnp-server on|off] [--tnp-port N] [--es-lan-port N] [--es-client-port N]
//   [--legacy-interface NAME] [--legacy-address A.B.C.D] [--legacy-port N] [--exit-on-eof]
// The board directory's settings file supplies values the command line leaves out.

#include <optional>
#include <string>
#include <vector>

#include "RouterControl/host/host.h"

namespace rtos {

struct CommandLine {
  HostOptions host;
  std::string shellSocket;  // empty: no socket shell
  bool exitOnEof = false;

  // Empty with `error` set on a bad or missing option, or on a board folder or settings file
  // (DIR/settings) the board cannot start with; `usageFault` tells which of the two it was.
  static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error,
                                          bool* usageFault = nullptr);
  static const char* usage();
};

}  // namespace rtos
