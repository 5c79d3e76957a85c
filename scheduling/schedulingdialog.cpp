/*
 * Plans lessons for the days left in the current month. A program-driven show resets the threshold
 * date, prepares the 31 day boxes and fills the stage choices. Choosing a stage, a slot type or a
 * threshold date reloads the booked students and the stage's duty coaches, and marks the days that
 * already have lessons. A run checks the choices and has assignLessons spread the ticked students
 * over the ticked coaches and days. It then asks for confirmation, writes the plan with progress
 * and drops the served students from the list.
 */
#include "scheduling/schedulingdialog.h"

#include "data/clock.h"
#include "data/codes.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "scheduling/choicegroup.h"
#include "scheduling/schedulingrun.h"
#include "widgets/windowutil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

namespace {
const QString kCaption = QStringLiteral("提示");
const QString kOverwrite = QStringLiteral("0");
const QString kAppend = QStringLiteral("1");

// The button is checkable, so its toggled signal can tick or untick a whole list.
QToolButton* selectAllButton(QWidget* parent, const char* name, const QString& what)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(QStringLiteral("全选"));
    b->setToolTip(QStringLiteral("全选"));
    b->setAccessibleName(QStringLiteral("全选") + what);
    b->setCheckable(true);
    return b;
}
} // namespace

SchedulingDialog::SchedulingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmapk"));
    setWindowTitle(QStringLiteral("自主预排课"));

    grpsj = named(new QGroupBox(QStringLiteral("时间"), this), "grpsj");
    auto* days = new QGridLayout(grpsj);
    // Day d's box is ck[d - 1] and sits at row (d - 1) / 8, column (d - 1) % 8: day 10 lands at
    // row 1, column 1.
    for (int d = 1; d <= 31; ++d) {
        auto* box = new QCheckBox(QString::number(d), grpsj);
        box->setObjectName(QStringLiteral("ck%1").arg(d));
        ck[static_cast<size_t>(d - 1)] = box;
        days->addWidget(box, (d - 1) / 8, (d - 1) % 8);
    }

    RadioGroup2 = named(new QGroupBox(QStringLiteral("进度状态"), this), "RadioGroup2");
    // The group starts with no stages; showEvent fills them.
    RadioGroup2Items = makeChoiceGroup(RadioGroup2, {}, 2);
    rdgsdlx = named(new QGroupBox(QStringLiteral("时段类型"), this), "rdgsdlx");
    rdgsdlxItems = makeChoiceGroup(rdgsdlx,
                                   {{codes::kWeekdays, QStringLiteral("周一至周五")}, {codes::kWeekend, QStringLiteral("周六至周日")}},
                                   2, 0);
    dtpsjf = makeDatePicker(this, "dtpsjf");

    cklsbxy = named(new QListWidget(this), "cklsbxy");
    cklsbjl = named(new QListWidget(this), "cklsbjl");
    spbqx = selectAllButton(this, "spbqx", QStringLiteral("学员"));
    SpeedButton1 = selectAllButton(this, "SpeedButton1", QStringLiteral("教练"));
    stcrs = named(new QLabel(QStringLiteral("总人数"), this), "stcrs");
    stcyx = named(new QLabel(QStringLiteral("已选"), this), "stcyx");

    RadioGroup3 = named(new QGroupBox(QStringLiteral("重复日期的排课记录处理规则"), this), "RadioGroup3");
    RadioGroup3Items = makeChoiceGroup(RadioGroup3, {{kOverwrite, QStringLiteral("覆盖记录")}, {kAppend, QStringLiteral("追加记录")}}, 2, 1);
    pbxy = named(new QProgressBar(this), "pbxy");
    pbxy->setValue(0);
    btnpk = named(new QPushButton(QStringLiteral("执行排课"), this), "btnpk");
    btnpk->setAutoDefault(false);

    auto* threshold = new QHBoxLayout;
    threshold->addWidget(labelFor(QStringLiteral("时间阀"), dtpsjf, this));
    threshold->addWidget(dtpsjf);
    threshold->addStretch();
    auto* choices = new QVBoxLayout;
    choices->addWidget(RadioGroup2);
    choices->addWidget(rdgsdlx);
    choices->addLayout(threshold);
    choices->addWidget(RadioGroup3);
    choices->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(grpsj, 1);
    top->addLayout(choices);

    auto* studentHead = new QHBoxLayout;
    studentHead->addWidget(labelFor(QStringLiteral("学员"), cklsbxy, this));
    studentHead->addStretch();
    studentHead->addWidget(stcrs);
    studentHead->addWidget(stcyx);
    studentHead->addWidget(spbqx);
    auto* students = new QVBoxLayout;
    students->addLayout(studentHead);
    students->addWidget(cklsbxy, 1);
    auto* coachHead = new QHBoxLayout;
    coachHead->addWidget(labelFor(QStringLiteral("教练"), cklsbjl, this));
    coachHead->addStretch();
    coachHead->addWidget(SpeedButton1);
    auto* coaches = new QVBoxLayout;
    coaches->addLayout(coachHead);
    coaches->addWidget(cklsbjl, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(students, 1);
    lists->addLayout(coaches, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pbxy, 1);
    bottom->addWidget(btnpk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(760, 620);

    connect(RadioGroup2Items, &QButtonGroup::idClicked, this, &SchedulingDialog::loadLists);
    connect(rdgsdlxItems, &QButtonGroup::idClicked, this, &SchedulingDialog::loadLists);
    // Another threshold day offers other bookings.
    connect(dtpsjf, &QDateEdit::dateChanged, this, &SchedulingDialog::loadLists);
    // Toggling a select-all button hands the new state to tickAll for its own list.
    connect(spbqx, &QToolButton::toggled, this, [this](bool on) { tickAll(cklsbxy, on); });
    connect(SpeedButton1, &QToolButton::toggled, this, [this](bool on) { tickAll(cklsbjl, on); });
    // Any change to a student entry recounts the ticked ones.
    connect(cklsbxy, &QListWidget::itemChanged, this, &SchedulingDialog::showTickedCount);
    connect(btnpk, &QPushButton::clicked, this, &SchedulingDialog::runScheduling);
}

void SchedulingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    {
        // Signals are blocked so that resetting the date does not call loadLists here.
        const QSignalBlocker quiet(dtpsjf);
        dtpsjf->setDate(today());
    }
    prepareDayBoxes();
    refillChoiceGroup(RadioGroup2Items, readStages(QStringLiteral("bh between '1' and '4'")), 2);
}

