#pragma once
#include <QString>
#include <optional>

class QWidget;

enum class SaveAnswer { Save, Discard, Cancel };

// The questions the document commands put to the user: the open and save-as file dialogs
// and "save the changes?". Real dialogs for a person; tests install scripted answers.
class DocumentPrompts {
public:
    virtual ~DocumentPrompts() = default;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> AskOpenPath(QWidget* pParent) = 0;
    virtual std::optional<QString> AskSavePath(QWidget* pParent, const QString& strSuggested) = 0;
    // The file to export to; its suffix says the format.
    virtual std::optional<QString> AskExportPath(QWidget* pParent, const QString& strSuggested) = 0;
    virtual SaveAnswer AskSaveChanges(QWidget* pParent, const QString& strTitle) = 0;
};

// The prompts in force: the dialogs, unless another service was installed.
DocumentPrompts& Prompts();
// Installs a service (not owned); nullptr restores the dialogs.
void SetDocumentPrompts(DocumentPrompts* pPrompts);

// The file filter of both dialogs and the question's text.
QString DocumentFileFilter();
QString SaveChangesQuestion(const QString& strTitle);

// The file dialogs and a message box with 是, 否 and 取消.
class DialogPrompts : public DocumentPrompts {
public:
    std::optional<QString> AskOpenPath(QWidget* pParent) override;
    std::optional<QString> AskSavePath(QWidget* pParent, const QString& strSuggested) override;
    std::optional<QString> AskExportPath(QWidget* pParent, const QString& strSuggested) override;
    SaveAnswer AskSaveChanges(QWidget* pParent, const QString& strTitle) override;
};

// Nobody is there to answer: the dialogs are cancelled and the question, written to
// standard error, is answered "discard", so that the program never waits.
class HeadlessPrompts : public DocumentPrompts {
public:
    std::optional<QString> AskOpenPath(QWidget* pParent) override;
    std::optional<QString> AskSavePath(QWidget* pParent, const QString& strSuggested) override;
    std::optional<QString> AskExportPath(QWidget* pParent, const QString& strSuggested) override;
    SaveAnswer AskSaveChanges(QWidget* pParent, const QString& strTitle) override;
};
