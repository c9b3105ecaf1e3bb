// A program on UiApplication for the presence tests: presenceapp CAPTION [min] [keep] [title=T].
// Its form starts minimised with "min"; with "keep" its QueryUnload cancels; "title=T" makes T
// its application title. It prints
// what happens to the form: "front", "state N", "QueryUnload MODE", "Unload".
#include <iostream>
#include <string>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/forms/Form.h"

int main(int argc, char** argv) {
  using namespace platform::ui;
  qt::UiApplication app(argc, argv,
                        "usage: presenceapp CAPTION [min] [keep] [title=T]\n"
                        "A test helper of the window-presence tests (tests/com), built with the tests and no\n"
                        "program of the system: it shows one form captioned CAPTION (minimised with min; with\n"
                        "keep it refuses to close; title=T sets the application title) and prints what happens\n"
                        "to the form: \"front\", \"state N\", \"QueryUnload MODE\", \"Unload\".\n");
  const auto& args = app.arguments();
  if (args.empty()) {
    std::cerr << "presenceapp: a caption is missing\n";
    return 2;
  }
  bool minimised = false, keep = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    minimised = minimised || args[i] == "min";
    keep = keep || args[i] == "keep";
    if (args[i].starts_with("title="))
      app.setApplicationTitle(args[i].substr(6));
  }
  Form form("frmPresence");
  form.SetCaption(args[0]);
  form.on.Load.connect([&] {
    if (minimised)
      form.SetWindowState(WindowState::Minimized);
  });
  form.on.Resize.connect([&] { std::cout << "state " << static_cast<int>(form.GetWindowState()) << std::endl; });
  form.frontRequested.connect([] { std::cout << "front" << std::endl; });
  form.on.QueryUnload.connect([&](bool& cancel, int mode) {
    std::cout << "QueryUnload " << mode << std::endl;
    cancel = keep;
  });
  form.on.Unload.connect([](bool&) { std::cout << "Unload" << std::endl; });
  return app.run(form);
}
