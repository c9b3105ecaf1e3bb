#include "platform/ui-qt/QtLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform::ui::qt {

QtLoop::QtLoop() {
  clock_.start();
}

QtLoop::~QtLoop() = default;

void QtLoop::post(std::function<void()> work) {
  // Queued to the application object, so it runs on the application's thread.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

int QtLoop::startTimer(int intervalMs, std::function<void()> tick) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs < 1 ? 1 : intervalMs);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, std::move(tick));
  timer->start();
  timers_[++lastTimer_] = std::move(timer);
  return lastTimer_;
}

void QtLoop::stopTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end())
    return;
  // The timer may be stopping itself from its own tick: delete it later.
  it->second->stop();
  it->second.release()->deleteLater();
  timers_.erase(it);
}

void QtLoop::processEvents() {
  QCoreApplication::processEvents();
}

}  // namespace platform::ui::qt
