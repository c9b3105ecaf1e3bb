#include "platform/ui-qt/UiApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/outputFile.h"
#include "cli/program.h"
#include "platform/com/Delivery.h"
#include "platform/com/Presence.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/forms/Form.h"

namespace platform::ui::qt {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
  stopSignal = signal;
}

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

// Work from the RPC thread runs on Qt's event loop.
class QtDelivery final : public platform::com::Delivery {
 public:
  void post(std::function<void()> work) override {
    QMetaObject::invokeMethod(qApp, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
  }
};

}  // namespace

std::string dumpWidgets(const QWidget& root) {
  std::ostringstream out;
  dump(root, 0, out);
  return out.str();
}

UiApplication::UiApplication(int& argc, char** argv, std::string usage, std::vector<std::string> valueOptions) {
  program_ = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "program";
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    std::exit(0);
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << program_ << " " << cli::buildIdentity() << "\n";
    std::exit(0);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dump") {
      dump_ = true;
    } else if (args[i] == "--screenshot") {
      if (i + 1 >= args.size()) {
        std::cerr << program_ << ": --screenshot needs a file name\n";
        std::exit(2);
      }
      screenshot_ = args[++i];
    } else if (std::find(valueOptions.begin(), valueOptions.end(), args[i]) != valueOptions.end()) {
      if (i + 1 >= args.size()) {
        std::cerr << program_ << ": " << args[i] << " needs a value\n";
        std::exit(2);
      }
      arguments_.push_back(args[i]);
      arguments_.push_back(args[++i]);
    } else if (args[i].starts_with("--")) {
      std::cerr << program_ << ": unknown option " << args[i] << " (see --help)\n";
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
  app_ = std::make_unique<QApplication>(argc, argv);
  services_ = std::make_unique<QtServices>();
  services_->setUnattended(dump_ || !screenshot_.empty());
  scope_ = std::make_unique<ServicesScope>(*services_);
}

UiApplication::~UiApplication() {
  scope_.reset();
  services_.reset();
  app_.reset();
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
          windows.push_back({applicationTitle_, startForm_ && startForm_->Loaded()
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
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  QTimer wake;  // so the loop sees a stop signal within a tenth of a second
  QObject::connect(&wake, &QTimer::timeout, [] {});
  wake.start(100);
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
