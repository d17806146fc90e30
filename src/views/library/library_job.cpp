/*
 * Runs a task on a worker thread while a local event loop keeps the window responsive; a 50 ms
 * timer carries the task's counters and text into the dialog and ends the loop once the finished
 * flag is set.
 */
#include "views/library/library_job.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

namespace vantor {

bool RunLibraryJob(QWidget* parent, const QString& title, const std::function<void(JobProgress&)>& task) {
  JobProgress progress;
  std::atomic<bool> finished{false};
  QProgressDialog dialog(title, "Cancel", 0, 0, parent);
  dialog.setWindowTitle(title);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  // Otherwise the dialog would close itself as soon as done reaches total, although the task may
  // still be running.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumWidth(480);
  QEventLoop loop;
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
    progress.stop = true;
    dialog.setLabelText("Stopping...");
  });
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    dialog.setMaximum(static_cast<int>(progress.total.load()));
    dialog.setValue(static_cast<int>(std::min(progress.done.load(), progress.total.load())));
    if (!progress.stop) dialog.setLabelText(QString::fromStdString(progress.text()));
    if (finished) loop.quit();
  });
  std::thread worker([&] {
    task(progress);
    finished = true;
  });
  poll.start();
  dialog.show();
  loop.exec();
  // The worker uses progress and finished by reference, so it must have ended before they go out
  // of scope.
  worker.join();
  return !progress.stop;
}

}  // namespace vantor
