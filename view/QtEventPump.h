#pragma once
#include <cstdint>
#include <functional>

#include "platform/EventPump.h"

// Keeps the window alive during a run on the one thread: paints, and the stop dialog's Cancel.
// Looking at the queue costs a system call or more, far more than a small cached transfer,
// so the queue is looked at only when about a millisecond has passed since the last look.
// Even reading the clock on every 0.5 KB request costs about one percent of the rate, so the
// clock is read only every few calls: about four times per millisecond at the rate the calls
// came in before the last look, and on every call when each call takes that long by itself.
class QtEventPump : public EventPump {
public:
    void Pump(bool bDispatch) override;

    // The busy-in-background cursor over the whole application; shown once however often asked.
    // Showing it begins a busy stretch, whose first call reads the clock.
    void ShowBusyCursor();
    // Takes the busy cursor away again, if it is shown.
    void RestoreCursor();
    // Called at a look at the queue when a quarter of a second has passed since the last call or
    // since the busy stretch began: the run's progress rides on looks that happen anyway.
    // Empty: none.
    void SetLookHook(std::function<void()> hook) { m_LookHook = std::move(hook); }

private:
    int64_t m_nLastLookNs = 0;
    int64_t m_nCallsSinceLook = 0;
    int m_nClockStride = 1;      // calls from one clock reading to the next
    int m_nCallsToClock = 1;     // calls left until the next clock reading
    bool m_bBusyCursor = false;
    std::function<void()> m_LookHook;
    int64_t m_nLastHookNs = 0;
};
