#pragma once
// A radio group as the exam query windows have them: a titled box of radio
// buttons in columns, each item carrying its code as data (the stage groups
// carry `bh`), none chosen until the operator or the window chooses one.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace rv {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, int columns, QWidget* parent = nullptr);

    // Replaces the items; `codes` holds the data of each (same length).
    void setItems(const QStringList& texts, const QStringList& codes);
    // Fills the items from "select bh,statename from 进度状态表 where
    // <condition> order by bh" (a fixed condition of the window); the stage
    // names are the texts, the codes their data. False when the select failed
    // (reported).
    bool fillStages(const QString& condition);

    int itemIndex() const;            // -1 when none is chosen
    void setItemIndex(int index);     // -1 chooses none
    QString code() const;             // the chosen item's code, "" when none
    QString text() const;             // the chosen item's text, "" when none
    int count() const;

private:
    QButtonGroup* group_;
    QGridLayout* layout_;
    int columns_;
    QStringList codes_;
};

} // namespace rv
