// LineLoader: the party-line download of a file of the active folder into a party-line board
// of the active set.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/LineLoader/LineLoadForm.h"
#include "suite/programs/LineLoader/ServerControls.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: LineLoader [--screenshot FILE.png] [--dump]\n"
      "The party-line download: choose a party-line board of the active set and a file of the\n"
      "installation's active folder (CORVANE_ROOT/Active); Download has the party-line download\n"
      "server send the board the request naming the file. Ends when the active set starts to\n"
      "change. Exit code: 0 when the window was closed or the program ended at its start,\n"
      "1 a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  using namespace suite::lineloader;
  app.setApplicationTitle(kApplicationTitle);
  ServerControls controls;
  if (!Module1::Main(controls))
    return 0;
  std::unique_ptr<suite::clientkit::frmAbout> about;
  LineLoadForm form(
      controls,
      [&about] {
        about = std::make_unique<suite::clientkit::frmAbout>(
            suite::clientkit::ProgramIdentity{"LineLoader", "Corvane party-line download", "", "6.1.1"});
        about->Show(true);
        about.reset();
      },
      [&about] {
        if (about)
          about->Unload();
      });
  return app.run(form);
}
