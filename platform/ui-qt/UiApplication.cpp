#include "platform/ui-qt/UiApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include "cli/outputFile.h"
#include "cli/program.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/activation/Presence.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/forms/Form.h"

namespace platform::ui::qt {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The first SIGINT or SIGTERM asks the program to end in order; the handlers give way to the
// default at once, so that a second one ends a program that could not.
extern "C" void onStopSignal(int signal) {
  stopSignal = signal;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

std::string startingProgram;
// Keeps each of Qt's lines whole when threads other than the window thread write one.
std::mutex messageMutex;

// Qt's messages while the application starts: a platform that cannot start (no display to
// connect to) is one plain line and exit 1; the plugin chatter before it is dropped, and
// anything else is a line named after the program, as its own error lines are.
void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
      std::cerr << startingProgram << ": cannot open the display " << display << "\n";
    else
      std::cerr << startingProgram << ": cannot start the window system: " << message.toStdString() << "\n";
    std::_Exit(1);
  }
  if (context.category && std::string_view(context.category).starts_with("qt.qpa"))
    return;
  std::lock_guard lock(messageMutex);
  std::cerr << startingProgram << ": " << message.toStdString() << "\n";
}

// Qt's messages once the application runs, as QtMessageLine gives them; a fatal one is always told.
void onRunMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const bool offscreen = type != QtFatalMsg && QGuiApplication::platformName() == QLatin1String("offscreen");
  const auto line = QtMessageLine(startingProgram, message.toStdString(), offscreen);
  if (!line)
    return;
  std::lock_guard lock(messageMutex);
  std::cerr << *line << std::endl;
}

// The answer a user gives to a message box with Escape: its Cancel or No button, or its only
// button.
QAbstractButton* escapeAnswer(QMessageBox& box) {
  const auto buttons = box.buttons();
  for (auto role : {QMessageBox::RejectRole, QMessageBox::NoRole})
    for (QAbstractButton* b : buttons)
      if (box.buttonRole(b) == role)
        return b;
  return buttons.size() == 1 ? buttons.front() : nullptr;
}

// Watches the program's windows as they show. Once a stop signal came, a message box is
// answered as with Escape as soon as it shows, so that what the program does after it is what
// a user's Cancel or No would bring. With CORVANE_SHOWN_WINDOWS set, every top-level window
// that shows is named on standard error ("PROGRAM: shown "TITLE"", and a message box's
// text), so that a test knows which window - a start-up message box, say - is up.
class WindowWatch final : public QObject {
 public:
  WindowWatch(std::string program, bool announce) : program_(std::move(program)), announce_(announce) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show)
      return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow())
      return false;
    auto* box = qobject_cast<QMessageBox*>(w);
    if (announce_) {
      std::string line = program_ + ": shown \"" + w->windowTitle().toStdString() + '"';
      if (box)
        line += ": " + box->text().toStdString();
      std::cerr << line << std::endl;
    }
    if (box && stopSignal != 0)
      if (QAbstractButton* answer = escapeAnswer(*box))
        answer->click();
    return false;
  }

 private:
  std::string program_;
  bool announce_;
};

std::string textOf(const QWidget& w) {
  if (auto* x = qobject_cast<const QLabel*>(&w))
    return x->text().toStdString();
  if (auto* x = qobject_cast<const QAbstractButton*>(&w))
    return x->text().toStdString();
  if (auto* x = qobject_cast<const QLineEdit*>(&w))
    return x->text().toStdString();
  if (auto* x = qobject_cast<const QPlainTextEdit*>(&w))
    return x->toPlainText().toStdString();
  if (auto* x = qobject_cast<const QGroupBox*>(&w))
    return x->title().toStdString();
  if (auto* x = qobject_cast<const QComboBox*>(&w))
    return x->currentText().toStdString();
  if (w.isWindow())
    return w.windowTitle().toStdString();
  return {};
}

