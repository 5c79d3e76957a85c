/*
 * Exports one spreadsheet day list per ticked coach for the chosen day and stage, with a progress
 * bar. On each program-driven show it reloads all coach names as ticked entries, resets the day to
 * today and rereads the school. exportDayLists locks the inputs, makes sure the folder exists,
 * then calls exportCoach for each ticked coach in list order. It stops at the first false result,
 * and shows the success message only when every coach was handled.
 */
#include "scheduling/daylistsdialog.h"

#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "scheduling/choicegroup.h"
#include "scheduling/coaches.h"
#include "scheduling/daylist.h"
#include "widgets/windowutil.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kCaption = QStringLiteral("提示");
}

DayListsDialog::DayListsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcoutpkb"));
    setWindowTitle(QStringLiteral("输出课程表"));

    cklsbzqjl = named(new QListWidget(this), "cklsbzqjl");
    spbqx = named(new QToolButton(this), "spbqx");
    spbqx->setText(QStringLiteral("全选"));
    spbqx->setToolTip(QStringLiteral("全选"));
    spbqx->setCheckable(true);
    dtpqsrq = makeDatePicker(this, "dtpqsrq");
    rgpjd = named(new QGroupBox(QStringLiteral("进度"), this), "rgpjd");
    rgpjdItems = makeChoiceGroup(rgpjd,
                                 {{codes::kStageStakes, QStringLiteral("科二桩杆")}, {codes::kStageCourse, QStringLiteral("科二项目路")},
                                  {codes::kStageRoad, QStringLiteral("科三")}},
                                 3, 0);
    btndc = named(new QPushButton(QStringLiteral("导出.."), this), "btndc");
    btndc->setAutoDefault(false);
    prbdczt = named(new QProgressBar(this), "prbdczt");
    prbdczt->setValue(0);
    StaticText2 = named(new QLabel(QStringLiteral("导出的文件放置在排课表文件夹下"), this), "StaticText2");

    auto* head = new QHBoxLayout;
    head->addWidget(labelFor(QStringLiteral("执勤教练"), cklsbzqjl, this));
    head->addStretch();
    head->addWidget(spbqx);
    auto* day = new QHBoxLayout;
    day->addWidget(labelFor(QStringLiteral("日期"), dtpqsrq, this));
    day->addWidget(dtpqsrq);
    day->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prbdczt, 1);
    bottom->addWidget(btndc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(cklsbzqjl, 1);
    layout->addLayout(day);
    layout->addWidget(rgpjd);
    layout->addWidget(StaticText2);
    layout->addLayout(bottom);
    resize(420, 520);

    // The select-all button ticks or unticks every entry as it toggles. Ticks set by hand
    // afterwards do not change the button's state.
    connect(spbqx, &QToolButton::toggled, this, [this](bool on) { tickAll(cklsbzqjl, on); });
    connect(btndc, &QPushButton::clicked, this, &DayListsDialog::exportDayLists);
}

void DayListsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    cklsbzqjl->clear();
    for (const QString& name : coachNames())
        addEntry(cklsbzqjl, name, name, true);
    dtpqsrq->setDate(today());
    school_ = db().param(QStringLiteral("10")).trimmed();
}

void DayListsDialog::setInputEnabled(bool enabled)
{
    // The coach list and the select-all button stay enabled during an export. Only the button,
    // date and stage choice are locked.
    btndc->setEnabled(enabled);
    dtpqsrq->setEnabled(enabled);
    rgpjd->setEnabled(enabled);
}

bool DayListsDialog::exportCoach(const QString& coach, const QString& day, const QString& stage)
{
    DayList list;
    if (!readDayList(coach, day, stage, &list))
        return false;
    // A coach with no lessons is told about and returns true, so the run goes on with the next
    // coach and no file is written for him.
    if (list.students.empty()) {
        prompter().message(coach + QStringLiteral("在") + day + QStringLiteral("所选进度下，没有排课记录。"), kCaption,
                           Icon::Information);
        return true;
    }
    QString error;
    if (!dayListWorkbook(list, school_).save(dayListPath(list), &error)) {
        prompter().message(error, kCaption, Icon::Warning);
        return false;
    }
    return true;
}

void DayListsDialog::exportDayLists()
{
    setInputEnabled(false);
    // mkpath succeeds when the folder already exists, so the save in exportCoach always has a
    // folder to write into.
    QDir().mkpath(dayListFolder());
    const QString day = dateText(dtpqsrq->date());
    const QString stage = chosenCode(rgpjdItems);
    const int coaches = cklsbzqjl->count();
    // qMax keeps the range at least 0..1, so an empty coach list does not give a 0..0 bar.
    prbdczt->setRange(0, qMax(1, coaches));
    prbdczt->setValue(0);
    bool completed = true;
    for (int i = 0; i < coaches && completed; ++i) {
        const QListWidgetItem* item = cklsbzqjl->item(i);
        if (item->checkState() == Qt::Checked)
            completed = exportCoach(item->data(Qt::UserRole).toString(), day, stage);
        // The bar is set to the index just finished, so it trails by one until completion sets it
        // to the maximum.
        prbdczt->setValue(i);
        // Repaints the bar and lets other events run while user input stays blocked, so no extra
        // clicks arrive during the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (completed) {
        prbdczt->setValue(prbdczt->maximum());
        prompter().message(QStringLiteral("已将所有排课表导出到“排课表”文件夹下"), kCaption, Icon::Information);
    }
    setInputEnabled(true);
}

} // namespace rv
