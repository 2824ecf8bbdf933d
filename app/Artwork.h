#pragma once
#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn here: the tool bar's 16 x 15 button images and the
// application icon (icon 128).
QPixmap ToolBarImage(int nID);
QIcon AppIcon();
QPixmap AppIconPixmap(int nSize);