void dump(const QWidget& w, int depth, std::ostringstream& out) {
  if (!w.objectName().isEmpty() && !w.objectName().startsWith("qt_")) {
    const QRect g = w.geometry();
    out << std::string(depth * 2, ' ') << w.metaObject()->className() << ' ' << w.objectName().toStdString() << ' '
        << g.x() << ',' << g.y() << ' ' << g.width() << 'x' << g.height();
    std::string text = textOf(w);
    if (!text.empty())
      out << " \"" << text << '"';
    out << '\n';
    ++depth;
  }
  for (QObject* child : w.children())
    if (auto* cw = qobject_cast<QWidget*>(child))
      dump(*cw, depth, out);
}

// Work from the RPC thread runs on Qt's event loop. The work waits in a queue of this delivery's
// own, taken and ended on the UI thread: Qt's queued call, which the posting thread may be the
// last to let go, carries only the queue.
class QtDelivery final : public platform::com::Delivery {
 public:
  void post(std::function<void()> work) override {
    {
      std::lock_guard lock(queue_->mutex);
      queue_->work.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(
        qApp, [queue = queue_] { queue->runOne(); }, Qt::QueuedConnection);
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;  // guarded by mutex
    void runOne() {
      std::function<void()> next;
      {
        std::lock_guard lock(mutex);
        if (work.empty())
          return;
        next = std::move(work.front());
        work.pop_front();
      }
      next();
    }
  };
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace

std::string dumpWidgets(const QWidget& root) {
  std::ostringstream out;
  dump(root, 0, out);
  return out.str();
}

UiApplication::UiApplication(int& argc, char** argv, std::string usage, std::vector<std::string> valueOptions) {
  program_ = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "program";
  usage_ = usage;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Asked for help or the version beside other arguments, the program answers that, as every
  // program of the system does, rather than refusing the word as an unknown option.
  if (int code = 0; cli::Program(program_, usage).answerStandardOption(argc, argv, &code))
    std::exit(code);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dump") {
      dump_ = true;
    } else if (args[i] == "--screenshot") {
      if (i + 1 >= args.size()) {
        std::cerr << program_ << ": --screenshot needs a file name\n" << usage;
        std::exit(2);
      }
      screenshot_ = args[++i];
    } else if (std::find(valueOptions.begin(), valueOptions.end(), args[i]) != valueOptions.end()) {
      if (i + 1 >= args.size()) {
        std::cerr << program_ << ": " << args[i] << " needs a value\n" << usage;
        std::exit(2);
      }
      arguments_.push_back(args[i]);
      arguments_.push_back(args[++i]);
    } else if (args[i].starts_with("--")) {
      std::cerr << program_ << ": unknown option " << args[i] << "\n" << usage;
      std::exit(2);
    } else {
      arguments_.push_back(args[i]);
    }
  }
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
    std::cerr << program_ << ": no display to show windows on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
    std::exit(1);
  }
  // A display that is named but cannot be reached ends Qt's start with a fatal message about
  // its platform plugins and an abort; the user is told which display failed instead.
  startingProgram = program_;
  qInstallMessageHandler(onStartMessage);
  app_ = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(onRunMessage);
  services_ = std::make_unique<QtServices>();
  services_->setUnattended(dump_ || !screenshot_.empty());
  scope_ = std::make_unique<ServicesScope>(*services_);
  windowWatch_ = std::make_unique<WindowWatch>(program_, set("CORVANE_SHOWN_WINDOWS"));
  app_->installEventFilter(windowWatch_.get());
  // A stop signal ends the program in every state: before run() (a start-up message box) and
  // inside it (a modal form or box run nested). Seen within a tenth of a second, the message
  // boxes up are answered as with Escape, every running event loop ends, and every loop
  // started later returns at once; run() then ends.
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  stopWatch_ = std::make_unique<QTimer>();
  QObject::connect(stopWatch_.get(), &QTimer::timeout, [] {
    if (stopSignal == 0)
      return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
        if (QAbstractButton* answer = escapeAnswer(*box))
          answer->click();
    QCoreApplication::exit(0);
  });
  stopWatch_->start(100);
}

