#pragma once
// The configuration server's class table: the console component, the composite-file,
// set-file, registry and active-set components, the table components in their order, and
// the change notification; the order of registration. The program's command line.

#include <string>
#include <vector>

#include "platform/com/server/Server.h"
#include "suite/lib/common/CFactory.h"

namespace suite::setup {

inline constexpr const char* kApplicationName = "Corvane Configuration Server";

const std::vector<common::FactoryData>& SetupClasses();

// The description ServerMain serves: the classes (with `more` after them), the command
// line, and the two configuration messages listened for while serving.
platform::com::ServerDescription SetupServerDescription(std::vector<common::FactoryData> more = {});

// The command line: the standard one's switches ('-' or '/', any letter case), where
// "RegServer" is ignored with "Embedding" or "Automation" and taken before "UnregServer",
// and "Automation" serves as "Embedding" does.
platform::com::ServerCommand SetupCommandLine(const std::vector<std::string>& args);

}  // namespace suite::setup
