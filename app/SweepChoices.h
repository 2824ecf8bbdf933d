#pragma once
#include <QString>
#include <optional>

struct BenchRecord;

// A sweep given on the command line, as positions in the form's lists: what a user picks in the
// window for a new document.
struct SweepChoices {
    char chDrive = 'c';
    int nFromIndex = 0;        // the transfer-size lists, 0.5 KB .. 8192 KB
    int nToIndex = 0;
    int nLengthIndex = 0;      // the total-length list, 64 KB .. 2 GB
    bool bDirectIO = false;
    bool bForceWrite = false;
    int nDepthIndex = -1;      // the queue-depth list (2 .. 10), with overlapped I/O; -1: not chosen
    int nPattern = -1;         // the pattern list, with I/O comparison; -1: not chosen

    // The choices made in the form of a new document: its record as the form's handlers write it.
    void ApplyTo(BenchRecord& record) const;
};

// The position in the transfer-size lists of a size as the form counts it, in KB unless a unit
// says otherwise ("4", "0.5K", "4.0 KB", "8M"); none for a size the lists do not hold.
std::optional<int> TransferSizeChoice(const QString& strSize);
// The same for the total-length list, whose sizes carry their unit ("64K", "1 mb", "2G").
std::optional<int> TotalLengthChoice(const QString& strSize);
// What the lists offer, for messages: "0.5K 1K ... 8192K" and "64K 128K ... 2G".
QString TransferSizeChoices();
QString TotalLengthChoices();