std::optional<std::string> QtMessageLine(const std::string& program, const std::string& message, bool offscreen) {
  if (offscreen && message.starts_with("This plugin does not support "))
    return std::nullopt;
  return program + ": " + message;
}

int UiApplication::usageError(const std::string& message) const {
  std::cerr << program_ << ": " << message << "\n" << usage_;
  return cli::kUsage;
}

UiApplication::~UiApplication() {
  stopWatch_.reset();
  if (windowWatch_)
    app_->removeEventFilter(windowWatch_.get());
  windowWatch_.reset();
  scope_.reset();
  services_.reset();
  app_.reset();
  qInstallMessageHandler(nullptr);
}

std::unique_ptr<platform::com::PresencePublisher> UiApplication::publish() {
  auto find = [this](const std::string& caption) -> Form* {
    if (!applicationTitle_.empty() && caption == applicationTitle_)
      return startForm_;
    for (Form* f : services_->topLevelForms())
      if (f->Visible() && f->Caption() == caption)
        return f;
    return nullptr;
  };
  platform::com::PresencePublisher::Callbacks callbacks{
      [this] {
        std::vector<platform::com::PublishedWindow> windows;
        if (!applicationTitle_.empty())
          windows.push_back(
              {applicationTitle_, startForm_ && startForm_->Loaded()
                                      ? static_cast<platform::com::PublishedState>(startForm_->GetWindowState())
                                      : platform::com::PublishedState::Normal});
        for (Form* f : services_->topLevelForms())
          if (f->Visible())
            windows.push_back({f->Caption(), static_cast<platform::com::PublishedState>(f->GetWindowState())});
        return windows;
      },
      [find](const std::string& caption) {
        if (Form* f = find(caption))
          f->BringToFront();
      },
      [find](const std::string& caption) {
        // As if its user closed it: QueryUnload may keep it.
        if (Form* f = find(caption))
          f->closedByUser();
      }};
  try {
    return std::make_unique<platform::com::PresencePublisher>(program_, std::move(callbacks));
  } catch (const std::exception& e) {
    std::cerr << program_ << ": other programs will not find its windows: " << e.what() << '\n';
    return nullptr;
  }
}

int UiApplication::run(Form& form) {
  startForm_ = &form;
  if (dump_ || !screenshot_.empty()) {
    form.Load();
    FormWindow& window = services_->windowOf(form);
    window.show();
    QApplication::processEvents();
    if (dump_)
      std::cout << dumpWidgets(window);
    if (!screenshot_.empty()) {
      // Encoded in memory, then written as every output file is: a file replaced whole,
      // a folder or a file that cannot be written refused with the system's reason.
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      if (!window.grab().save(&buffer, "PNG")) {
        std::cerr << program_ << ": cannot draw the window for " << screenshot_ << '\n';
        return 1;
      }
      std::string error;
      if (!cli::replaceFile(screenshot_, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                            &error)) {
        std::cerr << program_ << ": " << error << '\n';
        return 1;
      }
    }
    return 0;
  }
  // The stop watch's tenth-of-a-second ticks wake the loop below to see a stop signal.
  if (stopSignal == 0)
    form.Show();
  QtDelivery delivery;
  const bool ownDelivery = platform::com::installedDelivery() == nullptr;
  if (ownDelivery)
    platform::com::setDelivery(&delivery);
  auto presence = publish();
  while (form.Loaded() && stopSignal == 0) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (presence)
      presence->refresh();
  }
  if (form.Loaded())
    form.unload(unloadMode::AppTaskManager);
  presence.reset();
  if (ownDelivery)
    platform::com::setDelivery(nullptr);
  return 0;
}

}  // namespace platform::ui::qt
