#pragma once
// The about box: the product picture, the version, the upgrade link and the
// scrolling product note.
#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QLabel;
class QTimer;

namespace rv {

// The address of the upgrade page (setting online/upgrade).
QString upgradePageUrl();
// The lines of the scrolling product note.
QStringList productNote();
// The product picture, drawn.
QPixmap productPicture();

// The scrolling note's arithmetic. The off-screen picture is as high as the
// lines plus the panel plus 100 pixels; the first line starts 100 pixels above
// the panel's bottom edge; each tick shows the picture one pixel lower, and
// the shown offset starts again at the top once it reaches the picture's
// height minus the panel's height.
int notePictureHeight(int lines, int lineHeight, int panelHeight);
int noteFirstLineTop(int panelHeight);
int nextNoteOffset(int offset, int pictureHeight, int panelHeight);

// The panel that shows the note through a window moving down its picture.
class ScrollingNote : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingNote(const QStringList& lines, QWidget* parent = nullptr);
    int offset() const { return offset_; }
    int pictureHeight() const { return picture_.height(); }
    const QPixmap& picture() const { return picture_; }
    // One tick: the picture one pixel lower.
    void step();
    QSize sizeHint() const override { return {360, 160}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void redraw();
    QStringList lines_;
    QPixmap picture_;
    int offset_ = 0;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* Image1;        // the product picture
    QLabel* lblversion;    // 版本号：3.2.8
    QLabel* lblupgrade;    // 点我进行升级
    ScrollingNote* Panel1;   // the scrolling note
    QTimer* Timer1;        // 100 ms

public slots:
    void openUpgradePage();
    void scrollNote();
};

} // namespace rv
