#pragma once

// How a long operation on the one user-interface thread lets the window live.
// The window provides one; tests provide their own.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Called before every transfer. When bDispatch is true the pump may let waiting
    // events run (it decides how often it really looks at the queue); in every case
    // it shows the busy-in-background cursor if that is not shown yet.
    virtual void Pump(bool bDispatch) = 0;
};
