#pragma once
#include <string>

// How the test file comes into being. Either way no name survives the open, so nothing is
// left behind by a close, a failed open or a killed process.
enum class TestFileCreation {
    Unnamed,          // O_TMPFILE in the file's directory; the named form where the filesystem lacks it
    NamedUnlinked,    // O_CREAT|O_EXCL|O_NOFOLLOW, unlinked at once
};

// Opens a new, empty test file for reading and writing, held only by the descriptor.
// A regular file of ours at the path is removed first; anything else there (a symbolic link,
// another user's file, a directory) is left alone and the open fails with EEXIST.
// Returns the descriptor, or -errno.
int OpenTestFile(const std::string& strPath, bool bDirect, bool bDsync,
                 TestFileCreation creation = TestFileCreation::Unnamed);
