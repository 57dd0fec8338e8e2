#pragma once

#include "platform/installation.h"

namespace tamrek::platform {

// The program's waits: the animation's sleeps and the wait cursor over the long loops. The
// application installs the Qt one; tests install one that records instead of waiting.
class Waiting : public Installed<Waiting> {
  public:
    virtual ~Waiting() = default;

    // Nested calls are counted; WaitCursor does this for a scope.
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;

    virtual void sleep(int milliseconds) = 0;
};

using WaitingInstallation = Installation<Waiting>;

// The wait cursor for a scope, on the waiting that was current when it began.
class WaitCursor {
  public:
    WaitCursor() : waiting_(Waiting::current()) { waiting_.beginWaitCursor(); }
    ~WaitCursor() { waiting_.endWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Waiting& waiting_;
};

} // namespace tamrek::platform
