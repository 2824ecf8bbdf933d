// history_record_runs N: records N runs where the environment says, as the program does after
// a run; exits 0 when the database took every one of them.
#include <QCoreApplication>
#include <cstdio>

#include "history/RunHistory.h"
#include "tests/history/HistoryFixture.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int nRuns = argc > 1 ? std::atoi(argv[1]) : 0;
    RunHistory history = RunHistory::FromEnvironment();
    int nRecorded = 0;
    for (int i = 0; i < nRuns; ++i) {
        const RunHistory::Result result = history.Record(MakeEntry(i, "helper-" + QString::number(getpid())));
        if (result.outcome == RunHistory::Outcome::Recorded)
            ++nRecorded;
        else
            std::fprintf(stderr, "run %d: %s\n", i, qPrintable(result.strReason));
    }
    std::printf("%d\n", nRecorded);
    return nRecorded == nRuns ? 0 : 1;
}
