#pragma once
#include <QObject>
#include <functional>

#include "history/DatabaseWorker.h"
#include "history/RunHistory.h"

struct RunEntry;

// Records runs on a thread of its own, one after another, so that a database that is slow or
// does not answer never holds the window. What became of each run comes back to the thread
// that made the recorder, by a queued call.
class RunRecorder {
public:
    using Told = std::function<void(const RunHistory::Result&)>;

    explicit RunRecorder(Told told) : m_told(std::move(told)) {}
    // Waits for the runs under way (each call on the database is bounded); what became of
    // them is no longer told.
    ~RunRecorder() = default;

    void Record(RunHistory history, RunEntry entry);
    // Waits for the runs under way and tells what became of them now.
    void Finish();

private:
    Told m_told;
    QObject m_receiver;         // where the outcomes arrive
    DatabaseWorker m_worker;    // last: it goes first, before anything its work refers to
};
