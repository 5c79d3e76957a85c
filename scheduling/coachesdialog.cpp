/*
 * Shows the coach table in a grid above a CoachEntry and three buttons. Adding takes the entry's
 * fields through addCoach, editing opens EditCoachDialog for the current row, and deleting asks
 * first and then calls deleteCoach. The grid is reloaded after each of these, and on a show caused
 * by the program, so it reflects 教练信息表 as it stands. The dialog's control members point at the
 * entry's controls.
 */
#include "scheduling/coachesdialog.h"

#include "platform/prompter.h"
#include "scheduling/coachentry.h"
#include "scheduling/editcoachdialog.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

CoachesDialog::CoachesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjiaolian"));
    setWindowTitle(QStringLiteral("教练信息"));

    DBGrid1 = named(new TableGrid(QStringLiteral("教练信息表"), QStringLiteral("id"), this), "DBGrid1");
    DBGrid1->setSelect(QStringLiteral("select id, 姓名,教练车,联系电话,训练场地 from 教练信息表 where 1=1 order by id"));
    DBGrid1->setAccessibleName(QStringLiteral("教练"));

    // Two label-and-control pairs a row; the members below point at the same controls as the
    // entry's.
    entry_ = std::make_unique<CoachEntry>(this, 2);
    edtxm = entry_->edtxm;
    cmbjlc = entry_->cmbjlc;
    edtlxdh = entry_->edtlxdh;
    edtxlcd1 = entry_->edtxlcd1;

    btnadd = named(new QPushButton(QStringLiteral("添加"), this), "btnadd");
    Button1 = named(new QPushButton(QStringLiteral("修改"), this), "Button1");
    Button1->setToolTip(QStringLiteral("请在表格里直接修改"));
    btndele = named(new QPushButton(QStringLiteral("删除"), this), "btndele");
    // These buttons are not auto-default, so pressing Enter in an entry box does not press one of
    // them.
    for (QPushButton* b : {btnadd, Button1, btndele})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnadd);
    buttons->addWidget(Button1);
    buttons->addWidget(btndele);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(entry_->layout());
    layout->addLayout(buttons);
    resize(620, 440);

    connect(btnadd, &QPushButton::clicked, this, &CoachesDialog::addCoachFromEntry);
    connect(Button1, &QPushButton::clicked, this, &CoachesDialog::editCurrentCoach);
    connect(btndele, &QPushButton::clicked, this, &CoachesDialog::deleteCurrentCoach);
}

CoachesDialog::~CoachesDialog() = default;

void CoachesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show caused by the window system, such as restoring the window, keeps the grid and choices
    // as they are. Column 0 is the id from the select; it is hidden but still read by the buttons.
    if (event->spontaneous())
        return;
    DBGrid1->reload();
    DBGrid1->setColumnHidden(0, true);
    entry_->offerChoices();
}

void CoachesDialog::addCoachFromEntry()
{
    if (entry_->refuseIncomplete())
        return;
    const CoachWrite w = addCoach(entry_->fields());
    if (w == CoachWrite::NameTaken) {
        entry_->refuseTakenName();
        return;
    }
    if (w != CoachWrite::Done)
        return;   // the runner has said why
    DBGrid1->reload();
    // The car and ground stay filled for the next coach.
    edtxm->clear();
    edtlxdh->clear();
    edtxm->setFocus();
    prompter().message(QStringLiteral("已添加"), QStringLiteral("提示"), Icon::Information);
}

void CoachesDialog::editCurrentCoach()
{
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    {
        // The editor is closed and destroyed before the grid reloads, whatever its outcome.
        EditCoachDialog editor(id, this);
        editor.exec();
    }
    DBGrid1->reload();
}

void CoachesDialog::deleteCurrentCoach()
{
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("姓名")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗？"), QStringLiteral("询问")))
        return;
    edtxm->setFocus();
    // The outcome of deleteCoach is not read here; the reload shows the table as it now stands.
    deleteCoach(id);
    DBGrid1->reload();
}

} // namespace rv
