#pragma once
#include <QSettings>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/DocumentPrompts.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

// Answers the file dialogs and the save question from queues the test fills, and records
// every question asked. An empty queue answers "cancel".
class ScriptedPrompts : public DocumentPrompts {
public:
    ScriptedPrompts() { SetDocumentPrompts(this); }
    ~ScriptedPrompts() override { SetDocumentPrompts(nullptr); }

    std::optional<QString> AskOpenPath(QWidget*) override { return Take(m_openPaths); }
    std::optional<QString> AskSavePath(QWidget*, const QString& strSuggested) override
    {
        m_suggestedNames.push_back(strSuggested);
        return Take(m_savePaths);
    }
    std::optional<QString> AskExportPath(QWidget*, const QString& strSuggested) override
    {
        m_suggestedNames.push_back(strSuggested);
        return Take(m_exportPaths);
    }
    SaveAnswer AskSaveChanges(QWidget*, const QString& strTitle) override
    {
        m_questions.push_back(SaveChangesQuestion(strTitle));
        if (m_answers.empty())
            return SaveAnswer::Cancel;
        const SaveAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<QString> m_openPaths;
    std::deque<QString> m_savePaths;
    std::deque<QString> m_exportPaths;
    std::deque<SaveAnswer> m_answers;
    std::vector<QString> m_questions;
    std::vector<QString> m_suggestedNames;

private:
    static std::optional<QString> Take(std::deque<QString>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        QString strPath = queue.front();
        queue.pop_front();
        return strPath;
    }
};

// The user's settings in a folder of the test's own, and the drives mapped into it.
class AppTestEnvironment {
public:
    AppTestEnvironment();
    ~AppTestEnvironment();

    QString File(const char* pszName) const { return QString::fromStdString(m_dir.File(pszName)); }
    // A results file written by the document with a recognisable description.
    QString WriteResults(const char* pszName, const char* pszDescription) const;
    static QVariant Setting(const QString& strKey) { return QSettings().value(strKey); }

    TempDir m_dir;
    TempDir m_config;
    MessageRecorder m_messages;
    ScriptedPrompts m_prompts;
};
