/*
 * Builds the table of drive letters and answers what room and what direct-I/O alignment a root
 * has. The process-wide table is made on first use or by a reload, from the environment variable
 * when that is not empty, else from the mount list and the home directory. Either way the entries
 * end up sorted by letter. Parsing and mount selection get their text as arguments and so need no
 * real environment, though mount selection still asks the file system whether a bind-mounted point
 * is a directory.
 */
#include "platform/Drives.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/MessageService.h"

#ifndef STATX_DIOALIGN
#define STATX_DIOALIGN 0x00002000U
#endif

namespace {

// Turns "/srv/bench//" into "/srv/bench" but leaves "/" whole. PathOf adds a slash of its own, and
// mount points are compared with the home as plain text.
std::string WithoutTrailingSlashes(std::string strPath)
{
    while (strPath.size() > 1 && strPath.back() == '/')
        strPath.pop_back();
    return strPath;
}

// A HOME that is unset, empty or relative is passed over for the password database, and "/" stands
// in when that gives no absolute directory either.
std::string HomeDirectory()
{
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome == '/')
        return WithoutTrailingSlashes(pszHome);
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir && *pw->pw_dir == '/' ? WithoutTrailingSlashes(pw->pw_dir) : "/";
}

// Blanks around a letter or a root are typing, not part of a name.
std::string Trimmed(const std::string& s)
{
    const size_t nFirst = s.find_first_not_of(" \t");
    return nFirst == std::string::npos ? std::string() : s.substr(nFirst, s.find_last_not_of(" \t") - nFirst + 1);
}

bool IsOctal(char ch) { return ch >= '0' && ch <= '7'; }

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
std::string Unescape(const std::string& strField)
{
    std::string strOut;
    for (size_t i = 0; i < strField.size(); ++i) {
        // Three octal digits must follow the backslash: "\040" gives 32, a space, and uses up four
        // characters. Any other backslash, one at the end included, is copied as it stands.
        if (strField[i] == '\\' && i + 3 < strField.size() && IsOctal(strField[i + 1]) && IsOctal(strField[i + 2]) &&
            IsOctal(strField[i + 3])) {
            strOut += static_cast<char>(std::stoi(strField.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            strOut += strField[i];
        }
    }
    return strOut;
}

struct Mount {
    std::string strRoot;     // the part of the filesystem mounted here
    std::string strPoint;
};

bool IsDirectory(const std::string& strPath)
{
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t ReadBlockSize(const std::string& strFile)
{
    std::ifstream in(strFile);
    uint32_t dwSize = 0;
    return in >> dwSize ? dwSize : 0;
}

// Gives 0 when statx fails or the kernel leaves the bit out of stx_mask, as one that does not know
// the request does; the caller then tries its next source.
uint32_t DioAlignment(int dirfd, const char* pszPath, int nFlags)
{
    struct statx stx {};
    if (statx(dirfd, pszPath, nFlags, STATX_DIOALIGN, &stx) != 0 || !(stx.stx_mask & STATX_DIOALIGN))
        return 0;
    return stx.stx_dio_offset_align;
}

// Reload replaces the whole table, so a reference from Current(), or an entry found through it,
// lasts only until the next reload.
std::unique_ptr<DriveTable> g_pCurrent;

}  // namespace

int SpaceOf(const std::string& strRoot, DriveSpace& space)
{
    struct statvfs st {};
    if (statvfs(strRoot.c_str(), &st) != 0)
        return errno;
    // The block counts are in units of f_frsize, and widening them first keeps the product in 64
    // bits.
    space.qwFree = uint64_t(st.f_bavail) * st.f_frsize;
    space.qwTotal = uint64_t(st.f_blocks) * st.f_frsize;
    return 0;
}

const DriveTable& DriveTable::Current()
{
    if (!g_pCurrent)
        Reload();
    return *g_pCurrent;
}

bool DriveTable::Reload()
{
    auto pTable = std::make_unique<DriveTable>();
    const char* pszValue = std::getenv("QUORVEX_DRIVES");
    std::string strError;
    bool bValid = true;
    if (!pszValue || !*pszValue) {
        *pTable = FromSystem();
    } else if (!Parse(pszValue, *pTable, strError)) {
        // No fallback to the system's drives: a run meant for /srv must not benchmark the home.
        Messages().Show(strError, MessageIcon::Stop);
        bValid = false;
    }
    // Installed even after a refusal: Parse has left this table empty, and having one keeps
    // Current() from reloading and showing the message again.
    g_pCurrent = std::move(pTable);
    return bValid;
}

bool DriveTable::Parse(const std::string& value, DriveTable& table, std::string& strError)
{
    // Filled aside, so that a refusal at a later entry leaves the caller's table untouched.
    DriveTable parsed;
    std::stringstream in(value);
    std::string strEntry;
    while (std::getline(in, strEntry, ';')) {
        if (Trimmed(strEntry).empty())
            continue;   // "c=/a;;d=/b" or a trailing ';' names nothing
        const char* pszWhy = nullptr;
        const size_t nEquals = strEntry.find('=');
        const std::string strLetter = Trimmed(strEntry.substr(0, nEquals));
        const std::string strRoot = nEquals == std::string::npos ? std::string() : Trimmed(strEntry.substr(nEquals + 1));
        const char chLetter =
            strLetter.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(strLetter[0])));
        // The first test that fails gives the reason. The letter is already lowered for the
        // duplicate test, so "C=/a;c=/b" is refused at its second entry.
        if (nEquals == std::string::npos)
            pszWhy = "it has no '='";
        else if (strLetter.size() != 1 || chLetter < 'a' || chLetter > 'z')
            pszWhy = "a drive is one letter from a to z";
        else if (strRoot.empty() || strRoot[0] != '/')
            pszWhy = "the directory must be an absolute path";
        else if (parsed.Find(chLetter))
            pszWhy = "that drive letter is already given";
        if (pszWhy) {
            strError = "QUORVEX_DRIVES: entry \"" + strEntry + "\" refused (" + pszWhy + "); nothing is run.";
            return false;
        }
        parsed.m_aEntries.push_back({chLetter, WithoutTrailingSlashes(strRoot)});
    }
    std::sort(parsed.m_aEntries.begin(), parsed.m_aEntries.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.chLetter < b.chLetter; });
    table = std::move(parsed);
    return true;
}

