#pragma once
#include <cstdint>

#include "platform/EventPump.h"

// Keeps the window alive during a run on the one thread: paints, and the stop dialog's Cancel.
// Looking at the queue costs a system call or more, far more than a small cached transfer,
// so the queue is looked at only when about a millisecond has passed since the last look.
class QtEventPump : public EventPump {
public:
    void Pump(bool bDispatch) override;

    // The busy-in-background cursor over the whole application; shown once however often asked.
    void ShowBusyCursor();
    // Takes the busy cursor away again, if it is shown.
    void RestoreCursor();

private:
    int64_t m_nLastLookNs = 0;
    bool m_bBusyCursor = false;
};