void SchedulingDialog::prepareDayBoxes()
{
    // The month and the day are those of this moment; a run checks that they
    // still are.
    preparedDay_ = today();
    const int last = preparedDay_.daysInMonth();
    for (int d = 1; d <= 31; ++d) {
        QCheckBox* box = ck[static_cast<size_t>(d - 1)];
        box->setChecked(false);
        // Only today through the month's last day can be ticked: on day 28 of a 30-day month,
        // boxes 28 to 30 are enabled and 31 is not.
        box->setEnabled(d <= last && d >= preparedDay_.day());
    }
}

bool SchedulingDialog::dayMarked(int day) const
{
    // Days outside 1 to 31 count as unmarked instead of indexing past the boxes.
    return day >= 1 && day <= 31 && ck[static_cast<size_t>(day - 1)]->property("hasLessons").toBool();
}

void SchedulingDialog::markDaysWithLessons()
{
    const QString stage = chosenCode(RadioGroup2Items);
    // Without a chosen stage no day is marked, and earlier marks are cleared.
    const QList<int> marked = stage.isEmpty() ? QList<int>()
                                              : daysWithLessons(stage, preparedDay_.year(), preparedDay_.month());
    for (int d = 1; d <= 31; ++d) {
        QCheckBox* box = ck[static_cast<size_t>(d - 1)];
        const bool has = marked.contains(d);
        box->setProperty("hasLessons", has);
        // Marked days show in red and carry the hasLessons property that dayMarked reads.
        box->setStyleSheet(has ? QStringLiteral("color: red") : QString());
    }
}

void SchedulingDialog::showTickedCount() { stcyx->setText(QString::number(tickedRows(cklsbxy).size())); }

void SchedulingDialog::loadLists()
{
    const QString stage = chosenCode(RadioGroup2Items);
    if (stage.isEmpty())
        return;
    // Blocking itemChanged keeps the count from being redone for each added entry; it is shown
    // once at the end.
    const QSignalBlocker quiet(cklsbxy);
    cklsbxy->clear();
    cklsbjl->clear();
    const std::vector<BookedStudent> students =
        bookedStudents(stage, chosenCode(rdgsdlxItems), dateText(dtpsjf->date()));
    for (const BookedStudent& s : students)
        addEntry(cklsbxy, s.name, s.id, true);
    stcrs->setText(QString::number(students.size()));
    for (const DutyCoach& c : dutyCoachesWithCars(stage)) {
        // A coach entry shows name-car, keeps the name under Qt::UserRole and keeps the car under
        // kCarRole.
        addEntry(cklsbjl, c.name + QLatin1Char('-') + c.car, c.name, true)->setData(kCarRole, c.car);
    }
    showTickedCount();
    markDaysWithLessons();
}

