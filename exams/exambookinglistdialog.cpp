/*
 * Builds the booking list for one subject. Waiting students and exam sites are loaded into two
 * check lists. The ticked ones are placed site by site and written as bookings for the chosen
 * date, and that date's bookings can be exported as roster or name-list sheets. Each list item
 * carries its whole record in Qt::UserRole, so the ticked records come back in list order, which
 * is the order in which planPlacements fills the sites. prepareForm runs on every show requested
 * by the program: it resets the date, reloads both lists and reads school_, which both exports put
 * into their layouts.
 */
#include "exams/exambookinglistdialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "exams/examassignment.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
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

// Statements of the assignment carry this many students each.
constexpr int kRowsPerStatement = 100;

// Sheets are written into this folder under homePath, and the folder is opened after a successful
// export.
const QString kFolder = QStringLiteral("约考单");

// Ticks or unticks every item of a list at once (one recount afterwards).
void tickAll(QListWidget* list, bool on)
{
    // Blocking the list's signals keeps itemChanged from firing once per item, so the caller
    // recounts once instead of once per item.
    const QSignalBlocker block(list);
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state);
    list->viewport()->update();
}

// Returns the records stored in Qt::UserRole of the checked items, in list order. T must be the
// type stored there (WaitingStudent or ExamSite), otherwise value<T>() yields a
// default-constructed T.
template <class T>
QList<T> tickedRecords(const QListWidget* list)
{
    QList<T> out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->checkState() == Qt::Checked)
            out.append(item->data(Qt::UserRole).value<T>());
    }
    return out;
}

// The button is checkable, so its toggled(bool) carries whether every item is to be ticked or
// unticked.
QToolButton* tickAllButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setCheckable(true);
    b->setText(QStringLiteral("全选"));
    b->setToolTip(QStringLiteral("全选"));
    return b;
}

} // namespace

bool loadBookedLines(const QString& date, const QString& subject, QList<RosterLine>* out)
{
    out->clear();
    SqlQuery q(db().connection());
    // Rows are ordered by theory pass day, with missing days first because they become '', and
    // then by booking id.
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,a.联系电话,a.身份证号码,a.驾照类型,a.技能编号 from 约考记录表 a,学员信息表 b "
                                              "where a.学员=b.id and a.考试日期='%s' and a.进度状态='%s' "
                                              "order by coalesce(b.理论通过日期,''),a.id"),
                               {date, subject}, true, true);
    if (n < 0)
        return false;
    out->reserve(n);
    for (int r = 0; r < n && q.seek(r); ++r)
        out->append(RosterLine{q.str(0), q.str(2), q.str(3), q.str(4), q.str(1)});
    return true;
}

bool countBookingsByLicenceType(const QString& date, const QString& subject, QList<QPair<QString, int>>* out)
{
    out->clear();
    SqlQuery q(db().connection());
    // coalesce puts null and empty licence types into one group counted under ''; order by 1 sorts
    // the groups by that text.
    const int n = runSqlFormat(q,
                               QStringLiteral("select coalesce(a.驾照类型,'') as 驾照类型,count(*) as rs from 约考记录表 a,学员信息表 b "
                                              "where a.学员=b.id and a.考试日期='%s' and a.进度状态='%s' "
                                              "group by coalesce(a.驾照类型,'') order by 1"),
                               {date, subject}, true, true);
    if (n < 0)
        return false;
    for (int r = 0; r < n && q.seek(r); ++r)
        out->append({q.str(0), static_cast<int>(q.integer(1))});
    return true;
}

// For example, (C1,3),(C2,2) gives "C1:3人 C2:2人  合计:5人", with two spaces before the total. An
// empty list gives " 合计:0人".
QString licenceTotalsText(const QList<QPair<QString, int>>& counts)
{
    QString text;
    int total = 0;
    for (const auto& [type, count] : counts) {
        text += type + QLatin1Char(':') + QString::number(count) + QStringLiteral("人 ");
        total += count;
    }
    return text + QStringLiteral(" 合计:") + QString::number(total) + QStringLiteral("人");
}

