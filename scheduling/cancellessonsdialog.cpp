/*
 * Lets the office find one student by exact name and cancel some of his recent lesson records.
 * Search fills the student grid; moving the current row there lists that student's 排课记录 entries
 * from 15 days ago onward, each item holding its record id. Cancelling runs cancelLesson for each
 * chosen id in list order. Each call removes the record and one matching 课程表 row in its own
 * transaction, and the list is then rebuilt from the database.
 */
#include "scheduling/cancellessonsdialog.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "scheduling/choicegroup.h"
#include "data/writebatch.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

// Records are ordered by day and then by id, so two records on the same day keep a stable order.
std::vector<LessonRecord> lessonRecordsFrom(qint64 student, const QDate& from)
{
    std::vector<LessonRecord> out;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
                               QStringLiteral("select id,预约日期,教练,进度状态 from 排课记录 where 学员 =%d and 预约日期>='%s' "
                                              "order by 预约日期,id"),
                               {student, dateText(from)}, true, true);
    // A failed run gives a negative n, which yields an empty vector; the loop also stops at the
    // first row seek cannot reach.
    for (int r = 0; r < n && q.seek(r); ++r)
        out.push_back({q.integer(0), q.str(1), q.str(2), q.str(3)});
    return out;
}

Cancellation cancelLesson(qint64 recordId)
{
    bool gone = false;
    // Returning false from the lambda means the batch is not committed; done is true only when the
    // lambda returned true.
    const bool done = writeInOneTransaction([&](WriteBatch& w) {
        // No row without a failure means the record has already gone, so nothing is deleted; a
        // failure leaves gone false and leads to Failed.
        if (w.select(QStringLiteral("select 教练,学员,预约日期,进度状态,教练车 from 排课记录 where id=%d"), {recordId}) <= 0) {
            gone = !w.failed();
            return false;
        }
        SqlQuery& r = w.query();
        // The values are reordered to match the placeholders below: 教练, 预约日期, 学员, 进度状态, 教练车.
        const SqlArgs lesson{r.str(0), r.str(2), r.integer(1), r.str(3), r.str(4)};
        // 课程表 has no key: its one row that matches the record is picked by
        // the engine's own row address, so a second identical lesson stays.
        const QString one = db().engine() == Engine::Postgres
                                ? QStringLiteral("delete from 课程表 where ctid in (select ctid from 课程表 where ")
                                : QStringLiteral("delete from 课程表 where rowid in (select rowid from 课程表 where ");
        // With coalesce, a record whose car is null matches a 课程表 row whose car is null or ''.
        w.run(one + QStringLiteral("教练='%s' and 训练日期='%s' and 学员=%d and 进度状态='%s' "
                                   "and coalesce(教练车,'')='%s' limit 1)"),
              lesson);
        w.run(QStringLiteral("delete from 排课记录 where id =%d"), {recordId});
        // A failure in either delete drops the whole transaction, so a record is never removed
        // without its 课程表 row or the other way round.
        return !w.failed();
    });
    if (done)
        return Cancellation::Done;
    // For example, if the record was deleted at another workstation, the select finds 0 rows
    // without failing, gone is true, and the result is Gone rather than Failed.
    return gone ? Cancellation::Gone : Cancellation::Failed;
}

CancelLessonsDialog::CancelLessonsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmqxyy"));
    setWindowTitle(QStringLiteral("取消预约"));

    // The picker matches names exactly and confirms with Enter; the button's click runs search.
    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    po.match = PickerMatch::Exact;
    po.confirm = PickerConfirm::Enter;
    po.editName = QStringLiteral("edtxy");
    picker = new StudentPicker(this, po);
    picker->edtssxm->setAccessibleName(QStringLiteral("姓名"));
    connect(picker->btnss, &QPushButton::clicked, this, &CancelLessonsDialog::search);

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("学员"));
    // Every change of the current student row rebuilds the record list.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CancelLessonsDialog::showRecordsOfCurrentStudent);
    lsbyyjl = named(new QListWidget(this), "lsbyyjl");
    // With extended selection, several records can be cancelled in one click.
    lsbyyjl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsbyyjl->setToolTip(QStringLiteral("按住Ctrl键可以选择多条记录"));
    btnqxyy = named(new QPushButton(QStringLiteral("取消约车"), this), "btnqxyy");
    btnclose = named(new QPushButton(QStringLiteral("关闭"), this), "btnclose");
    // Neither button becomes the default when focused, so Enter, which confirms the picker, does
    // not also press one of them.
    btnqxyy->setAutoDefault(false);
    btnclose->setAutoDefault(false);

    auto* records = new QVBoxLayout;
    records->addWidget(labelFor(QStringLiteral("约车记录"), lsbyyjl, this));
    records->addWidget(lsbyyjl, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 3);
    middle->addLayout(records, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnqxyy);
    buttons->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(btnqxyy, &QPushButton::clicked, this, &CancelLessonsDialog::cancelSelected);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);
}

CancelLessonsDialog::~CancelLessonsDialog()
{
    aqxueyuan->clear();   // its query goes before the connection may close
}

void CancelLessonsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        picker->fill(QStringLiteral("进度状态 between '1' and '4' and 分校编号=0"));
}

void CancelLessonsDialog::search()
{
    // The records shown belong to the student found; a search that finds
    // nobody leaves none on the screen to be cancelled by mistake.
    lsbyyjl->clear();
    // The name is trimmed and must match 姓名 exactly; namesakes are listed in id order.
    showFoundRows(DBGrid1, aqxueyuan,
                  QStringLiteral("select 姓名,家庭住址,联系电话,学号,id from 学员信息表 where 姓名 = '%s' order by id"),
                  {picker->edtssxm->text().trimmed()});
}

void CancelLessonsDialog::showRecordsOfCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // This guards against an empty grid or no current row, which the row-change signal can report.
    if (row < 0 || row >= aqxueyuan->rowCount())
        return;
    const QVariant id = aqxueyuan->record(row).value(QStringLiteral("id"));
    // A row without an id keeps the previous list rather than clearing it.
    if (id.isNull() || id.toString().isEmpty())
        return;
    lsbyyjl->clear();
    // The window starts 15 days before today; for example, with today on the 20th, records from
    // the 5th on are listed. Each item holds the record id as its data.
    for (const LessonRecord& r : lessonRecordsFrom(id.toLongLong(), today().addDays(-15)))
        addEntry(lsbyyjl, r.day + QStringLiteral("预约了") + r.coach, r.id);
}

void CancelLessonsDialog::cancelSelected()
{
    // The ids of the selected items are read from Qt::UserRole, where addEntry put them.
    std::vector<qint64> chosen;
    for (int i = 0; i < lsbyyjl->count(); ++i)
        if (lsbyyjl->item(i)->isSelected())
            chosen.push_back(lsbyyjl->item(i)->data(Qt::UserRole).toLongLong());
    if (chosen.empty()) {
        // The hint appears only when there are records to choose from; with an empty list the
        // click does nothing.
        if (lsbyyjl->count() > 0)
            prompter().message(QStringLiteral("请在预约记录列表框中选择要取消的预约记录"), QStringLiteral("提示"),
                               Icon::Information);
        return;
    }
    // Gone is treated as cancelled and the loop carries on; only Failed stops it.
    for (qint64 id : chosen)
        if (cancelLesson(id) == Cancellation::Failed)
            break;   // reported; what was cancelled before stays cancelled
    // What is left, as the database has it.
    showRecordsOfCurrentStudent();
}

} // namespace rv
