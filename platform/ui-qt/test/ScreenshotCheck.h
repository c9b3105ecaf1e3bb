#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/Keys.h"
#include "platform/ui/forms/Form.h"

namespace platform::ui::qt::testing {

// Grabs a form's window into build/screenshots/<name>.png and checks what does
// not depend on fonts: its size (the form's client twips / 15, with the menu
// bar) and that it is not blank. Returns the picture for further checks.
inline QImage screenshot(QWidget& window, const Form& form, const std::string& name) {
  QImage image = window.grab().toImage();
  const char* binary = std::getenv("CORVANE_BINARY_DIR");
  std::filesystem::path dir = std::filesystem::path(binary ? binary : ".") / "screenshots";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(image.save(QString::fromStdString((dir / (name + ".png")).string()), "PNG"));
  const int menu = form.shownMenus().empty() ? 0 : Form::kMenuBar / kTwipsPerPixel;
  EXPECT_EQ(image.width(), form.ScaleWidth() / kTwipsPerPixel);
  EXPECT_EQ(image.height(), form.ScaleHeight() / kTwipsPerPixel + menu);
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 8) << name << " looks blank";
  return image;
}

// The window's widget tree against the golden file at `path`; CORVANE_UPDATE_GOLDEN=1
// rewrites the file from the window instead.
inline void expectDump(const QWidget& window, const std::string& path) {
  const std::string dump = dumpWidgets(window);
  QFile golden(QString::fromStdString(path));
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(dump.c_str());
    golden.close();
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path;
  EXPECT_EQ(dump, golden.readAll().toStdString()) << path;
}

// The form's controls shown on `window` that its container cuts (a part outside the
// container's area) or that overlap a sibling without one holding the other, each as
// "name x,y wxh in container": a window whose edges cut no control and whose controls lie
// side by side gives none. Only the form's own controls (named widgets) are looked at.
inline std::vector<std::string> cutOrOverlapping(const QWidget& window) {
  std::vector<std::string> found;
  const auto shown = [&](const QWidget* w) {
    // Qt names some parts of its own widgets: a tab bar's scroll arrows, which touch by design.
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith("qt_") && name != "ScrollLeftButton" && name != "ScrollRightButton" &&
           w->isVisibleTo(&window);
  };
  const auto text = [](const QWidget* w) {
    const QRect g = w->geometry();
    return w->objectName().toStdString() + " " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height());
  };
  std::vector<const QWidget*> pending{&window};
  while (!pending.empty()) {
    const QWidget* parent = pending.back();
    pending.pop_back();
    std::vector<const QWidget*> children;
    for (const QObject* o : parent->children())
      if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow() && w->isVisibleTo(&window)) {
        pending.push_back(w);
        if (shown(w))
          children.push_back(w);
      }
    const std::string in = " in " + (parent->objectName().isEmpty() ? std::string("(unnamed)") : parent->objectName().toStdString());
    for (std::size_t i = 0; i < children.size(); ++i) {
      const QRect g = children[i]->geometry();
      // A one-line caption wider than its control is cut at the control's edges.
      QString caption;
      int room = g.width();
      if (const auto* b = qobject_cast<const QAbstractButton*>(children[i])) {
        caption = b->text();
        room -= b->inherits("QPushButton") ? 8 : 20;  // a button's frame, a box's check mark
      } else if (const auto* l = qobject_cast<const QLabel*>(children[i]); l && !l->wordWrap()) {
        caption = l->text();
      }
      caption.remove('&');
      if (!caption.isEmpty() && !caption.contains('\n') &&
          QFontMetrics(children[i]->font()).horizontalAdvance(caption) > room)
        found.push_back("caption cut: " + text(children[i]) + " \"" + caption.toStdString() + "\"" + in);
      if (!parent->rect().contains(g))
        found.push_back("cut: " + text(children[i]) + in + " " + std::to_string(parent->width()) + "x" +
                        std::to_string(parent->height()));
      // A frame with a caption draws its caption and its top border above its contents area:
      // a control placed higher sits on them.
      else if (const auto* frame = qobject_cast<const QGroupBox*>(parent);
               frame && !frame->title().isEmpty() && g.top() < frame->contentsRect().top())
        found.push_back("on the frame's caption: " + text(children[i]) + in + " (contents from y " +
                        std::to_string(frame->contentsRect().top()) + ")");
      for (std::size_t j = i + 1; j < children.size(); ++j) {
        const QRect h = children[j]->geometry();
        if (g.intersects(h) && !g.contains(h) && !h.contains(g))
          found.push_back("overlap: " + text(children[i]) + " and " + text(children[j]) + in);
      }
    }
  }
  return found;
}

}  // namespace platform::ui::qt::testing
