#pragma once
#include <string>
#include <string_view>

class QSaveFile;

// Replaces a file with new contents so that the old file stays byte for byte until the new
// one is written whole and on disk. Anything that saves a file the user keeps goes through
// this: a full disk or a size limit must abandon the temporary file, not the old contents.
class WholeFileWriter {
public:
    virtual ~WholeFileWriter() = default;
    // 0, or the errno of the step that failed; the temporary file is gone after a failure. Only
    // a failure to sync the folder comes after the new file has taken the old one's place.
    int Write(const std::string& strPath, std::string_view bytes);

protected:
    // Renames the synced temporary file over the target; tests interrupt a save here.
    virtual bool Commit(QSaveFile& file);
};

inline int WriteWholeFile(const std::string& strPath, std::string_view bytes)
{
    return WholeFileWriter().Write(strPath, bytes);
}
