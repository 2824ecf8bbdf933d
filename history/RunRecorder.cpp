/*
 * Hands each run to a worker thread and brings its outcome back through a queued call on the
 * receiver.
 */
#include "history/RunRecorder.h"

#include <QCoreApplication>

#include "history/RunEntry.h"

void RunRecorder::Record(RunHistory history, RunEntry entry)
{
    m_worker.Post([this, history = std::move(history), entry = std::move(entry)]() mutable {
        const RunHistory::Result result = history.Record(entry);
        QMetaObject::invokeMethod(&m_receiver, [this, result] { m_told(result); }, Qt::QueuedConnection);
    });
}

void RunRecorder::Finish()
{
    m_worker.Wait();
    // The outcomes are queued by now; this delivers them without the event loop.
    QCoreApplication::sendPostedEvents(&m_receiver, QEvent::MetaCall);
}