DriveTable DriveTable::FromSystem()
{
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return FromMountInfo(text.str(), HomeDirectory());
}

DriveTable DriveTable::FromMountInfo(const std::string& strMountInfo, const std::string& strHome)
{
    // One mount point per filesystem on a block device: where its own root is mounted, else
    // the first bind-mounted directory of it (a container may see a disk only that way).
    std::map<std::string, Mount> chosen;   // by major:minor
    std::stringstream lines(strMountInfo);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        std::stringstream fields(strLine);
        std::string strId, strParent, strDevice, strRoot, strPoint, strField;
        if (!(fields >> strId >> strParent >> strDevice >> strRoot >> strPoint))
            continue;
        // The optional fields vary in number and end at a lone "-": in "40 28 8:17 / /mnt/usb rw
        // shared:5 - ext4 /dev/sdb1 rw" the type and source follow it. Without a "-" the next
        // reads fail and the line is skipped.
        while (fields >> strField && strField != "-") {
        }
        std::string strType, strSource;
        if (!(fields >> strType >> strSource) || strSource.rfind("/dev/", 0) != 0)
            continue;
        // Decoded only after the line is split, or a space in a path would break the fields apart.
        Mount mount{Unescape(strRoot), Unescape(strPoint)};
        if (mount.strPoint == strHome)
            continue;   // the home is drive c already
        // A mount of the filesystem's own root, once chosen, stays. Among bind mounts the least
        // path in byte order wins, whatever the order of the lines: /work gives way to /data. A
        // bind mount can also be of a single file, which is no root for a drive.
        auto it = chosen.find(strDevice);
        if (it == chosen.end()) {
            if (mount.strRoot == "/" || IsDirectory(mount.strPoint))
                chosen.emplace(strDevice, mount);
        } else if (it->second.strRoot != "/" &&
                   (mount.strRoot == "/" || (mount.strPoint < it->second.strPoint && IsDirectory(mount.strPoint)))) {
            it->second = mount;
        }
    }
    std::vector<std::string> aPoints;
    for (const auto& [strDevice, mount] : chosen)
        aPoints.push_back(mount.strPoint);
    // The map is ordered by device number as text, so the points are sorted before letters are
    // given out: /boot gets d, /mnt/usb gets e.
    std::sort(aPoints.begin(), aPoints.end());

    DriveTable table;
    table.m_aEntries.push_back({'c', strHome});
    char chLetter = 'd';
    for (const std::string& strPoint : aPoints) {
        // The letters d to z serve 23 filesystems; those after them in path order get none.
        if (chLetter > 'z')
            break;
        table.m_aEntries.push_back({chLetter++, strPoint});
    }
    return table;
}

// The pointer leads into this table's vector and holds only while the entries stay unchanged;
// nullptr when the letter is not listed.
const DriveEntry* DriveTable::Find(char chLetter) const
{
    const char chLower = static_cast<char>(std::tolower(static_cast<unsigned char>(chLetter)));
    for (const DriveEntry& entry : m_aEntries) {
        if (entry.chLetter == chLower)
            return &entry;
    }
    return nullptr;
}

uint32_t DriveTable::SectorSize(const std::string& strRoot)
{
    if (const uint32_t dwAlign = DioAlignment(AT_FDCWD, strRoot.c_str(), 0))
        return dwAlign;
    // Kernels report the alignment for regular files, not directories: ask an unnamed file.
    const int fd = open(strRoot.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // The open fails where unnamed files are not supported or the root is not writable; sysfs is
    // asked then.
    if (fd >= 0) {
        const uint32_t dwAlign = DioAlignment(fd, "", AT_EMPTY_PATH);
        close(fd);
        if (dwAlign)
            return dwAlign;
    }
    struct stat st {};
    if (stat(strRoot.c_str(), &st) == 0) {
        const std::string strDev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                                   std::to_string(minor(st.st_dev));
        // A partition has no queue of its own; its disk's is one level up.
        for (const char* pszQueue : {"/queue/logical_block_size", "/../queue/logical_block_size"}) {
            // The entry in /sys/dev/block is a symbolic link into the device tree, so ".." from a
            // partition such as 8:17 reaches its disk. A missing or unreadable file counts as 0
            // and the next path is tried.
            if (const uint32_t dwSize = ReadBlockSize(strDev + pszQueue))
                return dwSize;
        }
    }
    return 512;
}

