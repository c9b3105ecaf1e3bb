#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace platform::ui::qt::testing
