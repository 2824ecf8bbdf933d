/*
 * Exercises opening, saving and resetting a benchmark document against real files in a temporary
 * folder, along with the whole-file writer that must replace a file completely or leave it alone.
 * The fixture starts with an edited, modified document and a copy of its record, so a refused
 * operation can be checked for having changed nothing. User messages go to a recorder, and tests
 * compare their exact text and icon. Platform and batch mode are process-wide globals, restored
 * after each fixture test. Failed saves are provoked through a full disk, a file size limit, a
 * missing folder and a killed process.
 */
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "document/BenchDoc.h"
#include "document/WholeFile.h"
#include "engine/Globals.h"
#include "platform/OsVersion.h"
#include "tests/document/Bytes.h"
#include "tests/document/RecordCompare.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

namespace {

// The expected bytes of an untouched new document under NT. Other tests cut or splice this string
// to make damaged files, so they depend on its field offsets.
const std::string DEFAULT_FILE = NewNtDocumentFile();

constexpr const char* UNTITLED = "无标题";
const std::string INVALID_FILE = "文件无效.";
const std::string BAD_FORMAT = "意外的文件格式.";
const std::string SAVE_AS_BMK = "请保存测试结果为\nBenchmark 结果 (*.bmk)";
const std::string SAVE_FAILED = "保存文档失败.";

// Reads in binary so the bytes compare exactly. A missing file gives an empty string, just as an
// empty file does, so absence needs a separate check.
std::string Contents(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before the caller goes on.
void Put(const std::string& strPath, const std::string& bytes)
{
    std::ofstream(strPath, std::ios::binary) << bytes;
}

// Counts every entry directly in the folder, subfolders included, so a temporary file left behind
// by a save raises the number.
size_t FileCount(const std::string& strDir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(strDir),
                                             std::filesystem::directory_iterator()));
}

// Stands in for the window's form: the document asks it for the texts when it saves.
class FakeForm : public FormTextSource {
public:
    FormTexts GetFormTexts() const override { return m_texts; }
    FormTexts m_texts;
};

// A document edited away from the defaults, with unsaved changes.
class DocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.OnNewDocument();
        m_doc.m_chDrive = 'q';
        m_doc.m_wXferFrom = 8;
        m_doc.m_strDescription = "edited";
        m_doc.SetModifiedFlag();
        // Copies only the record part of the document; the path and the modified flag are not in
        // it, which is why ExpectUnchanged checks the flag separately.
        m_before = m_doc;
    }
    void TearDown() override
    {
        // Tests switch these globals, and a value left over would change the defaults or the save
        // rules in the tests that follow.
        g_osvi.dwPlatformId = VER_PLATFORM_WIN32_NT;
        g_bBatchMode = false;
    }

    void ExpectUnchanged()
    {
        ExpectSameRecord(m_doc, m_before);
        EXPECT_TRUE(m_doc.IsModified());
    }

    TempDir m_dir;
    MessageRecorder m_messages;
    CBenchDoc m_doc;
    BenchRecord m_before;
};

}

TEST_F(DocTest, NewDocumentTakesTheIoModeFromThePlatform)
{
    const struct {
        uint32_t dwPlatformId;
        bool bOverlapped;
    } aCases[] = {{VER_PLATFORM_WIN32_NT, true}, {VER_PLATFORM_WIN32_WINDOWS, false}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.dwPlatformId);
        g_osvi.dwPlatformId = c.dwPlatformId;
        // Path, rates and flag are dirtied first, so that a reset which skipped one of them would
        // show.
        m_doc.SetPathName("/x/old.bmk");
        m_doc.m_nDriveCount = 5;
        m_doc.m_wRateCount = 3;
        m_doc.m_dwRate[2] = 100;
        m_doc.SetModifiedFlag();

        ASSERT_TRUE(m_doc.OnNewDocument());
        BenchRecord expected;
        expected.SetDefaults(c.bOverlapped);
        ExpectSameRecord(m_doc, expected);
        EXPECT_EQ(m_doc.m_bOverlapped, c.bOverlapped);
        EXPECT_EQ(m_doc.m_bNeither, !c.bOverlapped);
        // The drive count is the exception to the reset: the 5 set above must survive.
        EXPECT_EQ(m_doc.m_nDriveCount, 5);
        EXPECT_EQ(m_doc.GetPathName(), "");
        EXPECT_EQ(m_doc.GetTitle(), UNTITLED);
        EXPECT_FALSE(m_doc.IsModified());
    }
}

