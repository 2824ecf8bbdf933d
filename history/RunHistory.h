#pragma once
#include <QString>

#include "history/HistorySettings.h"

struct RunEntry;

// Records runs after they have ended: queued runs first, then this one; a run the database
// cannot take now waits in the queue file for the next chance, and one it refuses for its
// content goes to a file beside the queue, never to be tried again. Nothing here reports; the
// caller tells the user.
class RunHistory {
public:
    enum class Outcome { Recorded, Queued, Lost };
    struct Result {
        Outcome outcome;
        // Why the database did not take it (and, when lost, the queue); when recorded, the
        // queued runs the database refused and a queue file that could not be read.
        QString strReason;
    };

    // strSettingsError: why the settings cannot be used (runs then only go to the queue).
    explicit RunHistory(HistorySettings settings, QString strSettingsError = {})
        : m_settings(std::move(settings)), m_strSettingsError(std::move(strSettingsError))
    {
    }
    // Where the environment says.
    static RunHistory FromEnvironment();

    Result Record(const RunEntry& entry);

private:
    HistorySettings m_settings;
    QString m_strSettingsError;
};
