// tks-console-client TITLE: a client program of the suite as the console sees it, one window
// titled TITLE published through the presence service. Each request to raise the window
// appends "raised" to $CORVANE_ROOT/<TITLE>.log.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/forms/Form.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: tks-console-client TITLE\n"
                                      "Shows one window titled TITLE until it is closed.\n");
  if (app.arguments().size() != 1) {
    std::cerr << "tks-console-client: give the window's title\n";
    return 2;
  }
  const std::string title = app.arguments().front();
  platform::ui::Form form("frmClient");
  form.SetCaption(title);
  form.SetClientSize(3000, 900);
  form.frontRequested.connect([title] {
    const char* root = std::getenv("CORVANE_ROOT");
    std::ofstream(std::string(root ? root : ".") + "/" + title + ".log", std::ios::app) << "raised\n";
  });
  return app.run(form);
}