TEST_F(DocTest, SavedNewDocumentIsTheFiftyOneByteFileAndOpensAsIt)
{
    m_doc.OnNewDocument();
    const std::string strPath = m_dir.File("new.bmk");
    m_doc.SetModifiedFlag();
    ASSERT_TRUE(m_doc.OnSaveDocument(strPath));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(ToHex(Contents(strPath)), ToHex(DEFAULT_FILE));

    CBenchDoc other;
    // Values unlike the defaults, so the comparison below passes only if opening overwrites them.
    other.m_strMinutes = "7";
    other.m_nPattern = 4;
    ASSERT_TRUE(other.OnOpenDocument(strPath));
    BenchRecord fresh;
    ExpectSameRecord(other, fresh);
    EXPECT_FALSE(other.IsModified());
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(DocTest, SaveTakesTheFormTextsIntoTheRecordFirst)
{
    FakeForm form;
    form.m_texts = {.strDescription = "desc", .strMinutes = "12", .strAdapter = "adapter", .strStripeGroup = "group"};
    m_doc.SetFormTextSource(&form);
    const std::string strPath = m_dir.File("form.bmk");
    ASSERT_TRUE(m_doc.OnSaveDocument(strPath));
    EXPECT_EQ(m_doc.m_strDescription, "desc");
    EXPECT_EQ(m_doc.m_strMinutes, "12");
    EXPECT_EQ(m_doc.m_strAdapter, "adapter");
    EXPECT_EQ(m_doc.m_strStripeGroup, "group");

    CBenchDoc other;
    ASSERT_TRUE(other.OnOpenDocument(strPath));
    ExpectSameRecord(other, m_doc);
}

// Both files hold the same valid bytes, so only the name can decide. The refusal comes before any
// reading, which ReadBegan reports, and the edits stay intact.
TEST_F(DocTest, OpenChecksTheNameEndingWithoutCase)
{
    Put(m_dir.File("results.BMK"), DEFAULT_FILE);
    Put(m_dir.File("results.dat"), DEFAULT_FILE);

    EXPECT_FALSE(m_doc.OnOpenDocument(m_dir.File("results.dat")));
    EXPECT_FALSE(m_doc.ReadBegan());
    ExpectUnchanged();
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, INVALID_FILE);
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);

    EXPECT_TRUE(m_doc.OnOpenDocument(m_dir.File("results.BMK")));
    EXPECT_EQ(m_doc.m_chDrive, 'c');
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_messages.m_aEntries.size(), 1u);
}

