// The clipboard of QtServices against another X program (xclip) on a real X
// server: run under xvfb-run with the xcb platform (label ui-x11).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <string>

#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/XclipPeer.h"

namespace platform::ui::qt {
namespace {

using testing::xclipIn;
using testing::xclipOut;

TEST(X11Clipboard, PlatformIsXcb) {
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
}

TEST(X11Clipboard, AnEmptyClipboardReadsEmpty) {
  QtServices ui;
  ui.clipboardClear();
  EXPECT_EQ(ui.clipboardGetText(), "");
  EXPECT_EQ(xclipOut(), "");
}

TEST(X11Clipboard, TheModelsTextReadsBackThroughXclipByteForByte) {
  QtServices ui;
  const std::string text = "Router\tSource\tDestination\r\nVTR 1\t12\t7\rline\nend";
  ui.clipboardSetText(text);
  EXPECT_EQ(xclipOut(), text);
}

TEST(X11Clipboard, XclipsTextReadsThroughTheModel) {
  QtServices ui;
  const std::string text = "Level\tName\r\n1\tVideo\r\n2\tAudio \"left\"\r\n";
  QProcess xclip;
  ASSERT_EQ(xclipIn(xclip, text), "");
  EXPECT_EQ(ui.clipboardGetText(), text);
  xclip.kill();
  xclip.waitForFinished();
}

}  // namespace
}  // namespace platform::ui::qt
