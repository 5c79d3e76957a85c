/*
 * Shared base of the exam query windows. The constructor creates the query model and its read-only
 * grid. Subclasses build their controls with dateEdit, button and rangeBeside, place them with
 * layOut, and supply prepareForm, which showEvent calls on each show the program triggers.
 * exportGrid writes the grid's model out as a list.
 */
#include "exams/examquerydialog.h"

#include "data/clock.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

ExamQueryDialog::ExamQueryDialog(const char* objectName, const QString& title, const QString& gridName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", gridName);
}

ExamQueryDialog::~ExamQueryDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void ExamQueryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, such as a restore by the window system, skip prepareForm and keep what
    // the user had entered.
    if (!e->spontaneous())
        prepareForm();
}

QDateEdit* ExamQueryDialog::dateEdit(const char* name)
{
    auto* d = named(new QDateEdit(this), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Every picker starts at today; a subclass's prepareForm may set another date.
    d->setDate(today());
    return d;
}

QPushButton* ExamQueryDialog::button(const char* name, const QString& text)
{
    auto* b = named(new QPushButton(text, this), name);
    b->setAutoDefault(false);
    return b;
}

QLayout* ExamQueryDialog::rangeBeside(const QString& fromLabel, QDateEdit* from, const QString& toLabel, QDateEdit* to,
                                      QWidget* beside)
{
    auto* grid = new QGridLayout;
    grid->addWidget(labelFor(fromLabel, from, this), 0, 0);
    grid->addWidget(from, 0, 1);
    grid->addWidget(labelFor(toLabel, to, this), 1, 0);
    grid->addWidget(to, 1, 1);
    // The extra widget spans both date rows in column 2, and that column takes the spare width.
    grid->addWidget(beside, 0, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}

void ExamQueryDialog::layOut(QLayout* controls, bool controlsOnTop, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    // This installs the dialog's layout. A widget takes only one layout, so layOut is meant to be
    // called once for each dialog.
    auto* layout = new QVBoxLayout(this);
    if (controlsOnTop)
        layout->addLayout(controls);
    layout->addWidget(DBGrid1, 1);
    if (!controlsOnTop)
        layout->addLayout(controls);
    layout->addLayout(row);
    resize(680, 460);
}

void ExamQueryDialog::exportGrid()
{
    // An empty grid is not exported and gives no message.
    if (aq->rowCount() == 0)
        return;
    ListExportOptions options;
    options.warnFirst = true;
    exportList(*aq, options);
}

} // namespace rv