// An unknown subject code still yields a subject with that code and its other fields empty, so the
// dialog opens either way.
ExamBookingListDialog::ExamBookingListDialog(const QString& subject, QWidget* parent)
    : QDialog(parent), subject_(examSubject(subject).value_or(ExamSubject{subject, {}, {}, {}, {}}))
{
    setObjectName(QStringLiteral("frmykd"));
    setWindowTitle(QStringLiteral("生成约考单"));

    DateTimePicker1 = named(new QDateEdit(this), "DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setDate(today());

    cklsbxy = named(new QListWidget(this), "cklsbxy");
    cklsbxy->setUniformItemSizes(true);
    cklsbxy->setAccessibleName(QStringLiteral("学员列表"));
    stcfhtjrs = named(new QLabel(QStringLiteral("0"), this), "stcfhtjrs");
    stcfhtjrs->setAccessibleName(QStringLiteral("总人数"));
    stcyx = named(new QLabel(QStringLiteral("0"), this), "stcyx");
    stcyx->setAccessibleName(QStringLiteral("已选"));
    spbqx = tickAllButton(this, "spbqx");

    cklsbkd = named(new QListWidget(this), "cklsbkd");
    cklsbkd->setAccessibleName(QStringLiteral("考点列表"));
    SpeedButton1 = tickAllButton(this, "SpeedButton1");

    Button3 = named(new QPushButton(QStringLiteral("批量分派到考点"), this), "Button3");
    btndc = named(new QPushButton(QStringLiteral("导出(花名册).."), this), "btndc");
    btnrymd = named(new QPushButton(QStringLiteral("导出(人员名单).."), this), "btnrymd");
    Button1 = named(new QPushButton(QStringLiteral("提取学员"), this), "Button1");
    // The extract button stays hidden, but it is still connected to loadStudents, which
    // prepareForm calls in any case.
    Button1->hide();
    for (QPushButton* b : {Button3, btndc, btnrymd, Button1})
        b->setAutoDefault(false);
    StaticText2 = named(new QLabel(QStringLiteral("输出的报表存放在约考单文件夹下"), this), "StaticText2");
    StaticText2->setStyleSheet(QStringLiteral("color: green"));
    pbwrite = named(new QProgressBar(this), "pbwrite");
    // The progress bar is visible only while sheets are being written.
    pbwrite->hide();

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(labelFor(QStringLiteral("考试日期"), DateTimePicker1, this));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addStretch();

    auto* students = new QGridLayout;
    students->addWidget(labelFor(QStringLiteral("学员列表"), cklsbxy, this), 0, 0);
    students->addWidget(spbqx, 0, 1, Qt::AlignRight);
    students->addWidget(cklsbxy, 1, 0, 1, 2);
    auto* counts = new QHBoxLayout;
    counts->addWidget(labelFor(QStringLiteral("总人数"), stcfhtjrs, this));
    counts->addWidget(stcfhtjrs);
    counts->addSpacing(12);
    counts->addWidget(labelFor(QStringLiteral("已选"), stcyx, this));
    counts->addWidget(stcyx);
    counts->addStretch();
    students->addLayout(counts, 2, 0, 1, 2);

    auto* sites = new QGridLayout;
    sites->addWidget(labelFor(QStringLiteral("考点列表"), cklsbkd, this), 0, 0);
    sites->addWidget(SpeedButton1, 0, 1, Qt::AlignRight);
    sites->addWidget(cklsbkd, 1, 0, 1, 2);

    auto* lists = new QHBoxLayout;
    lists->addLayout(students, 1);
    lists->addLayout(sites, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(btndc);
    buttons->addWidget(btnrymd);
    buttons->addWidget(Button1);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    layout->addWidget(StaticText2);
    layout->addWidget(pbwrite);
    resize(640, 520);

    // Any change to a student item, including its tick, recounts the ticked students.
    connect(cklsbxy, &QListWidget::itemChanged, this, &ExamBookingListDialog::countTickedStudents);
    connect(spbqx, &QToolButton::toggled, this, &ExamBookingListDialog::tickAllStudents);
    connect(SpeedButton1, &QToolButton::toggled, this, &ExamBookingListDialog::tickAllSites);
    connect(Button3, &QPushButton::clicked, this, &ExamBookingListDialog::assignToSites);
    connect(btndc, &QPushButton::clicked, this, &ExamBookingListDialog::exportRosters);
    connect(btnrymd, &QPushButton::clicked, this, &ExamBookingListDialog::exportNameLists);
    connect(Button1, &QPushButton::clicked, this, &ExamBookingListDialog::loadStudents);
}

void ExamBookingListDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows from the window system keep the ticks; only a show requested by the
    // program resets the form.
    if (!e->spontaneous())
        prepareForm();
}

void ExamBookingListDialog::prepareForm()
{
    DateTimePicker1->setDate(today());
    loadSites();
    // school_ is re-read on each preparation and feeds both export layouts.
    school_ = db().param(QStringLiteral("10"));
    loadStudents();
}

void ExamBookingListDialog::loadSites()
{
    cklsbkd->clear();
    QList<ExamSite> sites;
    // The load's result is not checked, so on failure the site list stays empty.
    loadExamSites(&sites);
    for (const ExamSite& s : sites) {
        auto* item = new QListWidgetItem(s.name, cklsbkd);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, QVariant::fromValue(s));
        item->setToolTip(QStringLiteral("%1（限报%2人）").arg(s.address).arg(s.limit));
    }
    // The tick-all button is reset without emitting toggled, since every site was just added
    // unticked.
    const QSignalBlocker block(SpeedButton1);
    SpeedButton1->setChecked(false);
}

