#pragma once

#include <QtGlobal>

#include <utility>

namespace tamrek::platform {

// The one implementation of an interface T that the program uses at a time: the application
// installs the Qt one, a test one that answers and records. T derives from Installed<T>.
template <class T> class Installed {
  public:
    // The installed one; there must be one.
    static T& current() {
        if (installed_ == nullptr) {
            qFatal("%s", "nothing installed: the application or the test installs it first");
        }
        return *installed_;
    }
    // Makes an implementation current and returns the previous one (nullptr for none).
    // Installation does this for a scope.
    static T* install(T* implementation) { return std::exchange(installed_, implementation); }

  private:
    static inline T* installed_ = nullptr;
};

// Makes an implementation current for a scope, and the one before it current again at the end.
template <class T> class Installation {
  public:
    explicit Installation(T& implementation) : previous_(T::install(&implementation)) {}
    ~Installation() { T::install(previous_); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

  private:
    T* previous_;
};

} // namespace tamrek::platform
