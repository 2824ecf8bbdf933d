/*
 * These tests drive WholeFileWriter::Write against real files, devices and links, and judge it by
 * what the file system holds afterwards as well as by the WriteOutcome it returns. Targets that
 * are no regular file must keep their kind, while regular files are replaced under their name with
 * their permissions kept. Most tests end by listing the folder, so that a temporary file left
 * behind shows up as an extra name. The link and mount tests need more rights than an ordinary run
 * has and skip themselves where these are lacking.
 */
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "document/WholeFile.h"
#include "platform/OutputPath.h"
#include "tests/support/Files.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TempDir.h"

namespace {

const std::string BYTES = "{\"exported\": true}\n";
const std::string PRECIOUS = "the user's own file\n";

// Uses lstat, so a symbolic link is described itself and not the file it leads to. If lstat fails
// the result stays all zero, which matches no file kind.
struct stat Stat(const std::string& strPath)
{
    struct stat st {};
    lstat(strPath.c_str(), &st);
    return st;
}

// Sorted because directory_iterator gives entries in no fixed order; callers can then compare the
// whole list.
std::vector<std::string> Names(const std::string& strDir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strDir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A target that is no regular file, and where its bytes must arrive, if anywhere.
struct Target {
    std::string strPath;
    // Kept open during the write: a FIFO needs its reader and a terminal its master side. Not open
    // where nothing can be read back.
    UniqueFd receiver;
};

TEST(WholeFileTargets, DevicesTerminalsAndFifosAreWrittenThroughNotReplaced)
{
    TempDir dir;
    const struct {
        const char* pszCase;
        // Called inside the loop, so each target comes into being just before it is written to.
        std::function<Target()> make;
        int nError;
    } aCases[] = {
        {"a FIFO with a reader",
         [&] {
             mkfifo(dir.File("fifo").c_str(), 0600);
             // O_NONBLOCK lets the reading end open with no writer yet. A blocking open would wait
             // for one that this same thread has still to start.
             return Target {dir.File("fifo"), UniqueFd(open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK))};
         },
         0},
        {"a FIFO nobody reads",
         [&] {
             mkfifo(dir.File("lonely").c_str(), 0600);
             return Target {dir.File("lonely"), {}};
         },
         ENXIO},
        {"/dev/null", [] { return Target {"/dev/null", {}}; }, 0},
        {"/dev/full", [] { return Target {"/dev/full", {}}; }, ENOSPC},
        {"a terminal",
         [] {
             int nMaster = -1, nSlave = -1;
             termios raw {};
             // Raw mode leaves output unprocessed. Otherwise the line feed ending BYTES would
             // reach the master as CR LF, 20 bytes instead of 19.
             cfmakeraw(&raw);
             // The empty path returned on failure is caught by the ASSERT_FALSE in the loop.
             if (openpty(&nMaster, &nSlave, nullptr, &raw, nullptr) != 0)
                 return Target {};
             Target target {ttyname(nSlave), UniqueFd(nMaster)};
             // The writer opens the terminal by name for itself; the open master keeps that name
             // valid.
             close(nSlave);
             return target;
         },
         0},
        {"a folder",
         [&] {
             std::filesystem::create_directory(dir.File("folder"));
             return Target {dir.File("folder"), {}};
         },
         EISDIR},
        {"a socket",
         [&] {
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             // copy adds no terminator. The zeroed address and the one byte held back supply it.
             dir.File("socket").copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             // Binding creates the socket's name in the folder. Opening such a name with open()
             // fails with ENXIO, the same error as a FIFO without a reader.
             bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             return Target {dir.File("socket"), UniqueFd(fd)};
         },
         ENXIO},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        const Target target = c.make();
        ASSERT_FALSE(target.strPath.empty());
        const mode_t kind = Stat(target.strPath).st_mode & S_IFMT;
        const auto start = std::chrono::steady_clock::now();
        const WriteOutcome outcome = WholeFileWriter().Write(target.strPath, BYTES);
        // A writer that waited a while for a reader before giving up could still return the right
        // error; the time bound catches it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(outcome.nError, c.nError) << std::strerror(outcome.nError);
        // True for the lonely FIFO alone: the socket also gives ENXIO but is of another kind.
        EXPECT_EQ(outcome.bNoReader, kind == S_IFIFO && c.nError == ENXIO);
        EXPECT_EQ(Stat(target.strPath).st_mode & S_IFMT, kind);
        if (c.nError == 0 && target.receiver.IsOpen()) {
            EXPECT_EQ(Received(target.receiver.Get()), BYTES);
        }
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string> {"fifo", "folder", "lonely", "socket"}));
}