void ExamBookingListDialog::loadStudents()
{
    QList<WaitingStudent> students;
    loadWaitingStudents(subject_.code, &students);
    {
        // Signals are blocked so that setCheckState does not trigger a recount per item, and
        // repaints are switched off for the whole batch.
        const QSignalBlocker block(cklsbxy);
        cklsbxy->setUpdatesEnabled(false);
        cklsbxy->clear();
        for (const WaitingStudent& s : students) {
            auto* item = new QListWidgetItem(s.name);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, QVariant::fromValue(s));
            item->setToolTip(s.idNumber);
            cklsbxy->addItem(item);
        }
        cklsbxy->setUpdatesEnabled(true);
    }
    stcfhtjrs->setText(QString::number(students.size()));
    // This is the same silent reset as for the sites, followed by one recount, which gives 0 for
    // the fresh list.
    const QSignalBlocker block(spbqx);
    spbqx->setChecked(false);
    countTickedStudents();
}

void ExamBookingListDialog::countTickedStudents()
{
    int n = 0;
    for (int i = 0; i < cklsbxy->count(); ++i)
        n += cklsbxy->item(i)->checkState() == Qt::Checked ? 1 : 0;
    stcyx->setText(QString::number(n));
}

void ExamBookingListDialog::tickAllStudents(bool on)
{
    // tickAll blocks the list's signals, so the recount has to be done here.
    tickAll(cklsbxy, on);
    countTickedStudents();
}

// Sites have no counter, so nothing else follows the ticking.
void ExamBookingListDialog::tickAllSites(bool on) { tickAll(cklsbkd, on); }