TEST_F(DocTest, OpenReportsAFileThatCannotBeOpened)
{
    const std::string strMissing = m_dir.File("missing.bmk");
    EXPECT_FALSE(m_doc.OnOpenDocument(strMissing));
    ExpectUnchanged();
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, strMissing + " 没有找到.");
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Exclamation);

    // Names that lead to what is no document: refused at once, never read until memory runs out.
    std::filesystem::create_directory(m_dir.File("folder.bmk"));
    std::filesystem::create_symlink("/dev/zero", m_dir.File("zero.bmk"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a refusal that came
    // too late would hang the test.
    ASSERT_EQ(mkfifo(m_dir.File("fifo.tst").c_str(), 0600), 0);
    Put(m_dir.File("huge.bmk"), "");
    // Resizing gives the length without writing the contents. One byte over the limit is the
    // smallest size that must be refused.
    std::filesystem::resize_file(m_dir.File("huge.bmk"), DOCUMENT_FILE_LIMIT + 1);
    const struct {
        const char* pszName;
        const char* pszReason;
    } aCases[] = {
        {"folder.bmk", "a folder, not a regular file"},
        {"zero.bmk", "a character device, not a regular file"},
        {"fifo.tst", "a FIFO, not a regular file"},
        {"huge.bmk", "larger than 64 MiB"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_messages.m_aEntries.clear();
        const std::string strPath = m_dir.File(c.pszName);
        EXPECT_FALSE(m_doc.OnOpenDocument(strPath));
        EXPECT_FALSE(m_doc.ReadBegan());
        ExpectUnchanged();
        ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
        EXPECT_EQ(m_messages.m_aEntries[0].strText, "无法打开 " + strPath + ": " + c.pszReason + ".");
        EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Exclamation);
    }
}

// An empty file counts as opened, yet nothing is read: the record keeps its edited values, such as
// drive q, and only the modified flag is cleared.
TEST_F(DocTest, EmptyFileOpensWithoutChange)
{
    const std::string strPath = m_dir.File("empty.bmk");
    Put(strPath, "");
    EXPECT_TRUE(m_doc.OnOpenDocument(strPath));
    EXPECT_FALSE(m_doc.ReadBegan());
    ExpectSameRecord(m_doc, m_before);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

// The caller resets such a document as new, since fields before the failure were read.
TEST_F(DocTest, UnreadableContentsAreReportedAsUnexpectedFormat)
{
    // The first case keeps 40 of the 51 bytes. The second replaces bytes 34 to 37 and keeps the
    // length at 51. The third keeps 11 bytes and adds 7 and 29, 47 in all, far fewer than the text
    // claims to need.
    const struct {
        const char* pszName;
        std::string bytes;
    } aCases[] = {
        {"truncated", DEFAULT_FILE.substr(0, 40)},
        {"version 2.35", DEFAULT_FILE.substr(0, 34) + Hex("23000000") + DEFAULT_FILE.substr(38)},
        {"text longer than the file", DEFAULT_FILE.substr(0, 11) + Hex("FFFFFFFEFFFFFF") + std::string(29, 'x')},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = m_dir.File("bad.bmk");
        Put(strPath, c.bytes);
        m_doc.SetModifiedFlag(false);
        m_messages.m_aEntries.clear();

        EXPECT_FALSE(m_doc.OnOpenDocument(strPath));
        EXPECT_TRUE(m_doc.ReadBegan());
        // In the first case this shows the fixture's q already replaced by c: a failed read does
        // not roll back.
        EXPECT_EQ(m_doc.m_chDrive, 'c');
        ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
        EXPECT_EQ(m_messages.m_aEntries[0].strText, BAD_FORMAT);
        EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Exclamation);
    }
}

TEST_F(DocTest, InteractiveSaveRefusesOtherEndingsAndLeavesTheFile)
{
    const std::string strPath = m_dir.File("results.txt");
    Put(strPath, "keep me");
    EXPECT_FALSE(m_doc.OnSaveDocument(strPath));
    EXPECT_EQ(Contents(strPath), "keep me");
    // A .tst name can be opened, but an interactive save refuses it; batch mode accepts it, as the
    // next test shows.
    EXPECT_FALSE(m_doc.OnSaveDocument(m_dir.File("new.tst")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("new.tst")));
    ExpectUnchanged();
    ASSERT_EQ(m_messages.m_aEntries.size(), 2u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, SAVE_AS_BMK);
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);

    EXPECT_TRUE(m_doc.OnSaveDocument(m_dir.File("results.BMK")));
}

TEST_F(DocTest, BatchSaveRewritesASettingsFileWithTheFullLayout)
{
    g_bBatchMode = true;
    const std::string strPath = m_dir.File("script.tst");
    Put(strPath, "old");
    ASSERT_TRUE(m_doc.OnSaveDocument(strPath));
    EXPECT_FALSE(m_doc.IsModified());

    CBenchDoc other;
    ASSERT_TRUE(other.OnOpenDocument(strPath));
    EXPECT_EQ(other.m_wXferFrom, 8);
    // The same bytes under a .bmk name must give back the whole record, which shows that the .tst
    // file was written with every field.
    ASSERT_TRUE(std::filesystem::copy_file(strPath, m_dir.File("script.bmk")));
    ASSERT_TRUE(other.OnOpenDocument(m_dir.File("script.bmk")));
    ExpectSameRecord(other, m_doc);
}

