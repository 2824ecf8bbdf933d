/*
 * Takes one document through new, open and save while keeping the record, the view, the window
 * title and the recent files in step. Commands that replace the document go through SaveModified
 * first; NewDocument and ReadDocumentFile do not ask, so their callers must. After a successful
 * load the name is set, then the title callback runs, then the view starts afresh from the record.
 */
#include "app/DocumentManager.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/DocumentPrompts.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "document/ByteStream.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/BenchView.h"

namespace {

// The document holds paths as bytes in the encoding Qt uses for file names; FromDocText is the way
// back.
std::string ToDocPath(const QString& strPath) { return QFile::encodeName(strPath).toStdString(); }

QString FromDocText(const std::string& strText) { return QFile::decodeName(QByteArray::fromStdString(strText)); }

}

QString WithDefaultExtension(const QString& strPath)
{
    // Only the last part of the path counts: "/a.b/run" becomes "/a.b/run.bmk", while "run.txt"
    // stays as it is.
    if (QFileInfo(strPath).fileName().contains(QLatin1Char('.')))
        return strPath;
    return strPath + QStringLiteral(".bmk");
}

CDocumentManager::CDocumentManager(CBenchDoc& doc, CBenchView& view, CRecentFileList& recentFiles,
                                   QWidget& dialogParent, std::function<void()> titleChanged)
    : m_doc(doc), m_view(view), m_recentFiles(recentFiles), m_dialogParent(dialogParent),
      m_titleChanged(std::move(titleChanged))
{
}

bool CDocumentManager::NewDocument(const std::function<void(CBenchDoc&)>& prepare)
{
    if (!m_doc.OnNewDocument())
        return false;
    // Runs between the reset and the view's update, so that the view starts from what prepare
    // filled in.
    if (prepare)
        prepare(m_doc);
    m_titleChanged();
    m_view.OnInitialUpdate();
    return true;
}

bool CDocumentManager::OnFileNew() { return SaveModified() && NewDocument(); }

bool CDocumentManager::OnFileOpen()
{
    const std::optional<QString> strPath = Prompts().AskOpenPath(&m_dialogParent);
    return strPath && OpenDocumentFile(*strPath);
}

bool CDocumentManager::OpenDocumentFile(const QString& strPath) { return SaveModified() && ReadDocumentFile(strPath); }

bool CDocumentManager::OpenRecentFile(int nIndex)
{
    // The range is tested before SaveModified, so an index outside the list asks the user nothing.
    if (nIndex < 0 || nIndex >= m_recentFiles.Files().size() || !SaveModified())
        return false;
    if (ReadDocumentFile(m_recentFiles.Files()[nIndex]))
        return true;
    // The file is gone or unreadable: it has no place among the recent files any more.
    m_recentFiles.Remove(nIndex);
    return false;
}

bool CDocumentManager::OpenRunDocument(const QByteArray& document, const QString& strTitle)
{
    if (!SaveModified())
        return false;
    try {
        // Named like a result file, so that the reader takes section B too.
        ByteReader ar(std::string_view(document.constData(), size_t(document.size())), "history.bmk");
        m_doc.OnNewDocument();
        m_doc.Serialize(ar);
    } catch (const ArchiveError&) {
        // The exception can come with the record half filled, so it is reset and shown as a new
        // document.
        Messages().Show(TEXT_NOOP("Messages", "意外的文件格式."), MessageIcon::Exclamation);
        m_doc.OnNewDocument();
        m_titleChanged();
        m_view.OnInitialUpdate();
        return false;
    }
    m_doc.SetTitle(strTitle.toStdString());
    // Until something changes it, SaveModified lets this document be replaced without a question.
    m_doc.SetModifiedFlag(false);
    m_titleChanged();
    m_view.OnInitialUpdate();
    return true;
}

bool CDocumentManager::ReadDocumentFile(const QString& strPath)
{
    // An absolute path still names the same file after the working directory changes.
    const QString strFullPath = QFileInfo(strPath).absoluteFilePath();
    if (!m_doc.OnOpenDocument(ToDocPath(strFullPath))) {
        // The record may be partly replaced: what is left of it is not the old document.
        if (m_doc.ReadBegan()) {
            m_doc.OnNewDocument();
            m_titleChanged();
        }
        return false;
    }
    m_doc.SetPathName(ToDocPath(strFullPath));
    m_recentFiles.Add(strFullPath);
    m_titleChanged();
    m_view.OnInitialUpdate();
    return true;
}

// An empty path makes DoSave ask for a name, just as Save As does.
bool CDocumentManager::OnFileSave() { return DoSave(FromDocText(m_doc.GetPathName())); }

bool CDocumentManager::OnFileSaveAs() { return DoSave(QString()); }

bool CDocumentManager::DoSave(const QString& strPath)
{
    QString strName = strPath;
    if (strName.isEmpty()) {
        const std::optional<QString> strChosen = Prompts().AskSavePath(&m_dialogParent, SuggestedSaveName());
        if (!strChosen)
            return false;
        strName = QFileInfo(WithDefaultExtension(*strChosen)).absoluteFilePath();
    }
    // The path and the recent files change only after a successful write.
    if (!m_doc.OnSaveDocument(ToDocPath(strName)))
        return false;
    m_doc.SetPathName(ToDocPath(strName));
    m_recentFiles.Add(strName);
    m_titleChanged();
    return true;
}

QString CDocumentManager::SuggestedSaveName() const
{
    if (!m_doc.GetPathName().empty())
        return FromDocText(m_doc.GetPathName());
    QString strName = FromDocText(m_doc.GetTitle());
    // A title is no path: keep only what comes before a separator.
    const qsizetype nBad = strName.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
    if (nBad >= 0)
        strName.truncate(nBad);
    return strName + QStringLiteral(".bmk");
}

// True means the caller may replace the document. A failed save, or a cancelled file dialog, gives
// false like Cancel itself, so the changes are not lost.
bool CDocumentManager::SaveModified()
{
    if (!m_doc.IsModified())
        return true;
    switch (Prompts().AskSaveChanges(&m_dialogParent, FromDocText(m_doc.GetTitle()))) {
    case SaveAnswer::Save: return OnFileSave();
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: return false;
    }
    return false;
}
