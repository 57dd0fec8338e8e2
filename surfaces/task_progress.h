#pragma once

#include <atomic>

namespace tamrek::surfaces {

// What a task on a worker thread and the window that waits for it share: how far the task is,
// and whether the user asked it to stop. Either side may call any function at any time.
class TaskProgress {
  public:
    void report(int permille) { permille_.store(permille, std::memory_order_relaxed); }
    // A stretch of work that cannot say how far it is (an encoder, say).
    void reportUnmeasured() { report(Unmeasured); }
    int permille() const { return permille_.load(std::memory_order_relaxed); }

    static constexpr int Unmeasured = -1;

    void requestCancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }
    // The same request as a flag, for drawing code that polls one.
    const std::atomic<bool>* cancelFlag() const { return &cancelled_; }

  private:
    std::atomic<int> permille_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace tamrek::surfaces
