#include "errors/LogFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/BenchDoc.h"
#include "platform/Drives.h"
#include "platform/Translate.h"

namespace {

// Start of the last n UTF-8 characters of s; npos when s holds fewer.
size_t LastCharacters(const std::string& s, size_t n)
{
    size_t pos = s.size();
    while (n > 0 && pos > 0) {
        --pos;
        if ((static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            --n;
    }
    return n == 0 ? pos : std::string::npos;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

// printf's "%.8X": eight upper-case hexadecimal digits.
std::string Hex8(uint32_t dw)
{
    char sz[9];
    std::snprintf(sz, sizeof sz, "%.8X", dw);
    return sz;
}

// Every line break as CR LF, whether the text has CR LF, a lone LF or a lone CR, so that the
// log's lines all end alike.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += "\r\n";
    }
    return out;
}

} // namespace

std::string LogFilePath(const CBenchDoc& doc, bool bBatchMode, const std::string& strCommandLine)
{
    if (doc.GetPathName().empty()) {
        const DriveEntry* pDrive = DriveTable::Current().Find(doc.m_chDrive);
        return pDrive ? pDrive->PathOf("QuorvexError.log") : std::string();
    }
    std::string strPath = doc.GetPathName();
    if (bBatchMode)
        ReplaceAll(strPath, doc.GetTitle(), strCommandLine);
    const size_t posExtension = LastCharacters(strPath, 3);
    // A path this short cannot come from a file; it keeps its name and gains the extension.
    if (posExtension == std::string::npos)
        return strPath + "log";
    return strPath.replace(posExtension, std::string::npos, "log");
}

std::string LogTimeLine(std::time_t t)
{
    std::tm tmLocal{};
    if (!localtime_r(&t, &tmLocal))
        return {};
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char sz[128];
    const size_t n = strftime_l(sz, sizeof sz, "\r\n\r\n%A, %B %-d, %Y   %-I:%M %p\r\n", &tmLocal, cLocale);
    return std::string(sz, n);
}

std::string FormatCompareError(const COMPARE_ERROR& error, std::string_view pszTab)
{
    // Fixed notation with to_chars, because the window's locale may spell the decimal point otherwise.
    char szKb[32];
    const auto [pEnd, ec] = std::to_chars(szKb, szKb + sizeof szKb, error.dwXferSize / 1024.0,
                                          std::chars_format::fixed, 1);
    std::string line(szKb, pEnd);
    line += pszTab;
    line += std::to_string(error.nIndex);
    line += pszTab;
    line += Hex8(error.dwExpected);
    line += '\t';
    line += Hex8(error.dwActual);
    return line;
}

std::string LogMessageEntry(std::time_t t, std::string_view strTitle, std::string_view strMessage)
{
    // The message line alone ends in a lone CR; the next entry's line ends follow it.
    return LogTimeLine(t) +
           WithCrLf(FillIn(Translate("LogFile", "正在运行 %1....\r\n"), {strTitle}) +
                    Translate("Messages", std::string(strMessage).c_str())) +
           '\r';
}

std::string LogErrorDumpEntry(std::time_t t, std::string_view strTitle, char chDrive,
                              const COMPARE_ERROR* pErrors, int nErrors)
{
    std::string text = "Running ";
    text += WithCrLf(strTitle);
    text += "....\r\nQuorvex logged " + std::to_string(nErrors) + " errors for drive (";
    text += chDrive;
    text += ":)\r\n\r\nTransfer Size:\tBuffer Index:\tExpected Value:\tActual Value:\r\n";
    for (int i = 0; i < nErrors; ++i)
        text += FormatCompareError(pErrors[i], "\t\t") + "\r\n";
    return LogTimeLine(t) + text;
}

LogResult AppendLogEntry(const std::string& strPath, std::string_view entry)
{
    // Without blocking: a FIFO at the log's name must not hold the run; only a file is appended to.
    const int fd = open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        0640);
    if (fd < 0)
        return {LogResult::OpenFailed, errno};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return {LogResult::OpenFailed, EINVAL};
    }
    // Another writer holding the lock is what the exclusive open used to refuse.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int nError = errno;
        close(fd);
        return {LogResult::OpenFailed, nError};
    }
    LogResult result{LogResult::Written, 0};
    for (size_t done = 0; done < entry.size();) {
        const ssize_t n = write(fd, entry.data() + done, entry.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            result = {LogResult::WriteFailed, n < 0 ? errno : EIO};
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return result;
}
