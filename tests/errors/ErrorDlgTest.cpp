/*
 * Opens CErrorDlg on a prepared global error table, reads the lines of its list and ends it in
 * different ways to check the result code. The dialog takes its rows from g_aCompareErrors and
 * their number from g_nCompareErrors, so both are filled before it is constructed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "engine/Globals.h"
#include "errors/ErrorDlg.h"
#include "view/Resource.h"

namespace {

// Runs the dialog's modal loop and acts on the dialog once it is up, as a person would.
int RunModal(CErrorDlg& dlg, const std::function<void(CErrorDlg&)>& act)
{
    // Queued before DoModal because that call blocks; the zero timer fires once the modal loop
    // runs. The action has to end the dialog, or DoModal does not return.
    QTimer::singleShot(0, &dlg, [&dlg, act] { act(dlg); });
    return dlg.DoModal();
}

class ErrorDlgTest : public ::testing::Test {
protected:
    // The count is global and would otherwise carry over into the next test.
    void TearDown() override { g_nCompareErrors = 0; }
};

TEST_F(ErrorDlgTest, ListsTheTableAndEndsByButton)
{
    g_nCompareErrors = 2;
    g_aCompareErrors[0] = {512, 7, 0xAA55AA55, 0};
    // The size is shown in KB with one decimal, 8388608 / 1024 = 8192.0, and both values as eight
    // upper-case hex digits.
    g_aCompareErrors[1] = {8388608, 2097151, 0x55AA55AA, 0x55AA55AB};

    const struct {
        const char* pszHow;
        std::function<void(CErrorDlg&)> act;
        int nResult;
    } aCases[] = {
        {"OK", [](CErrorDlg& d) { d.findChild<QPushButton*>(QString::number(IDOK))->click(); }, IDOK},
        {"log to file", [](CErrorDlg& d) { d.findChild<QPushButton*>(QString::number(IDC_LOG_TO_FILE))->click(); }, 0},
        {"closed", [](CErrorDlg& d) { d.close(); }, IDCANCEL},
        {"Escape", [](CErrorDlg& d) {
             // sendEvent delivers synchronously and doesn't take ownership, so the event can live
             // on the stack.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         }, IDCANCEL},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszHow);
        CErrorDlg dlg;
        QStringList lines;
        const int nResult = RunModal(dlg, [&](CErrorDlg& d) {
            // The lines are collected before the action, while the dialog is still open.
            for (int i = 0; i < d.ErrorList()->count(); ++i)
                lines << d.ErrorList()->item(i)->text();
            c.act(d);
        });
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(lines, (QStringList{"0.5\t7\tAA55AA55\t00000000", "8192.0\t2097151\t55AA55AA\t55AA55AB"}));
    }
}

TEST_F(ErrorDlgTest, FullTableAndEmptyTable)
{
    for (const int nErrors : {MAX_COMPARE_ERRORS, 0}) {
        g_nCompareErrors = nErrors;
        for (int i = 0; i < nErrors; ++i)
            g_aCompareErrors[i] = {4096, i, 0, 1};
        CErrorDlg dlg;
        // Starts at -1 so that an action that never ran can't pass for the empty table's 0.
        int nLines = -1;
        RunModal(dlg, [&](CErrorDlg& d) {
            nLines = d.ErrorList()->count();
            d.accept();
        });
        EXPECT_EQ(nLines, nErrors);
        EXPECT_EQ(dlg.windowTitle(), "I/O 比较错误");
    }
}

} // namespace
