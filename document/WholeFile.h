#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

// What became of a write.
struct WriteOutcome {
    int nError = 0;               // 0, or the errno of the step that failed
    std::string strRefusedLink;   // a link not followed (nError EACCES): see FindOutputTarget
    std::string strLinkOwner;     // its owner's user name, or number
    bool bNoReader = false;       // a FIFO that no process reads (nError ENXIO)
};

// Writes the whole of a file: every save, export and printout goes through this. A regular
// file, or a new one, is replaced so that the old file stays byte for byte until the new one
// is written whole and on disk: the new contents go into an unnamed file in the target's
// folder, which gets a name only once it is synced, so a failure or a kill while writing
// leaves nothing behind. A character device, a terminal or a FIFO is written through, never
// replaced; a folder, a block device or a socket is refused. Links are followed only as
// FindOutputTarget follows them.
class WholeFileWriter {
public:
    virtual ~WholeFileWriter() = default;
    WriteOutcome Write(const std::string& strPath, std::string_view bytes);

    // The new contents, synced, in the target's folder: an unnamed file, or where the file
    // system has none, one under the temporary strTempName.
    struct Pending {
        int nFile;
        int nFolder;
        std::string strTempName;
    };

protected:
    // Puts the pending file in place of strName; 0 or the errno. Tests interrupt a save here.
    virtual int Commit(const Pending& file, const std::string& strName);

private:
    int Replace(int nFolder, const std::string& strName, std::string_view bytes, const mode_t* pMode);
};

// A save: 0, or the errno of the step that failed.
inline int WriteWholeFile(const std::string& strPath, std::string_view bytes)
{
    return WholeFileWriter().Write(strPath, bytes).nError;
}
