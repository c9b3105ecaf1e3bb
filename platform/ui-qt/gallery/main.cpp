#include "platform/ui-qt/UiApplication.h"
#include "platform/ui-qt/gallery/GalleryForm.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: uigallery [--screenshot FILE.png] [--dump]\n"
                                      "Shows one window with every kind of control of the user interface.\n");
  platform::ui::GalleryForm form;
  return app.run(form);
}