void ExamBookingListDialog::assignToSites()
{
    Prompter& p = prompter();
    const QList<WaitingStudent> students = tickedRecords<WaitingStudent>(cklsbxy);
    if (students.isEmpty()) {
        p.info(QStringLiteral("你还没有选择学员"));
        return;
    }
    const QList<ExamSite> sites = tickedRecords<ExamSite>(cklsbkd);
    if (sites.isEmpty()) {
        p.info(QStringLiteral("你还没有选择考点"));
        return;
    }
    // Fit is checked against the ticked sites only. A site whose limit is below 1 still counts as
    // one place, and planPlacements moves on from it after one student.
    const PlacementPlan plan = planPlacements(students, sites);
    if (!plan.fits) {
        p.info(capacityRefusal(plan.places, static_cast<int>(students.size())));
        return;
    }
    // Asked before anything is written: no transaction waits for the answer.
    if (!p.ask(QStringLiteral("是否将本次执行产生的记录作为最终结果？"), QStringLiteral("询问")))
        return;
    // Each statement carries up to kRowsPerStatement students of one site, and the picker's date
    // is passed as text.
    const AssignmentOutcome o = writePlacements(plan.placements, dateText(DateTimePicker1->date()), subject_.code,
                                                kRowsPerStatement);
    // Taken means everything was rolled back because a student had left the waiting list
    // meanwhile; the first such name is shown.
    if (o.state == AssignmentOutcome::Taken)
        p.info(takenMessage(o.takenName));
    // Written and Taken both reload the students, since the list has changed. After Failed the
    // ticks stay, so the same choice can be retried.
    if (o.state != AssignmentOutcome::Failed)
        loadStudents();
}

void ExamBookingListDialog::exportRosters() { exportSheets(Sheets::Roster); }

void ExamBookingListDialog::exportNameLists() { exportSheets(Sheets::NameList); }

void ExamBookingListDialog::exportSheets(Sheets kind)
{
    Prompter& p = prompter();
    // The user is asked first, and declining writes nothing.
    if (!p.ask(QStringLiteral("导出前请关闭所有打开的xls文件，然后再执行,继续吗"), QStringLiteral("提示")))
        return;
    const QString date = dateText(DateTimePicker1->date());
    QList<RosterLine> lines;
    // A failed select returns without any message from here.
    if (!loadBookedLines(date, subject_.code, &lines))
        return;
    if (lines.isEmpty()) {
        p.info(QStringLiteral("还没有数据不能执行"));
        return;
    }
    RosterLayout layout;
    std::function<QString(int)> fileName;
    if (kind == Sheets::Roster) {
        // A roster needs only the school, subject and date. Its per-page file names come from the
        // date, page number and subject. The lambdas capture by reference and are only called
        // during writeRosterPages.
        layout = examRosterLayout(school_, subject_, date);
        fileName = [&](int page) { return examRosterFileName(date, page, subject_); };
    } else {
        // A name list also needs per-licence-type totals for its layout, counted from the same
        // date's bookings; if that count fails, nothing is written.
        QList<QPair<QString, int>> counts;
        if (!countBookingsByLicenceType(date, subject_.code, &counts))
            return;
        layout = nameListLayout(school_, subject_, date, licenceTotalsText(counts));
        fileName = [&](int page) { return nameListFileName(date, page, subject_); };
    }

    const QString folder = homePath(kFolder);
    QString error;
    bool ok = false;
    {
        pbwrite->setValue(0);
        pbwrite->show();
        // The whole dialog is disabled while writing, so no button can start a second export or an
        // assignment meanwhile.
        setEnabled(false);
        // Each progress report sets both the range and the value, since only the writer knows the
        // total. processEvents without user input lets the bar repaint while clicks stay queued.
        ok = writeRosterPages(layout, lines, folder, fileName, nullptr, &error, [this](int done, int total) {
            pbwrite->setRange(0, total);
            pbwrite->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        setEnabled(true);
        pbwrite->hide();
    }
    // error holds the writer's reason for the failure and is shown as a warning.
    if (!ok) {
        p.warn(error);
        return;
    }
    p.info(QStringLiteral("已生成excel报表文件！即将打开文件夹"));
    // On success the folder is opened rather than one file, since each page is written to its own
    // file name.
    p.openLocalFile(folder);
}

} // namespace rv