TEST(WholeFileTargets, AFileIsReplacedWholeKeepingItsPermissions)
{
    TempDir dir;
    // At 23 bytes this is longer than the 19 of BYTES, so overwriting in place without truncating
    // would leave "ents" at the end.
    PutFile(dir.File("old.json"), "old and longer contents");
    chmod(dir.File("old.json").c_str(), 0640);
    // A link in a folder of one's own points at the file to replace, and stays a link.
    symlink("old.json", dir.File("link.json").c_str());
    // The mask belongs to the whole process, so it is fixed for the two writes and then restored.
    // With 022 a new file gets 0666 less 022, that is 0644, while 0640 on the old file can only
    // come from the file replaced.
    const mode_t oldMask = umask(022);
    EXPECT_EQ(WholeFileWriter().Write(dir.File("link.json"), BYTES).nError, 0);
    EXPECT_EQ(WholeFileWriter().Write(dir.File("new.json"), BYTES).nError, 0);
    umask(oldMask);

    EXPECT_EQ(FileContents(dir.File("old.json")), BYTES);
    EXPECT_EQ(Stat(dir.File("old.json")).st_mode & 07777, 0640u);
    EXPECT_TRUE(S_ISLNK(Stat(dir.File("link.json")).st_mode));
    EXPECT_EQ(FileContents(dir.File("new.json")), BYTES);
    EXPECT_EQ(Stat(dir.File("new.json")).st_mode & 07777, 0644u);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string> {"link.json", "new.json", "old.json"}));
}

// A folder mounted again through bindfs, a FUSE file system that has no unnamed files.
class FolderWithoutUnnamedFiles {
public:
    FolderWithoutUnnamedFiles()
    {
        const std::string strCommand = "bindfs " + m_source.Path() + " " + m_mount.Path() + " >/dev/null 2>&1";
        // Without root bindfs is not even started. A missing bindfs makes the shell return
        // non-zero, which also counts as not mounted.
        m_bMounted = geteuid() == 0 && std::system(strCommand.c_str()) == 0;
    }
    // The body runs before the members are destroyed, so the mount is gone before its folder is.
    // MNT_DETACH unmounts even if something in it is still open.
    ~FolderWithoutUnnamedFiles()
    {
        if (m_bMounted)
            umount2(m_mount.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_bMounted; }
    std::string File(const std::string& strName) const { return m_mount.File(strName); }
    const std::string& Path() const { return m_mount.Path(); }

private:
    TempDir m_source;
    TempDir m_mount;
    bool m_bMounted = false;
};

// Fails at the commit step, so that Write has to clean up and report the EIO it was given.
class FailingCommitWriter : public WholeFileWriter {
protected:
    int Commit(const Pending&, const std::string&) override { return EIO; }
};

// Where the file system refuses O_TMPFILE the new contents are written under a temporary name,
// which a failure removes again.
TEST(WholeFileTargets, WithoutUnnamedFilesATemporaryNameServes)
{
    const FolderWithoutUnnamedFiles folder;
    if (!folder.Mounted())
        GTEST_SKIP() << "bindfs cannot mount here: it needs root and /dev/fuse";
    // Proves that this mount really refuses unnamed files; otherwise the test would pass without
    // reaching the temporary name. errno is checked directly after the open that set it.
    ASSERT_LT(open(folder.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600), 0);
    ASSERT_EQ(errno, EOPNOTSUPP);
    PutFile(folder.File("old.json"), "old and longer contents");
    chmod(folder.File("old.json").c_str(), 0640);
    EXPECT_EQ(WholeFileWriter().Write(folder.File("old.json"), BYTES).nError, 0);
    EXPECT_EQ(WholeFileWriter().Write(folder.File("new.json"), BYTES).nError, 0);
    EXPECT_EQ(FailingCommitWriter().Write(folder.File("old.json"), "not this").nError, EIO);

    EXPECT_EQ(FileContents(folder.File("old.json")), BYTES);
    EXPECT_EQ(Stat(folder.File("old.json")).st_mode & 07777, 0640u);
    EXPECT_EQ(FileContents(folder.File("new.json")), BYTES);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string> {"new.json", "old.json"}));
}

