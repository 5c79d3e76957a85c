/*
 * Sets which coaches are on duty in each stage and how many students a coach takes per day in that
 * stage. The free functions read and write 执勤教练信息表 and the xlrs column of 进度状态表. The dialog keeps
 * the stage on show and the count as loaded, so that changing stage or closing the window saves a
 * changed count before anything else happens. Coaches move between the two lists only after their
 * database change succeeds.
 */
#include "scheduling/dutycoachesdialog.h"

#include "data/database.h"
#include "platform/prompter.h"
#include "scheduling/choicegroup.h"
#include "widgets/windowutil.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

QStringList coachesOffDuty()
{
    // "not exists": a duty row without a name must not hide every coach.
    return readTexts(QStringLiteral("select 姓名 from 教练信息表 a where not exists "
                                    "(select 1 from 执勤教练信息表 b where b.教练姓名=a.姓名) order by a.id"));
}

QStringList dutyCoachesOf(const QString& stage)
{
    QStringList out;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select 教练姓名 from 执勤教练信息表 where 进度状态='%s' order by 教练姓名"),
                               {stage}, true, true);
    // A negative or zero n leaves the list empty, so a failed select shows no duty coaches.
    for (int r = 0; r < n && q.seek(r); ++r)
        out << q.str(0);
    return out;
}

QString dailyCount(const QString& stage)
{
    SqlQuery q(db().connection());
    if (runSqlFormat(q, QStringLiteral("select xss,xlrs from 进度状态表 where bh='%s'"), {stage}, true, true) <= 0)
        return {};
    // xlrs is read by name even though xss is selected as well. A missing row or a null value both
    // give an empty text.
    const QVariant v = q.value(QStringLiteral("xlrs"));
    return v.isNull() ? QString() : v.toString().trimmed();
}

bool saveDailyCount(const QString& stage, int count)
{
    SqlQuery q(db().connection());
    // Succeeds only when a row was updated, so an unknown stage code returns false.
    return runSqlFormat(q, QStringLiteral("update 进度状态表 set xlrs=%d where bh='%s'"), {count, stage}, false, true) > 0;
}

DutyChange putCoachOnDuty(const QString& name, const QString& stage)
{
    SqlQuery q(db().connection());
    // A coach is on duty in one stage at most; another workstation may have
    // put him on duty a moment ago.
    const int n = runSqlFormat(q, QStringLiteral("insert into 执勤教练信息表(教练姓名,进度状态) select '%s','%s' "
                                                 "where not exists (select 1 from 执勤教练信息表 where 教练姓名='%s')"),
                               {name, stage, name}, false, true);
    if (!lastRunError().isEmpty())
        return DutyChange::Failed;
    // No error and no row inserted means the not-exists check found the coach already on duty
    // somewhere.
    return n > 0 ? DutyChange::Done : DutyChange::AlreadyOnDuty;
}

bool takeCoachOffDuty(const QString& name)
{
    SqlQuery q(db().connection());
    runSqlFormat(q, QStringLiteral("delete from 执勤教练信息表 where 教练姓名='%s'"), {name}, false, true);
    // Success is judged only by the absence of an error, so deleting a coach who has no duty row
    // also counts as done.
    return lastRunError().isEmpty();
}

namespace {
void fillNames(QListWidget* list, const QStringList& names)
{
    list->clear();
    for (const QString& name : names)
        addEntry(list, name, name);
}

// Moves the item to the end of the other list.
void moveItem(QListWidget* from, QListWidgetItem* item, QListWidget* to)
{
    to->addItem(from->takeItem(from->row(item)));
}
} // namespace

