/*
 * Offers a run to the database and falls back to the queue file, so Lost means that both refused
 * it.
 */
#include "history/RunHistory.h"

#include "history/ResultsDatabase.h"
#include "history/RunQueue.h"

RunHistory RunHistory::FromEnvironment()
{
    QString strError;
    HistorySettings settings = HistorySettings::FromEnvironment(strError);
    return RunHistory(std::move(settings), std::move(strError));
}

RunHistory::Result RunHistory::Record(const RunEntry& entry)
{
    RunQueue queue(m_settings.strQueuePath);
    QString strReason = m_strSettingsError;
    // A settings error skips the database altogether, leaving older queued runs untouched, and
    // becomes the reason returned.
    if (strReason.isEmpty()) {
        ResultsDatabase database(m_settings, "quorvex-record");
        if (database.Open()) {
            queue.Flush(database);
            if (database.Insert(entry))
                return {Outcome::Recorded, {}};
        }
        // Reached after a failed open and after a failed insert alike.
        strReason = database.LastError();
    }
    QString strQueueError;
    if (queue.Append(entry, strQueueError))
        return {Outcome::Queued, strReason};
    return {Outcome::Lost, strReason + "\n" + strQueueError};
}