// Standard output sent to a file is reached through /proc, where there is no name to replace:
// "-o /dev/stdout >> all.csv" adds to what the file held.
TEST(WholeFileTargets, AFileReachedThroughProcIsAddedTo)
{
    TempDir dir;
    PutFile(dir.File("all.csv"), "earlier\n");
    // Must stay open until Write returns, since the path written to names this descriptor.
    const UniqueFd file(open(dir.File("all.csv").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    EXPECT_EQ(WholeFileWriter().Write(DescriptorPath(file.Get()), BYTES).nError, 0);
    EXPECT_EQ(FileContents(dir.File("all.csv")), "earlier\n" + BYTES);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string> {"all.csv"});
}

// Who made the link, and in what kind of folder, decides as the kernel's rule for protected
// symlinks decides; another user's link in a shared sticky folder never leads to the
// runner's files, as the last name or on the way.
TEST(WholeFileLinks, ALinkIsFollowedOnlyWhereTheKernelsRuleWould)
{
    const OtherUser other;
    if (!other.Made())
        GTEST_SKIP() << other.Why();
    TempDir dir;
    // Lets the other user pass through the workspace to the shared folders inside it.
    chmod(dir.Path().c_str(), 0755);
    std::filesystem::create_directory(dir.File("home"));
    const std::string strVictim = dir.File("home/results.json");
    enum class Who { Runner, Other };
    const struct {
        const char* pszCase;
        mode_t folderMode;
        Who folderOwner;
        bool bOthersGroup;    // the folder's group is the other user's
        Who linkMaker;
        const char* pszLink;
        const char* pszLinkTarget;   // in the workspace
        const char* pszWritten;      // in the folder
        // False only if the folder is both sticky and writable by everyone, and the link's maker
        // is neither the runner nor the folder's owner. Mode 01775 lacks write permission for
        // everyone, so the last case is followed; in the fourth, maker and folder owner are the
        // same user.
        bool bFollowed;
    } aCases[] = {
        {"another user's link in a sticky shared folder", 01777, Who::Runner, false, Who::Other, "out.json",
         "home/results.json", "out.json", false},
        {"another user's link to a folder, on the way", 01777, Who::Runner, false, Who::Other, "out", "home",
         "out/results.json", false},
        {"the runner's own link in a sticky shared folder", 01777, Who::Runner, false, Who::Runner, "out.json",
         "home/results.json", "out.json", true},
        {"the folder owner's link in a sticky shared folder", 01777, Who::Other, false, Who::Other, "out.json",
         "home/results.json", "out.json", true},
        {"another user's link in a shared folder that is not sticky", 0777, Who::Runner, false, Who::Other, "out.json",
         "home/results.json", "out.json", true},
        {"another user's link in a sticky folder of a group", 01775, Who::Runner, true, Who::Other, "out.json",
         "home/results.json", "out.json", true},
    };
    for (size_t i = 0; i < std::size(aCases); ++i) {
        const auto& c = aCases[i];
        SCOPED_TRACE(c.pszCase);
        // Written afresh each round, as a followed link leaves BYTES in it.
        PutFile(strVictim, PRECIOUS);
        const std::string strFolder = dir.File("shared" + std::to_string(i));
        std::filesystem::create_directory(strFolder);
        // Owner and group 0 stand for the runner. The mode is set by chmod afterwards because the
        // umask would take write bits from a newly created folder.
        ASSERT_EQ(chown(strFolder.c_str(), c.folderOwner == Who::Other ? other.Uid() : 0, c.bOthersGroup ? other.Gid() : 0), 0);
        chmod(strFolder.c_str(), c.folderMode);
        const std::string strLink = strFolder + "/" + c.pszLink;
        const std::string strTarget = dir.File(c.pszLinkTarget);
        // Both branches yield 0 or an errno value.
        const int nLinked = c.linkMaker == Who::Other ? other.Symlink(strTarget, strLink)
                                                       : (symlink(strTarget.c_str(), strLink.c_str()) == 0 ? 0 : errno);
        ASSERT_EQ(nLinked, 0) << std::strerror(nLinked);

        const WriteOutcome outcome = WholeFileWriter().Write(strFolder + "/" + c.pszWritten, BYTES);
        EXPECT_EQ(FileContents(strVictim), c.bFollowed ? BYTES : PRECIOUS);
        EXPECT_EQ(outcome.nError, c.bFollowed ? 0 : EACCES);
        // The refused link is named, not the path asked for: writing "out/results.json" reports
        // the folder's "out".
        EXPECT_EQ(outcome.strRefusedLink, c.bFollowed ? "" : strLink);
        EXPECT_EQ(outcome.strLinkOwner, c.bFollowed ? "" : other.Name());
        EXPECT_TRUE(S_ISLNK(Stat(strLink).st_mode));
    }
    EXPECT_EQ(Names(dir.File("home")), std::vector<std::string> {"results.json"});
}

}