DutyCoachesDialog::DutyCoachesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmyszpkb"));
    setWindowTitle(QStringLiteral("预设排课表参数"));

    RadioGroup1 = named(new QGroupBox(QStringLiteral("进度"), this), "RadioGroup1");
    RadioGroup1Items = makeChoiceGroup(RadioGroup1,
                                       {{QStringLiteral("1"), QStringLiteral("理论")}, {QStringLiteral("2"), QStringLiteral("倒桩")},
                                        {QStringLiteral("3"), QStringLiteral("场内")}, {QStringLiteral("4"), QStringLiteral("场外")}},
                                       4);
    lsbsyjl = named(new QListWidget(this), "lsbsyjl");
    lsbzqjl = named(new QListWidget(this), "lsbzqjl");
    Button2 = named(new QPushButton(QStringLiteral(">"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("<"), this), "Button3");
    Button2->setAccessibleName(QStringLiteral("执勤"));
    Button3->setAccessibleName(QStringLiteral("取消执勤"));
    Button2->setAutoDefault(false);
    Button3->setAutoDefault(false);
    edtxlrs = named(new QLineEdit(this), "edtxlrs");
    // Limits the count to at most two digits, 0 to 99, so toInt in saveChangedCount always gets
    // digits.
    acceptOnly(edtxlrs, QStringLiteral("0-9"), 2);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(Button2);
    moves->addWidget(Button3);
    moves->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(labelFor(QStringLiteral("所有教练"), lsbsyjl, this), 0, 0);
    lists->addWidget(labelFor(QStringLiteral("执勤教练"), lsbzqjl, this), 0, 2);
    lists->addWidget(lsbsyjl, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lsbzqjl, 1, 2);
    auto* count = new QHBoxLayout;
    count->addWidget(labelFor(QStringLiteral("教练带练学员数"), edtxlrs, this));
    count->addWidget(edtxlrs);
    count->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(lists, 1);
    layout->addLayout(count);
    resize(460, 420);

    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, &DutyCoachesDialog::chooseStage);
    connect(Button2, &QPushButton::clicked, this, &DutyCoachesDialog::putSelectedOnDuty);
    connect(Button3, &QPushButton::clicked, this, &DutyCoachesDialog::takeSelectedOffDuty);
    connect(lsbsyjl, &QListWidget::itemDoubleClicked, this, &DutyCoachesDialog::putSelectedOnDuty);
    connect(lsbzqjl, &QListWidget::itemDoubleClicked, this, &DutyCoachesDialog::takeSelectedOffDuty);
}

bool DutyCoachesDialog::saveChangedCount()
{
    const QString typed = edtxlrs->text().trimmed();
    // Nothing is saved before any stage has been shown, when the count is unchanged, or when the
    // field is empty. An empty field therefore keeps the stored count.
    if (stageOnShow_.isEmpty() || typed == loadedCount_ || typed.isEmpty())
        return true;
    if (!saveDailyCount(stageOnShow_, typed.toInt()))
        return false;
    // The saved text becomes the loaded count, so a later change of stage or a close does not save
    // it again.
    loadedCount_ = typed;
    return true;
}

void DutyCoachesDialog::chooseStage(int position)
{
    const QAbstractButton* chosen = RadioGroup1Items->button(position);
    if (!chosen)
        return;
    const QString stage = chosen->property("code").toString();
    if (!stageOnShow_.isEmpty() && edtxlrs->text().trimmed() != loadedCount_) {
        if (edtxlrs->text().trimmed().isEmpty()) {
            // Puts the radio choice back on the stage on show, so the buttons keep matching the
            // count and lists displayed.
            chooseCode(RadioGroup1Items, stageOnShow_);
            prompter().message(QStringLiteral("带练人数不能为空"), QStringLiteral("提示"), Icon::Information);
            edtxlrs->setFocus();
            return;
        }
        if (!saveChangedCount()) {
            // Not stored (reported): the stage stays on show with what was typed.
            chooseCode(RadioGroup1Items, stageOnShow_);
            return;
        }
    }
    showStage(stage);
}

void DutyCoachesDialog::showStage(const QString& stage)
{
    stageOnShow_ = stage;
    // Reloads the count and both lists from the database, which drops any unsaved edit and any
    // moves made elsewhere.
    loadedCount_ = dailyCount(stage);
    edtxlrs->setText(loadedCount_);
    fillNames(lsbsyjl, coachesOffDuty());
    fillNames(lsbzqjl, dutyCoachesOf(stage));
}

void DutyCoachesDialog::putSelectedOnDuty()
{
    if (lsbsyjl->count() == 0)
        return;
    QListWidgetItem* item = lsbsyjl->currentItem();
    if (!item) {
        prompter().message(QStringLiteral("请选择一名教练！"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    // Works on the stage on show. Before any stage is chosen this is an empty code.
    switch (putCoachOnDuty(item->data(Qt::UserRole).toString(), stageOnShow_)) {
    case DutyChange::Done:
        moveItem(lsbsyjl, item, lsbzqjl);
        break;
    case DutyChange::AlreadyOnDuty:
        showStage(stageOnShow_);   // another workstation was faster: show how things stand
        break;
    case DutyChange::Failed:
        break;   // reported; the lists stay as they are
    }
}

void DutyCoachesDialog::takeSelectedOffDuty()
{
    if (lsbzqjl->count() == 0)
        return;
    QListWidgetItem* item = lsbzqjl->currentItem();
    if (!item) {
        prompter().message(QStringLiteral("请选择执勤教练！"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (takeCoachOffDuty(item->data(Qt::UserRole).toString()))
        moveItem(lsbzqjl, item, lsbsyjl);
}

void DutyCoachesDialog::done(int result)
{
    // A count typed for the stage on show is kept when the window closes.
    saveChangedCount();
    QDialog::done(result);
}

} // namespace rv
