/*
 * Puts the questions about opening, saving, exporting and losing changes either to a person
 * through Qt dialogs or, with nobody there, answers them at once. Callers go through Prompts(),
 * which gives the service g_pPrompts points to, so a command need not know who answers. An empty
 * optional stands for a cancelled dialog in both services, and both take the save question from
 * SaveChangesQuestion.
 */
#include "app/DocumentPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/FrameResources.h"
#include "platform/MessageService.h"
#include "view/BenchView.h"
#include "view/ExportFormats.h"

namespace {

DialogPrompts g_dialogPrompts;
// Never null: SetDocumentPrompts falls back to the dialogs for nullptr, so Prompts() dereferences
// it unchecked.
DocumentPrompts* g_pPrompts = &g_dialogPrompts;

std::optional<QString> RunFileDialog(QFileDialog& dialog)
{
    dialog.setNameFilter(DocumentFileFilter());
    // So that the dialog's overwrite question names the file that will be written.
    dialog.setDefaultSuffix(QStringLiteral("bmk"));
    // Cancelling and accepting without a file both give nullopt, so constFirst below never meets
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}

DocumentPrompts& Prompts() { return *g_pPrompts; }

// Only the pointer is kept: the service must live until another one, or nullptr, is set.
void SetDocumentPrompts(DocumentPrompts* pPrompts) { g_pPrompts = pPrompts ? pPrompts : &g_dialogPrompts; }

QString DocumentFileFilter()
{
    // Two semicolons separate the filters; the dialog starts with the first, which matches the
    // default suffix bmk.
    return QCoreApplication::translate("DocumentPrompts", "Benchmark 结果 (*.bmk);;所有文件 (*.*)");
}

QString SaveChangesQuestion(const QString& strTitle)
{
    return QCoreApplication::translate("DocumentPrompts", "要保存更改到 %1 吗?").arg(strTitle);
}

std::optional<QString> DialogPrompts::AskOpenPath(QWidget* pParent)
{
    QFileDialog dialog(pParent, QCoreApplication::translate("DocumentPrompts", "打开"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog);
}

std::optional<QString> DialogPrompts::AskSavePath(QWidget* pParent, const QString& strSuggested)
{
    QFileDialog dialog(pParent, QCoreApplication::translate("DocumentPrompts", "另存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, where the open dialog insists on an existing
    // file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(strSuggested);
    return RunFileDialog(dialog);
}

std::optional<QString> DialogPrompts::AskExportPath(QWidget* pParent, const QString& strSuggested)
{
    return AskExportName(pParent, QCoreApplication::translate("DocumentPrompts", "导出"), CBenchView::EXPORT_CONTENTS,
                         strSuggested);
}

SaveAnswer DialogPrompts::AskSaveChanges(QWidget* pParent, const QString& strTitle)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(APP_TITLE), SaveChangesQuestion(strTitle),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, pParent);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("DocumentPrompts", "是(&Y)"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("DocumentPrompts", "否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("DocumentPrompts", "取消"));
    // The new labels leave the button codes as they were. Escape or closing the box lands in the
    // default branch and counts as Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return SaveAnswer::Save;
    case QMessageBox::No: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
    }
}

std::optional<QString> HeadlessPrompts::AskOpenPath(QWidget*) { return std::nullopt; }

std::optional<QString> HeadlessPrompts::AskSavePath(QWidget*, const QString&) { return std::nullopt; }

std::optional<QString> HeadlessPrompts::AskExportPath(QWidget*, const QString&) { return std::nullopt; }

SaveAnswer HeadlessPrompts::AskSaveChanges(QWidget*, const QString& strTitle)
{
    // The appended "(否)" records the answer that is given without waiting.
    const QString strText = SaveChangesQuestion(strTitle) + QCoreApplication::translate("DocumentPrompts", " (否)");
    StderrMessageService().Show(strText.toStdString(), MessageIcon::Exclamation);
    return SaveAnswer::Discard;
}
