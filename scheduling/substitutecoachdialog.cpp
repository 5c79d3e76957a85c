/*
 * Hands one absent coach's lessons of a stage on a day to another coach. The dialog reloads its
 * date, coach lists and stage choices each time the program shows it. substitute() checks the
 * entries in a fixed order, asks for confirmation, then calls substituteCoach, which rewrites the
 * coach name in 排课记录 and 课程表 inside one transaction. hasLessonsOn and isCoach are the checks it
 * relies on; each runs its own query and only asks whether any row came back.
 */
#include "scheduling/substitutecoachdialog.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "scheduling/choicegroup.h"
#include "scheduling/coaches.h"
#include "data/writebatch.h"
#include "widgets/windowutil.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kCaption = QStringLiteral("提示");
}

bool hasLessonsOn(const QString& coach, const QString& day, const QString& stage)
{
    SqlQuery q(db().connection());
    // Any row at all counts, and a failed query gives no rows, so it reads as no lessons.
    return runSqlFormat(q, QStringLiteral("select 学员 from 排课记录 where 教练='%s' and 预约日期='%s' and 进度状态='%s'"),
                        {coach, day, stage}, true, true) > 0;
}

bool isCoach(const QString& name)
{
    SqlQuery q(db().connection());
    // The name must match 教练信息表.姓名 exactly; the caller trims it first.
    return runSqlFormat(q, QStringLiteral("select 姓名 from 教练信息表 where 姓名='%s'"), {name}, true, true) > 0;
}

int substituteCoach(const QString& absent, const QString& substitute, const QString& day, const QString& stage)
{
    int moved = 0;
    const bool done = writeInOneTransaction([&](WriteBatch& w) {
        // Only the count from 排课记录 is returned; the 课程表 update's count is never checked.
        moved = w.run(QStringLiteral("update 排课记录 set 教练='%s' where 预约日期='%s' and 教练='%s' and 进度状态='%s'"),
                      {substitute, day, absent, stage});
        // The day lists are printed from 课程表, and a cancellation looks
        // its row up there: it follows.
        w.run(QStringLiteral("update 课程表 set 教练='%s' where 训练日期='%s' and 教练='%s' and 进度状态='%s'"),
              {substitute, day, absent, stage});
        // WriteBatch skips the second update after a failed first one, so this single check covers
        // both.
        return !w.failed();
    });
    // A committed run that matched nothing returns 0, not −1.
    return done ? moved : -1;
}

SubstituteCoachDialog::SubstituteCoachDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjltb"));
    setWindowTitle(QStringLiteral("教练替班"));

    dtpzqrq = makeDatePicker(this, "dtpzqrq");
    cmbqueqin = named(new QComboBox(this), "cmbqueqin");
    cmbtiban = named(new QComboBox(this), "cmbtiban");
    for (QComboBox* c : {cmbqueqin, cmbtiban}) {
        // Editable so a name can be typed. NoInsert keeps typed text out of the list, and
        // substitute() reads currentText().
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    rgpjd = named(new QGroupBox(QStringLiteral("进度"), this), "rgpjd");
    // It is built empty; showEvent fills it with the stages.
    rgpjdItems = makeChoiceGroup(rgpjd, {}, 2);
    btnth = named(new QPushButton(QStringLiteral("确认替换"), this), "btnth");
    btngb = named(new QPushButton(QStringLiteral("关闭"), this), "btngb");
    // Without auto-default, neither button becomes the dialog's default when it gets focus.
    btnth->setAutoDefault(false);
    btngb->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->addWidget(labelFor(QStringLiteral("值班日期"), dtpzqrq, this), 0, 0);
    form->addWidget(dtpzqrq, 0, 1);
    form->addWidget(labelFor(QStringLiteral("缺勤教练"), cmbqueqin, this), 1, 0);
    form->addWidget(cmbqueqin, 1, 1);
    form->addWidget(labelFor(QStringLiteral("替班教练"), cmbtiban, this), 2, 0);
    form->addWidget(cmbtiban, 2, 1);
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnth);
    buttons->addWidget(btngb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rgpjd);
    layout->addLayout(buttons);
    resize(380, 280);

    connect(btnth, &QPushButton::clicked, this, &SubstituteCoachDialog::substitute);
    connect(btngb, &QPushButton::clicked, this, &QDialog::close);
}

void SubstituteCoachDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. They
    // keep what the operator entered; a show by the program resets everything.
    if (event->spontaneous())
        return;
    dtpzqrq->setDate(today());
    const QStringList names = coachNames();
    for (QComboBox* c : {cmbqueqin, cmbtiban}) {
        c->clear();
        c->addItems(names);
        // Index −1 leaves both boxes empty, so a coach must be chosen or typed each time.
        c->setCurrentIndex(-1);
    }
    // Only stages whose code lies between '2' and '4' as text are offered.
    refillChoiceGroup(rgpjdItems, readStages(QStringLiteral("bh between '2' and '4'")), 2);
}

void SubstituteCoachDialog::substitute()
{
    // Names are trimmed, so blanks alone count as empty.
    const QString absent = cmbqueqin->currentText().trimmed();
    const QString substitute = cmbtiban->currentText().trimmed();
    const QString day = dateText(dtpzqrq->date());
    const QString stage = chosenCode(rgpjdItems);
    // The checks run in this order, and the first one that fails ends the call with a notice.
    if (absent.isEmpty() || substitute.isEmpty()) {
        prompter().message(QStringLiteral("请填写完整后再执行"), kCaption, Icon::Information);
        return;
    }
    if (stage.isEmpty()) {
        prompter().message(QStringLiteral("请选择进度"), kCaption, Icon::Information);
        return;
    }
    // The stage counts: a coach with lessons of another stage only has none to hand over.
    if (!hasLessonsOn(absent, day, stage)) {
        prompter().message(absent + QStringLiteral("在") + day + QStringLiteral("没有执勤排课记录"), kCaption, Icon::Information);
        return;
    }
    // The absent coach is not looked up in 教练信息表; having lessons on the day is the only check on
    // that side.
    if (!isCoach(substitute)) {
        prompter().message(substitute + QStringLiteral("不是本系统内的教练"), kCaption, Icon::Information);
        return;
    }
    if (!prompter().ask(QStringLiteral("你确认要执行吗"), QStringLiteral("询问")))
        return;
    // Only a positive count is confirmed. Moving 0 records gives no notice, and a −1 has already
    // been reported by the write.
    if (substituteCoach(absent, substitute, day, stage) > 0)
        prompter().message(QStringLiteral("已更新"), kCaption, Icon::Information);
}

} // namespace rv
