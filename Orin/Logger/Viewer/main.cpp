#include <iostream>
#include <string>

#include "Orin/Logger/Viewer/frmViewer.h"
#include "platform/ui-qt/UiApplication.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: traceviewer [--screenshot FILE.png] [--dump] TRACE-FILE\n"
                                      "Shows the messages and call stacks of a trace file (.nci).\n");
  if (app.arguments().empty())
    return app.usageError("no trace file given");
  // One file a run: two names are two files, never one name with a blank in it.
  if (app.arguments().size() > 1)
    return app.usageError("one trace file at a time, not " + std::to_string(app.arguments().size()) +
                          " (a name with blanks is quoted)");
  auto form = orin::logger::StartViewer(app.arguments().front());
  if (!form)
    return 1;
  return app.run(*form);
}
