#pragma once

#include <atomic>

namespace tamrek::platform {

// What a task on a worker thread and the window that waits for it share: how far the task is,
// and whether the user asked it to stop. Either side may call any function at any time.
class TaskProgress {
  public:
    void report(int permille) { permille_.store(permille, std::memory_order_relaxed); }
    int permille() const { return permille_.load(std::memory_order_relaxed); }

    void requestCancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> permille_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace tamrek::platform
