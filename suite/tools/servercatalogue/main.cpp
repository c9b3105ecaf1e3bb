// servercatalogue: the suite's server programs as the server catalogue lists them, one a line
// as "FOLDER/PROGRAM" (the program's folder under suite/servers of the build), for the
// installation script, which registers each one it finds built.
#include <iostream>
#include <string>

#include "cli/program.h"
#include "suite/lib/ids/ServerCatalogue.h"

int main(int argc, char** argv) {
  const cli::Program program("servercatalogue",
                             "usage: servercatalogue\n"
                             "Prints the suite's server programs, one a line as FOLDER/PROGRAM, in the order of\n"
                             "the server catalogue.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  if (argc > 1)
    return program.usageError(std::string("unknown argument \"") + argv[1] + "\" (it takes none)");
  for (const auto& e : suite::ids::kServerCatalogue) std::cout << e.folder << "/" << e.program << "\n";
  return cli::kSuccess;
}
