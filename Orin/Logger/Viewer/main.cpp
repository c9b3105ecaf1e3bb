#include <iostream>

#include "Orin/Logger/Viewer/frmViewer.h"
#include "platform/ui-qt/UiApplication.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: traceviewer [--screenshot FILE.png] [--dump] TRACE-FILE\n"
                                      "Shows the messages and call stacks of a trace file (.nci).\n");
  if (app.arguments().empty()) {
    std::cerr << "traceviewer: no trace file given (see --help)\n";
    return 2;
  }
  // One file a run: two names are two files, never one name with a blank in it.
  if (app.arguments().size() > 1) {
    std::cerr << "traceviewer: one trace file at a time, not " << app.arguments().size()
              << " (a name with blanks is quoted)\n";
    return 2;
  }
  auto form = orin::logger::StartViewer(app.arguments().front());
  if (!form)
    return 1;
  return app.run(*form);
}
