/*
 * Builds controls that several query windows reuse. These are a date picker, a combo box filled
 * from a select, a radio group laid out in a grid, and the status, log and progress parts of an
 * SMS list window together with the row that holds them.
 */
#include "scheduling/querycontrols.h"

#include "data/database.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

namespace rv {

QDateEdit* datePicker(QWidget* parent, const char* objectName)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(objectName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

void fillChoices(QComboBox* box, const QString& select)
{
    box->clear();
    SqlQuery q(db().connection());
    const int n = runSql(q, select, true, true);
    // The current row is read before stepping, so the loop expects runSql to leave q on the first
    // of its n rows; an n of 0 leaves the box empty.
    for (int i = 0; i < n; ++i, q.next())
        box->addItem(q.str(0));
    box->setCurrentIndex(-1);
}

QButtonGroup* choiceGroup(QGroupBox* box, const QStringList& items, int columns)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        b->setObjectName(box->objectName() + QStringLiteral("_%1").arg(i));
        group->addButton(b, i);
        // Items fill the rows left to right: with 2 columns, item 3 goes to row 1, column 1.
        layout->addWidget(b, i / columns, i % columns);
    }
    return group;
}

SmsListParts makeSmsListParts(QWidget* window)
{
    SmsListParts p;
    p.sstate = new QLabel(QStringLiteral("状态"), window);
    p.sstate->setObjectName(QStringLiteral("sstate"));
    p.sstate->setWordWrap(true);
    p.memsm = new QPlainTextEdit(window);
    p.memsm->setObjectName(QStringLiteral("memsm"));
    p.memsm->setReadOnly(true);
    p.memsm->setAccessibleName(QStringLiteral("发送记录"));
    p.memsm->hide();
    p.pbsend = new QProgressBar(window);
    p.pbsend->setObjectName(QStringLiteral("pbsend"));
    p.pbsend->hide();
    return p;
}

QHBoxLayout* smsButtonRow(const SmsListParts& parts, std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    // Only the status text stretches; the bar and the buttons keep their size.
    row->addWidget(parts.sstate, 1);
    row->addWidget(parts.pbsend);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace rv
