#include "scheduling/editcoachdialog.h"

#include "platform/prompter.h"
#include "scheduling/coaches.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

EditCoachDialog::EditCoachDialog(qint64 coachId, QWidget* parent) : QDialog(parent), id_(coachId)
{
    setObjectName(QStringLiteral("frmgxjlxx"));
    setWindowTitle(QStringLiteral("修改教练信息"));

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
    btnbc = named(new QPushButton(QStringLiteral("保存"), this), "btnbc");
    btngb = named(new QPushButton(QStringLiteral("关闭"), this), "btngb");
    btnbc->setAutoDefault(false);
    btngb->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->addWidget(labelFor(QStringLiteral("姓  名"), edtxm, this), 0, 0);
    form->addWidget(edtxm, 0, 1);
    form->addWidget(labelFor(QStringLiteral("教练车"), cmbjlc, this), 1, 0);
    form->addWidget(cmbjlc, 1, 1);
    form->addWidget(labelFor(QStringLiteral("联系电话"), edtlxdh, this), 2, 0);
    form->addWidget(edtlxdh, 2, 1);
    form->addWidget(labelFor(QStringLiteral("训练场地"), edtxlcd1, this), 3, 0);
    form->addWidget(edtxlcd1, 3, 1);
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnbc);
    buttons->addWidget(btngb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 220);

    connect(btnbc, &QPushButton::clicked, this, &EditCoachDialog::saveCoach);
    connect(btngb, &QPushButton::clicked, this, &QDialog::close);
}

void EditCoachDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    cmbjlc->clear();
    cmbjlc->addItems(carPlates());
    edtxlcd1->clear();
    edtxlcd1->addItems(groundNames());
    CoachFields c;
    readCoach(id_, &c);
    edtxm->setText(c.name);
    edtlxdh->setText(c.phone);
    cmbjlc->setCurrentIndex(-1);
    cmbjlc->setEditText(c.car);
    edtxlcd1->setCurrentIndex(-1);
    edtxlcd1->setEditText(c.ground);
}

void EditCoachDialog::saveCoach()
{
    const CoachFields c{edtxm->text().trimmed(), cmbjlc->currentText().trimmed(), edtlxdh->text().trimmed(),
                        edtxlcd1->currentText().trimmed()};
    if (const QString problem = coachEntryProblem(c); !problem.isEmpty()) {
        prompter().message(problem, QStringLiteral("提示"), Icon::Information);
        (c.name.isEmpty() ? edtxm : edtlxdh)->setFocus();
        return;
    }
    switch (updateCoach(id_, c)) {
    case CoachWrite::Done:
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
        break;
    case CoachWrite::NameTaken:
        prompter().message(coachExistsText(), QStringLiteral("提示"), Icon::Information);
        edtxm->setFocus();
        edtxm->selectAll();
        break;
    case CoachWrite::Missing:
    case CoachWrite::Failed:
        break;   // nothing changed; a failure was reported
    }
}

} // namespace rv
