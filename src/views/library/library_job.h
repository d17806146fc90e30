#pragma once
// A long library task (reading replays into the game cache, copying replays) run on a thread of
// its own while a modal progress window shows how far it got. "Cancel" asks the task to stop;
// the window stays until the task has returned, so nothing is left half done. The task must not
// touch Qt; it reports through the counters and texts of JobProgress.

#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace vantor {

class JobProgress {
 public:
  std::atomic<size_t> done{0};
  std::atomic<size_t> total{0};
  std::atomic<bool> stop{false};  // set by "Cancel"; only ever goes from clear to set

  void setText(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Runs the task and returns when it has returned; false when it was cancelled.
bool RunLibraryJob(QWidget* parent, const QString& title, const std::function<void(JobProgress&)>& task);

}  // namespace vantor
