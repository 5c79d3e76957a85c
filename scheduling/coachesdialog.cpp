#include "scheduling/coachesdialog.h"

#include "platform/prompter.h"
#include "scheduling/coaches.h"
#include "scheduling/editcoachdialog.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QGridLayout>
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

    edtxm = named(new QLineEdit(this), "edtxm");
    edtxm->setMaxLength(10);
    cmbjlc = named(new QComboBox(this), "cmbjlc");
    cmbjlc->setEditable(true);
    cmbjlc->lineEdit()->setMaxLength(12);
    cmbjlc->setInsertPolicy(QComboBox::NoInsert);
    edtlxdh = named(new QLineEdit(this), "edtlxdh");
    edtlxdh->setMaxLength(15);
    edtxlcd1 = named(new QComboBox(this), "edtxlcd1");
    edtxlcd1->setEditable(true);
    edtxlcd1->setInsertPolicy(QComboBox::NoInsert);

    btnadd = named(new QPushButton(QStringLiteral("添加"), this), "btnadd");
    Button1 = named(new QPushButton(QStringLiteral("修改"), this), "Button1");
    Button1->setToolTip(QStringLiteral("请在表格里直接修改"));
    btndele = named(new QPushButton(QStringLiteral("删除"), this), "btndele");
    for (QPushButton* b : {btnadd, Button1, btndele})
        b->setAutoDefault(false);

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("姓  名"), edtxm, this), 0, 0);
    entry->addWidget(edtxm, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("教练车"), cmbjlc, this), 0, 2);
    entry->addWidget(cmbjlc, 0, 3);
    entry->addWidget(labelFor(QStringLiteral("联系电话"), edtlxdh, this), 1, 0);
    entry->addWidget(edtlxdh, 1, 1);
    entry->addWidget(labelFor(QStringLiteral("训练场地"), edtxlcd1, this), 1, 2);
    entry->addWidget(edtxlcd1, 1, 3);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnadd);
    buttons->addWidget(Button1);
    buttons->addWidget(btndele);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    resize(620, 440);

    connect(btnadd, &QPushButton::clicked, this, &CoachesDialog::addCoachFromEntry);
    connect(Button1, &QPushButton::clicked, this, &CoachesDialog::editCurrentCoach);
    connect(btndele, &QPushButton::clicked, this, &CoachesDialog::deleteCurrentCoach);
}

void CoachesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    DBGrid1->reload();
    DBGrid1->setColumnHidden(0, true);
    cmbjlc->clear();
    cmbjlc->addItems(carPlates());
    cmbjlc->setCurrentIndex(-1);
    edtxlcd1->clear();
    edtxlcd1->addItems(groundNames());
    edtxlcd1->setCurrentIndex(-1);
}

void CoachesDialog::addCoachFromEntry()
{
    const CoachFields c{edtxm->text().trimmed(), cmbjlc->currentText().trimmed(), edtlxdh->text().trimmed(),
                        edtxlcd1->currentText().trimmed()};
    if (const QString problem = coachEntryProblem(c); !problem.isEmpty()) {
        prompter().message(problem, QStringLiteral("提示"), Icon::Information);
        (c.name.isEmpty() ? edtxm : edtlxdh)->setFocus();
        return;
    }
    const CoachWrite w = addCoach(c);
    if (w == CoachWrite::NameTaken) {
        prompter().message(coachExistsText(), QStringLiteral("提示"), Icon::Information);
        edtxm->setFocus();
        edtxm->selectAll();
        return;
    }
    if (w != CoachWrite::Done)
        return;   // the runner has said why
    DBGrid1->reload();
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
    deleteCoach(id);
    DBGrid1->reload();
}

} // namespace rv
