#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui-qt/gallery/GalleryForm.h"

int main(int argc, char** argv) {
  const char* usage =
      "usage: uigallery [--screenshot FILE.png] [--dump]\n"
      "Shows one window with every kind of control of the user interface.\n";
  platform::ui::qt::UiApplication app(argc, argv, usage);
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  platform::ui::GalleryForm form;
  return app.run(form);
}
