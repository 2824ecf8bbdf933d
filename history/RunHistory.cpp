#include "history/RunHistory.h"

#include "history/ResultsDatabase.h"
#include "history/RunEntry.h"
#include "history/RunQueue.h"

namespace {

using Verdict = ResultsDatabase::Verdict;

// A run the database refuses for its content would be refused again each time: it goes to a
// file of its own beside the queue, for the user to look at, and is never tried again.
QString KeepRefused(const RunQueue& queue, const RunEntry& entry, const QString& strReason, bool& bKept)
{
    RunQueue refused(queue.Path() + ".refused");
    QString strError;
    bKept = refused.Append(entry, strError);
    return "the results database refuses the run of " + entry.recordedAt.toString(Qt::ISODate) + " for its content: " +
           strReason + (bKept ? "; it is kept in " + refused.Path() : "; " + strError);
}

RunHistory::Result Queue(RunQueue& queue, const RunEntry& entry, QStringList aReasons)
{
    QString strError;
    if (queue.Append(entry, strError))
        return {RunHistory::Outcome::Queued, aReasons.join('\n')};
    aReasons << strError;
    return {RunHistory::Outcome::Lost, aReasons.join('\n')};
}

}

RunHistory RunHistory::FromEnvironment()
{
    QString strError;
    HistorySettings settings = HistorySettings::FromEnvironment(strError);
    return RunHistory(std::move(settings), std::move(strError));
}

RunHistory::Result RunHistory::Record(const RunEntry& entry)
{
    RunQueue queue(m_settings.strQueuePath);
    if (!m_strSettingsError.isEmpty())
        return Queue(queue, entry, {m_strSettingsError});
    ResultsDatabase database(m_settings, "quorvex-record");
    if (!database.Open())
        return Queue(queue, entry, {database.LastError()});
    ResultsDatabase::Stored stored;
    QStringList aNotes;
    bool bTried = false;
    // The queued runs and this one in one go, so that a locked database costs one wait.
    const RunQueue::Writer write = [&](const QList<RunEntry>& aQueued) {
        const QList<ResultsDatabase::Stored> aStored = database.Insert(aQueued + QList<RunEntry>{entry});
        bTried = true;
        stored = aStored.last();
        QList<bool> aDone;
        for (qsizetype i = 0; i < aQueued.size(); ++i) {
            bool bDone = aStored[i].verdict == Verdict::Written;
            if (aStored[i].verdict == Verdict::Refused)
                aNotes << KeepRefused(queue, aQueued[i], aStored[i].strReason, bDone);
            aDone << bDone;
        }
        return aDone;
    };
    QString strQueueError;
    if (!queue.Flush(write, strQueueError)) {
        aNotes << strQueueError;
        if (!bTried)
            write({});
    }
    switch (stored.verdict) {
    case Verdict::Written:
        return {Outcome::Recorded, aNotes.join('\n')};
    case Verdict::Refused: {
        bool bKept = false;
        aNotes.prepend(KeepRefused(queue, entry, stored.strReason, bKept));
        return {Outcome::Lost, aNotes.join('\n')};
    }
    case Verdict::Kept:
        break;
    }
    aNotes.prepend(database.LastError());
    return Queue(queue, entry, aNotes);
}
