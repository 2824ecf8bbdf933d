#pragma once
#include <QComboBox>
#include <string>

class DriveTable;
class QFontMetrics;

// "[-c-] /home/…/bench": a drive item cut to nWidth pixels. Its "[-x-] " start stays whole and
// the root is cut in the middle, between folders; where not even "…/bench" fits, its end
// is kept ("…ench").
QString ShortenedDriveItem(const QString& strItem, const QFontMetrics& fm, int nWidth);

// The root, its file system, device and model, and its free space; for a root that cannot be
// read, why not.
QString DriveToolTip(const std::string& strRoot);

// The drive list (1000): one item "[-x-] root" per drive, the item text whole for the form to
// read, shown as much as fits in the closed field and in the list, with the drive described in
// each item's tool tip and in the field's.
class CDriveCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CDriveCombo(QWidget* pParent);

    // The table's drives, sorted, nothing selected; the open list as wide as its roots where
    // the form has room to its right.
    void Fill(const DriveTable& table);
    // What the closed field shows of the selected item.
    QString FieldText() const;
    // What the open list shows of item nIndex in a row nWidth pixels wide.
    QString ListText(int nIndex, int nWidth) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
};
