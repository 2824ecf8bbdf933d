/*
 * Shows a message as a modal box whose picture follows the icon kind, and returns once the box is
 * closed.
 */
#include "app/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/FrameResources.h"
#include "platform/Translate.h"

void QtMessageService::Show(std::string_view text, MessageIcon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: boxIcon = QMessageBox::NoIcon; break;
    case MessageIcon::Stop: boxIcon = QMessageBox::Critical; break;
    case MessageIcon::Information: boxIcon = QMessageBox::Information; break;
    case MessageIcon::Exclamation: boxIcon = QMessageBox::Warning; break;
    }
    // The view need not end in a null byte, so it is copied into a string before its characters
    // are handed on as a key.
    const QString strText = QString::fromStdString(Translate("Messages", std::string(text).c_str()));
    QMessageBox box(boxIcon, QString::fromUtf8(APP_TITLE), strText, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("Messages", "确定"));
    box.exec();
}