void SchedulingDialog::setRunning(bool running)
{
    // The slot type, the threshold date and the overwrite choice are not in this list and stay
    // enabled during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{grpsj, RadioGroup2, cklsbxy, cklsbjl, spbqx, SpeedButton1, btnpk})
        w->setEnabled(!running);
}

void SchedulingDialog::runScheduling()
{
    const QList<int> studentRows = tickedRows(cklsbxy);
    if (studentRows.isEmpty()) {
        prompter().message(QStringLiteral("没有选择学员不能执行排课操作"), kCaption, Icon::Information);
        return;
    }
    const QList<int> coachRows = tickedRows(cklsbjl);
    if (coachRows.isEmpty()) {
        prompter().message(QStringLiteral("没有选择教练不能执行排课操作"), kCaption, Icon::Information);
        return;
    }
    if (today() != preparedDay_) {
        // The day has changed since the boxes were prepared: the days chosen
        // may lie in the past or in another month now.
        prepareDayBoxes();
        markDaysWithLessons();
        prompter().message(QStringLiteral("日期已经变为%1，请重新选择排课日期").arg(dateText(preparedDay_)), kCaption,
                           Icon::Information);
        // The run stops with every day box unticked, and the days must be picked again.
        return;
    }
    QStringList days;
    for (int d = 1; d <= 31; ++d) {
        const QCheckBox* box = ck[static_cast<size_t>(d - 1)];
        // A disabled box counts as not chosen even if it is ticked.
        if (box->isEnabled() && box->isChecked())
            days << dayText(preparedDay_.year(), preparedDay_.month(), d);
    }
    if (days.isEmpty()) {
        prompter().message(QStringLiteral("你还没有选择日期"), kCaption, Icon::Information);
        return;
    }

    setRunning(true);
    const QString stage = chosenCode(RadioGroup2Items);
    std::vector<qint64> students;
    for (int r : studentRows)
        students.push_back(cklsbxy->item(r)->data(Qt::UserRole).toLongLong());
    std::vector<DutyCoach> coaches;
    for (int r : coachRows)
        coaches.push_back({cklsbjl->item(r)->data(Qt::UserRole).toString(), cklsbjl->item(r)->data(kCarRole).toString()});
    bool whole = false;
    const int perCoach = readDailyCount(stage, &whole);
    // An unreadable daily count is reported, but the run goes on with whatever readDailyCount
    // returned.
    if (!whole)
        prompter().message(QStringLiteral("转换错误"), kCaption, Icon::Warning);
    const LessonPlan plan = assignLessons(students, coaches, perCoach, days);

    // Asked before anything is written: no transaction waits for the answer.
    if (!prompter().ask(QStringLiteral("本次操作产生的记录是否作为最终的排课记录？"), QStringLiteral("询问"))) {
        setRunning(false);
        return;
    }
    // The first plan.served students are those the plan placed; only they are passed on as served.
    const std::vector<qint64> served(students.begin(), students.begin() + plan.served);
    // The maximum is at least 1, because a range of 0 to 0 would make QProgressBar show a busy
    // indicator.
    pbxy->setRange(0, qMax(1, static_cast<int>(plan.lessons.size())));
    pbxy->setValue(0);
    bool bookingGone = false;
    const bool written = writeLessons(
        stage, chosenCode(RadioGroup3Items) == kOverwrite, plan, served,
        [this](int n) {
            // The bar moves every 500 lessons: for 1200 lessons it updates at 500 and 1000, then
            // goes straight to the maximum at the end. Events are processed so the bar repaints,
            // while user input is held back.
            if (n % 500 == 0) {
                pbxy->setValue(n);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        },
        &bookingGone);
    // A failed write resets the bar to 0.
    pbxy->setValue(written ? pbxy->maximum() : 0);
    if (bookingGone) {
        // The list is out of date: read it again as it is now.
        loadLists();
    } else if (written) {
        // The served students leave the list; the others stay ticked.
        const QSignalBlocker quiet(cklsbxy);
        // Served entries are removed from the highest position in studentRows down, so while those
        // rows rise in order, each removal leaves the rows still to be removed in place.
        for (int i = plan.served - 1; i >= 0; --i)
            delete cklsbxy->takeItem(studentRows.at(i));
        // The signals are blocked, so the total and the ticked count are updated by hand.
        stcrs->setText(QString::number(cklsbxy->count()));
        showTickedCount();
        markDaysWithLessons();
    }
    setRunning(false);
}

} // namespace rv
