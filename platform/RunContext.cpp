/*
 * Identifies the drive under a path by its device number: stat gives major and minor, and that
 * pair selects both the mount's line in /proc/self/mountinfo and the device's directory in
 * /sys/dev/block. A source that cannot be read leaves its fields at their defaults, so the caller
 * gets a partly filled record and no error.
 */
#include "platform/RunContext.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The first line of a small system file, without its line end; empty when unreadable.
std::string FirstLine(const std::string& strPath)
{
    std::ifstream file(strPath);
    std::string strLine;
    std::getline(file, strLine);
    // Model names in sysfs can be padded with spaces at the end.
    while (!strLine.empty() && (strLine.back() == ' ' || strLine.back() == '\r'))
        strLine.pop_back();
    return strLine;
}

// The file system type of the mount whose device is strDevice ("8:1"), from mountinfo.
std::string FileSystemOf(const std::string& strDevice)
{
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::string strLine;
    while (std::getline(mountInfo, strLine)) {
        // In "36 35 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the third field is the device. The
        // type is found through " - " because the number of optional fields before it varies.
        std::istringstream fields(strLine);
        std::string strId, strParent, strMajorMinor;
        fields >> strId >> strParent >> strMajorMinor;
        const size_t nSeparator = strLine.find(" - ");
        if (strMajorMinor != strDevice || nSeparator == std::string::npos)
            continue;
        std::istringstream rest(strLine.substr(nSeparator + 3));
        std::string strType;
        rest >> strType;
        return strType;
    }
    return {};
}

// A sysfs attribute of the block device, or of its disk when the device is a partition.
std::string BlockAttribute(const std::string& strDeviceDir, const std::string& strName)
{
    // The path follows the symbolic link first, so ".." is the parent of the real device
    // directory: for sda1 that is sda, which holds the attributes a partition lacks.
    for (const char* pszLevel : {"/", "/../"}) {
        const std::string strValue = FirstLine(strDeviceDir + pszLevel + strName);
        if (!strValue.empty())
            return strValue;
    }
    return {};
}

uint32_t Number(const std::string& strText)
{
    // Empty text gives 0, and a value past 32 bits also becomes 0, the mark for unknown, instead
    // of being cut short.
    const unsigned long n = std::strtoul(strText.c_str(), nullptr, 10);
    return n > UINT32_MAX ? 0 : static_cast<uint32_t>(n);
}

} // namespace

RunContext DescribeDrive(const std::string& strRoot)
{
    RunContext context;
    utsname names{};
    if (uname(&names) == 0) {
        context.strHost = names.nodename;
        context.strKernel = names.release;
    }
    struct stat st {};
    if (stat(strRoot.c_str(), &st) != 0)
        return context;
    const std::string strMajorMinor = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    context.strFileSystem = FileSystemOf(strMajorMinor);

    const std::string strDeviceDir = "/sys/dev/block/" + strMajorMinor;
    char szTarget[PATH_MAX];
    // readlink does not terminate the text, so the string is built from the returned length.
    const ssize_t nLength = readlink(strDeviceDir.c_str(), szTarget, sizeof szTarget - 1);
    if (nLength <= 0)
        return context;   // no block device: tmpfs, overlay, network file systems
    const std::string strTarget(szTarget, static_cast<size_t>(nLength));
    // A target ending in "block/sda/sda1" gives "sda1".
    context.strDevice = strTarget.substr(strTarget.find_last_of('/') + 1);
    context.strDeviceModel = BlockAttribute(strDeviceDir, "device/model");
    context.dwLogicalBlock = Number(BlockAttribute(strDeviceDir, "queue/logical_block_size"));
    context.dwPhysicalBlock = Number(BlockAttribute(strDeviceDir, "queue/physical_block_size"));
    // Compared as text: Number would turn a missing attribute into 0, which here means not
    // rotational.
    const std::string strRotational = BlockAttribute(strDeviceDir, "queue/rotational");
    if (strRotational == "0" || strRotational == "1")
        context.nRotational = static_cast<int8_t>(strRotational == "1");
    return context;
}
