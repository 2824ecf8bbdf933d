/*
 * Moves the open document between its file and the record it inherits. An open reads the whole
 * file into memory and parses it from there; a save builds the complete image in memory before it
 * touches the file. Both go through Serialize. Each drops the modified flag only after it has
 * succeeded, and reports a failed read, parse or write as a message and a false result.
 */
#include "document/BenchDoc.h"

#include <cerrno>
#include <utility>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "document/WholeFile.h"
#include "engine/Globals.h"
#include "platform/InputFile.h"
#include "platform/MessageService.h"
#include "platform/OsVersion.h"
#include "platform/Translate.h"

namespace {

constexpr const char* UNTITLED = TEXT_NOOP("CBenchDoc", "无标题");

void ReportFileError(const std::string& strPath, const InputFile& file)
{
    if (file.Error() == ENOENT)
        Messages().Show(FillIn(Translate("Messages", "%1 没有找到."), {strPath}), MessageIcon::Exclamation);
    else
        Messages().Show(FillIn(Translate("Messages", "无法打开 %1: %2."), {strPath, file.Reason()}),
                        MessageIcon::Exclamation);
}

}

CBenchDoc::CBenchDoc() = default;
CBenchDoc::~CBenchDoc() = default;

bool CBenchDoc::OnNewDocument()
{
    m_strPathName.clear();
    m_strTitle = Translate("CBenchDoc", UNTITLED);
    m_bModified = false;
    SetDefaults(IsNtFamily());
    return true;
}

bool CBenchDoc::OnOpenDocument(const std::string& strPath)
{
    // Cleared before the first refusal: a true left by an earlier failed open would make the
    // caller reset a document that this call never touched.
    m_bReadBegan = false;
    if (!IsDocumentName(strPath)) {
        Messages().Show(TEXT_NOOP("Messages", "文件无效."), MessageIcon::Stop);
        return false;
    }
    InputFile file(DOCUMENT_FILE_LIMIT);
    if (!file.Read(strPath)) {
        ReportFileError(strPath, file);
        return false;
    }
    const std::string& strBytes = file.Bytes();
    SetModifiedFlag(true);
    // A file of zero bytes opens successfully without parsing: the record keeps its values and
    // ReadBegan() stays false.
    if (!strBytes.empty()) {
        m_bReadBegan = true;
        try {
            ByteReader ar(strBytes, strPath);
            Serialize(ar);
        } catch (const ArchiveError&) {
            Messages().Show(TEXT_NOOP("Messages", "意外的文件格式."), MessageIcon::Exclamation);
            return false;
        }
    }
    SetModifiedFlag(false);
    return true;
}

bool CBenchDoc::OnSaveDocument(const std::string& strPath)
{
    if (NameEnding(strPath) != "bmk" && !g_bBatchMode) {
        Messages().Show(TEXT_NOOP("Messages", "请保存测试结果为\nBenchmark 结果 (*.bmk)"), MessageIcon::Stop);
        return false;
    }
    ByteWriter ar;
    // Takes the form's texts into the record before the write, so they stay there even when the
    // write fails.
    Serialize(ar);
    if (const int nError = WriteWholeFile(strPath, ar.Bytes())) {
        Messages().Show(FillIn(Translate("Messages", "保存文档失败.\n%1: %2."), {strPath, SystemReason(nError)}),
                        MessageIcon::Stop);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CBenchDoc::Serialize(ByteReader& ar) { ReadBenchRecord(*this, ar); }

void CBenchDoc::Serialize(ByteWriter& ar)
{
    // Assigns the record part alone; path, title and flags belong to the derived class and stay.
    static_cast<BenchRecord&>(*this) = RecordWithFormTexts();
    WriteBenchRecord(*this, ar);
}

std::string CBenchDoc::DocumentBytes() const
{
    ByteWriter ar;
    WriteBenchRecord(RecordWithFormTexts(), ar);
    return ar.Bytes();
}

BenchRecord CBenchDoc::RecordWithFormTexts() const
{
    BenchRecord record = *this;
    if (m_pFormTexts) {
        FormTexts texts = m_pFormTexts->GetFormTexts();
        record.m_strDescription = std::move(texts.strDescription);
        record.m_strMinutes = std::move(texts.strMinutes);
        record.m_strAdapter = std::move(texts.strAdapter);
        record.m_strStripeGroup = std::move(texts.strStripeGroup);
    }
    return record;
}

void CBenchDoc::SetPathName(const std::string& strPath)
{
    m_strPathName = strPath;
    // "/data/run.bmk" gives the title "run.bmk"; a path without a slash is its own title.
    const size_t nSlash = strPath.find_last_of('/');
    m_strTitle = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}
