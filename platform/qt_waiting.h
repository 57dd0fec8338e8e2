#pragma once

#include "platform/waiting.h"

namespace tamrek::platform {

// The running program's waits: Qt's override cursor and a real sleep of the thread.
class QtWaiting final : public Waiting {
  public:
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void sleep(int milliseconds) override;
};

} // namespace tamrek::platform
