#include "Orin/Logger/Viewer/frmViewer.h"
#include "platform/ui-qt/UiApplication.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: traceviewer [--screenshot FILE.png] [--dump] TRACE-FILE\n"
                                      "Shows the messages and call stacks of a trace file (.nci).\n");
  // The whole argument text is the path, as the program was given it.
  std::string commandLine;
  for (const auto& arg : app.arguments()) commandLine += (commandLine.empty() ? "" : " ") + arg;
  auto form = orin::logger::StartViewer(commandLine);
  if (!form)
    return 1;
  return app.run(*form);
}
