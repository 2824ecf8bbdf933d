#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Drive letters mapped to directories, the drives' roots. 'c' is the user's home; 'd', 'e', ...
// are the mount points of the other mounted filesystems on block devices, in mount-point
// order. QUORVEX_DRIVES ("c=/srv/bench;x=/mnt/usb") replaces the table with exactly the
// letters it lists.
struct DriveEntry {
    char chLetter;        // lower case
    std::string strRoot;  // absolute directory, no trailing slash (except "/")

    // The path of a file directly in the root.
    std::string PathOf(const std::string& strName) const { return strRoot + (strRoot == "/" ? "" : "/") + strName; }
};

// The room on the file system at a root, in bytes: what an unprivileged user may still write
// and the whole size.
struct DriveSpace {
    uint64_t qwFree = 0;
    uint64_t qwTotal = 0;
};
// 0, or the errno of statvfs (a missing root: ENOENT).
int SpaceOf(const std::string& strRoot, DriveSpace& space);

class DriveTable {
public:
    // The table of this process, built on first use (see Reload).
    static const DriveTable& Current();
    // Builds Current() from the environment; start-up calls it before anything runs. A malformed
    // QUORVEX_DRIVES is refused with one message (through Messages()) naming the entry, leaves
    // the table empty and gives false: the caller stops rather than test other drives.
    static bool Reload();

    // Parses a QUORVEX_DRIVES value, blanks around letters and roots trimmed; on a malformed
    // value returns false and sets strError.
    static bool Parse(const std::string& value, DriveTable& table, std::string& strError);
    // The system's table: home as 'c', then the block-device filesystems.
    static DriveTable FromSystem();
    // The same from a /proc/self/mountinfo text. One letter per filesystem: the mount of its
    // own root, else its first bind-mounted directory; a mount point equal to the home is skipped.
    static DriveTable FromMountInfo(const std::string& strMountInfo, const std::string& strHome);

    const std::vector<DriveEntry>& Entries() const { return m_aEntries; }  // sorted by letter
    const DriveEntry* Find(char chLetter) const;                          // case-insensitive

    // The direct-I/O alignment the filesystem at the root requires (statx STATX_DIOALIGN,
    // else the backing device's logical block size, else 512).
    static uint32_t SectorSize(const std::string& strRoot);

    std::vector<DriveEntry> m_aEntries;
};
