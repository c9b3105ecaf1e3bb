// JournalViewer: shows the event-log databases that the log server writes.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/ReleaseText.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/JournalViewer/Viewer.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: JournalViewer [--screenshot FILE.png | --dump]\n"
                                      "Shows the event-log databases of the log server (File > Open) in display "
                                      "windows.\nThe installation root is $CORVANE_ROOT.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  using namespace suite::journalviewer;
  Viewer::Options options;
  options.links = ControlLinks();
  options.about = [] {
    suite::clientkit::frmAbout about({"JournalViewer", "The event-log viewer of the network suite", "", "1.0"});
    about.Show(true);
  };
  Viewer viewer(std::move(options));
  return app.run(viewer.main());
}
