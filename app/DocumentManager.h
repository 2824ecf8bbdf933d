#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class CBenchDoc;
class CBenchView;
class CRecentFileList;
class QWidget;

// The window side of the one document: new, open, save and save as with their dialogs,
// the question before unsaved changes are lost, and the recent-file list.
class CDocumentManager {
public:
    CDocumentManager(CBenchDoc& doc, CBenchView& view, CRecentFileList& recentFiles, QWidget& dialogParent,
                     std::function<void()> titleChanged);

    // A new document without the question: the first one of a frame. prepare, when given, makes
    // the choices of a user in it before the form shows it (a sweep given on the command line).
    bool NewDocument(const std::function<void(CBenchDoc&)>& prepare = {});
    // File New: the question, then a new document.
    bool OnFileNew();
    // File Open: the question, the open dialog, then the file.
    bool OnFileOpen();
    // Opens the file after the question; true when it was read and is shown.
    bool OpenDocumentFile(const QString& strPath);
    bool OpenRecentFile(int nIndex);
    // Shows a recorded run's document bytes after the question, as an unsaved document titled
    // strTitle; false when they could not be read (the document is then new).
    bool OpenRunDocument(const QByteArray& document, const QString& strTitle);
    // Save to the document's own file, or save as when it has none.
    bool OnFileSave();
    bool OnFileSaveAs();
    // Asks "要保存更改到 ... 吗?" when the document is modified; false when the user
    // cancelled or the save failed, and the operation that asked must not go on.
    bool SaveModified();

private:
    bool ReadDocumentFile(const QString& strPath);
    bool DoSave(const QString& strPath);   // empty: ask for a name
    QString SuggestedSaveName() const;

    CBenchDoc& m_doc;
    CBenchView& m_view;
    CRecentFileList& m_recentFiles;
    QWidget& m_dialogParent;
    std::function<void()> m_titleChanged;
};

// The name the save dialog's default extension gives: "results" becomes "results.bmk".
QString WithDefaultExtension(const QString& strPath);
