#pragma once
// Work on many items at once, results in their order: RunInOrder runs work(index, worker) for
// every index on a few threads and hands each result to done(index, result) on the calling
// thread in index order, each as soon as it and every one before it are finished. The worker
// number (0 .. workers-1) lets a caller keep one reader per thread. With one worker everything
// runs on the calling thread.

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vantor {

// The number of threads to use when the user did not say: one per core the process may run on.
// A process held to a few cores (taskset, a container's CPU set) would only lose time to threads
// beyond them, each with its own buffers to fill.
inline int DefaultWorkerCount() {
#if defined(__linux__)
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

template <class Result, class Work, class Done>
void RunInOrder(size_t count, int workers, Work work, Done done) {
  workers =
      static_cast<int>(std::clamp<size_t>(static_cast<size_t>(std::max(workers, 1)), 1, std::max<size_t>(count, 1)));
  if (workers == 1) {
    for (size_t i = 0; i < count; ++i) {
      Result r = work(i, 0);
      done(i, r);
    }
    return;
  }
  std::vector<std::optional<Result>> results(count);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<size_t> next{0};
  auto run = [&](int worker) {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      Result r = work(i, worker);
      std::lock_guard lock(mutex);
      results[i].emplace(std::move(r));
      ready.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) threads.emplace_back(run, w);
  for (size_t i = 0; i < count; ++i) {
    std::optional<Result> r;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return results[i].has_value(); });
      r.swap(results[i]);
    }
    done(i, *r);
  }
  for (auto& t : threads) t.join();
}

}  // namespace vantor
