// The clipboard of QtServices against another X program (xclip) on a real X
// server: run under xvfb-run with the xcb platform (label ui-x11).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <string>

#include "platform/ui-qt/QtServices.h"

namespace platform::ui::qt {
namespace {

// Runs xclip while this process goes on answering the X server's selection
// requests; its standard output once it has ended.
std::string xclipOut() {
  QProcess xclip;
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  xclip.start("xclip", {"-o", "-selection", "clipboard"});
  if (!xclip.waitForStarted())
    return "xclip did not start";
  if (xclip.state() != QProcess::NotRunning)
    loop.exec();
  QByteArray bytes = xclip.readAllStandardOutput();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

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
  // In the foreground (-quiet), xclip owns the clipboard until it is ended.
  QProcess xclip;
  xclip.start("xclip", {"-i", "-quiet", "-selection", "clipboard"});
  ASSERT_TRUE(xclip.waitForStarted());
  xclip.write(text.data(), static_cast<qint64>(text.size()));
  xclip.closeWriteChannel();
  // xclip says on its standard error when it has taken the clipboard.
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::readyReadStandardError, &loop, &QEventLoop::quit);
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  if (xclip.readAllStandardError().isEmpty())
    loop.exec();
  ASSERT_EQ(xclip.state(), QProcess::Running) << xclip.readAllStandardError().toStdString();
  // This process learns from the X server that it no longer owns the clipboard.
  while (QGuiApplication::clipboard()->ownsClipboard())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(ui.clipboardGetText(), text);
  xclip.kill();
  xclip.waitForFinished();
}

}  // namespace
}  // namespace platform::ui::qt
