#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "engine/Globals.h"

class CBenchDoc;

// The log that collects the run's messages and comparison-error dumps. Entries are appended,
// never rewritten, with "\r\n" line ends, in UTF-8 so that terminals and editors read them;
// documents keep their code-page-936 bytes.

// Where the document's entries go (UTF-8): never saved, the drive's root + "/QuorvexError.log"
// (empty when the drive has no root); otherwise the document's path, in batch mode with every
// occurrence of its title replaced by the command-line text, with its last three characters
// replaced by "log".
std::string LogFilePath(const CBenchDoc& doc, bool bBatchMode, const std::string& strCommandLine);

// "\r\n\r\nMonday, March 4, 2024   9:05 AM\r\n" for the local time t, in the C locale;
// empty when the time cannot be converted or formatted.
std::string LogTimeLine(std::time_t t);

// One comparison error as the dialog and the log show it: the size in KB with one decimal, the
// word index, the expected and the actual word in eight hexadecimal digits; the size and the
// index are each followed by pszTab, the expected word by one tab.
std::string FormatCompareError(const COMPARE_ERROR& error, std::string_view pszTab);

// The two kinds of entry, in UTF-8; title and message are UTF-8. Their line breaks, whether LF,
// CR or CR LF, are written CR LF; a message entry's last line ends in a lone CR.
std::string LogMessageEntry(std::time_t t, std::string_view strTitle, std::string_view strMessage);
std::string LogErrorDumpEntry(std::time_t t, std::string_view strTitle, char chDrive,
                              const COMPARE_ERROR* pErrors, int nErrors);

struct LogResult {
    enum Status { Written, OpenFailed, WriteFailed } status;
    int nError;   // errno of the failure; 0 when written
};

// Appends one entry under an exclusive lock. Anything but a regular file at the path (a symbolic
// link, a FIFO, a device) is refused; a new file is created with mode 0640.
LogResult AppendLogEntry(const std::string& strPath, std::string_view entry);
