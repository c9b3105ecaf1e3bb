#pragma once
// Another X program on the clipboard, for the tests that run on an X server of their own
// (xvfb-run, the xcb platform): Debian's xclip reading it or holding a text of its own.

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <string>

namespace platform::ui::qt::testing {

// A start that never comes is ended after five minutes, however loaded the machine.
inline constexpr int kXclipGuardMs = 5 * 60 * 1000;

// Runs xclip while this process goes on answering the X server's selection
// requests; its standard output once it has ended.
inline std::string xclipOut() {
  QProcess xclip;
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  xclip.start("xclip", {"-o", "-selection", "clipboard"});
  if (!xclip.waitForStarted(kXclipGuardMs))
    return "xclip did not start";
  if (xclip.state() != QProcess::NotRunning)
    loop.exec();
  QByteArray bytes = xclip.readAllStandardOutput();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// xclip in the foreground (-quiet) owning the clipboard with the text until it is ended;
// on return this process knows it no longer owns the clipboard. An empty answer, or what
// went wrong.
inline std::string xclipIn(QProcess& xclip, const std::string& text) {
  xclip.start("xclip", {"-i", "-quiet", "-selection", "clipboard"});
  if (!xclip.waitForStarted(kXclipGuardMs))
    return "xclip did not start";
  xclip.write(text.data(), static_cast<qint64>(text.size()));
  xclip.closeWriteChannel();
  // xclip says on its standard error when it has taken the clipboard.
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::readyReadStandardError, &loop, &QEventLoop::quit);
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  if (xclip.readAllStandardError().isEmpty())
    loop.exec();
  if (xclip.state() != QProcess::Running)
    return "xclip ended: " + xclip.readAllStandardError().toStdString();
  // This process learns from the X server that it no longer owns the clipboard.
  while (QGuiApplication::clipboard()->ownsClipboard())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return "";
}

}  // namespace platform::ui::qt::testing