namespace {

// A failed save: the old file byte for byte and nothing beside it, still modified, and one
// message that names the path and the system's reason after the failure itself.
void ExpectFailedSave(CBenchDoc& doc, const MessageRecorder& messages, const std::string& strPath,
                      const std::string& strOld, const std::string& strReason)
{
    // Makes the new contents differ from the old file, so a save that did overwrite it could not
    // pass the byte comparison. The recorder must be empty on entry, since exactly one message is
    // expected.
    doc.m_chDrive = 'z';
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(strPath));
    EXPECT_TRUE(doc.IsModified());
    // An empty strOld means there was no file before, so there is nothing to compare.
    if (!strOld.empty()) {
        EXPECT_EQ(ToHex(Contents(strPath)), ToHex(strOld));
    }
    ASSERT_EQ(messages.m_aEntries.size(), 1u);
    EXPECT_EQ(messages.m_aEntries[0].strText, SAVE_FAILED + "\n" + strPath + ": " + strReason + ".");
    EXPECT_EQ(messages.m_aEntries[0].icon, MessageIcon::Stop);
}

// Dies at the step that would put the new contents in place. SIGKILL cannot be caught, so no
// destructor or cleanup code gets to remove anything.
class KilledBeforeCommitWriter : public WholeFileWriter {
protected:
    int Commit(const Pending&, const std::string&) override
    {
        std::raise(SIGKILL);
        return EIO;
    }
};

}

// A small write is refused only for want of a block: a buffered writer would see the
// failure at its flush, too late to keep the old file.
TEST_F(DocTest, SaveOntoAFullFileSystemKeepsTheOldFile)
{
    FullFileSystem fs;
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why();
    const std::string strPath = fs.File("results.bmk");
    Put(strPath, DEFAULT_FILE);
    // Filled only after the old file is in place, as that file needs room itself.
    fs.Fill();
    ExpectFailedSave(m_doc, m_messages, strPath, DEFAULT_FILE, std::strerror(ENOSPC));
    EXPECT_EQ(FileCount(fs.File("")), 2u);
}

TEST_F(DocTest, SaveBeyondTheFileSizeLimitKeepsTheOldFile)
{
    const std::string strPath = m_dir.File("results.bmk");
    Put(strPath, DEFAULT_FILE);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lowered = old;
    // Ten bytes is less than the 51 of the smallest document here, so the write must fail. Only
    // the soft limit is lowered, which lets the old one be restored.
    lowered.rlim_cur = 10;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    ExpectFailedSave(m_doc, m_messages, strPath, DEFAULT_FILE, std::strerror(EFBIG));
    // The limit holds for the whole process, so it is lifted before later tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(FileCount(m_dir.Path()), 1u);
}

TEST_F(DocTest, SaveIntoAMissingFolderSaysWhy)
{
    ExpectFailedSave(m_doc, m_messages, m_dir.File("no-such-folder/results.bmk"), "", std::strerror(ENOENT));
}

// The process dies after the new contents were written and synced, before they were named:
// they go with it.
TEST(WholeFile, InterruptedBeforeReplacingLeavesTheOldFileAlone)
{
    TempDir dir;
    const std::string strPath = dir.File("results.bmk");
    Put(strPath, DEFAULT_FILE);
    // The writer runs in a child process, so the kill spares the test, which then inspects the
    // folder the child left.
    EXPECT_EXIT(KilledBeforeCommitWriter().Write(strPath, "new contents"), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ToHex(Contents(strPath)), ToHex(DEFAULT_FILE));
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(WholeFile, ReplacesTheFileAndLeavesNothingBeside)
{
    TempDir dir;
    const std::string strPath = dir.File("out.csv");
    // Longer than the new contents, so a file overwritten in place without truncation would show
    // its old tail.
    Put(strPath, "old and longer contents");
    ASSERT_EQ(WriteWholeFile(strPath, "new"), 0);
    EXPECT_EQ(Contents(strPath), "new");
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

// The title is what follows the last slash, ending included; a path without a slash is its own
// title.
TEST(DocTitle, PathNameGivesTheTitle)
{
    CBenchDoc doc;
    doc.SetPathName("/home/u/runs/fast disk.bmk");
    EXPECT_EQ(doc.GetPathName(), "/home/u/runs/fast disk.bmk");
    EXPECT_EQ(doc.GetTitle(), "fast disk.bmk");
    doc.SetPathName("plain.tst");
    EXPECT_EQ(doc.GetTitle(), "plain.tst");
}
