/*
 * Shows the coaches from 教练信息表 and students imported from a spreadsheet as two tick lists, then
 * passes the ticked students and the number of ticked coaches to assignToCoachGroups. The coach
 * list is filled once, when the dialog is built. Each student item carries its entry's fields as
 * item data, and assign rebuilds the entry from them, so the visible text is never parsed. An
 * import replaces the student list unless 追加 is ticked, in which case it adds to it. Each 全选
 * button is checkable, so pressing it ticks its whole list and releasing it unticks the whole
 * list.
 */
#include "scheduling/assignstudentsdialog.h"

#include "data/database.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"
#include "scheduling/coachgroups.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace rv {

namespace {

// The button is checkable so that its toggled(bool) state can drive tickAll on one list.
QToolButton* tickAllButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setCheckable(true);
    b->setText(QStringLiteral("全选"));
    b->setToolTip(QStringLiteral("全选"));
    return b;
}

// Sets every item to the same state whatever it was before, so items ticked by hand are
// overridden.
void tickAll(QListWidget* list, bool down)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(down ? Qt::Checked : Qt::Unchecked);
}

// Items start unticked. The data is stored under Qt::UserRole, and assign reads the student items'
// data back as a string list.
QListWidgetItem* addTickItem(QListWidget* list, const QString& text, const QVariant& data)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, data);
    return item;
}

} // namespace

AssignStudentsDialog::AssignStudentsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfpxy"));
    setWindowTitle(QStringLiteral("分派学员给教练"));

    cklsbxy = named(new QListWidget(this), "cklsbxy");
    cklsbjl = named(new QListWidget(this), "cklsbjl");
    spbqx = tickAllButton(this, "spbqx");
    SpeedButton1 = tickAllButton(this, "SpeedButton1");
    Button6 = named(new QPushButton(QStringLiteral("导入学员.."), this), "Button6");
    CheckBox1 = named(new QCheckBox(QStringLiteral("追加"), this), "CheckBox1");
    Button5 = named(new QPushButton(QStringLiteral("开始分派"), this), "Button5");
    memsm = named(new QPlainTextEdit(this), "memsm");
    memsm->setReadOnly(true);
    memsm->setAccessibleName(QStringLiteral("分派规则说明"));
    memsm->setPlainText(QStringLiteral("学员先按性别和年龄分为四类：18至35岁的男学员、35岁以上的男学员、"
                                       "18至35岁的女学员、35岁以上的女学员；每一类再轮流分给选中的教练，"
                                       "所以每位教练分到的学员人数相同或相近，男女老少也搭配均匀。"
                                       "不满18岁的学员不分派。"));

    auto* students = new QVBoxLayout;
    auto* studentHead = new QHBoxLayout;
    studentHead->addWidget(labelFor(QStringLiteral("学员"), cklsbxy, this));
    studentHead->addStretch();
    studentHead->addWidget(spbqx);
    students->addLayout(studentHead);
    students->addWidget(cklsbxy, 1);
    auto* importRow = new QHBoxLayout;
    importRow->addWidget(Button6);
    importRow->addWidget(CheckBox1);
    importRow->addStretch();
    students->addLayout(importRow);

    auto* coaches = new QVBoxLayout;
    auto* coachHead = new QHBoxLayout;
    coachHead->addWidget(labelFor(QStringLiteral("教练"), cklsbjl, this));
    coachHead->addStretch();
    coachHead->addWidget(SpeedButton1);
    coaches->addLayout(coachHead);
    coaches->addWidget(cklsbjl, 1);
    coaches->addWidget(Button5);

    auto* rules = new QGroupBox(QStringLiteral("分派规则说明"), this);
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->addWidget(memsm);

    auto* lists = new QHBoxLayout;
    lists->addLayout(students, 3);
    lists->addLayout(coaches, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(rules);
    resize(680, 520);

    connect(spbqx, &QToolButton::toggled, this, [this](bool down) { tickAll(cklsbxy, down); });
    connect(SpeedButton1, &QToolButton::toggled, this, [this](bool down) { tickAll(cklsbjl, down); });
    connect(Button6, &QPushButton::clicked, this, &AssignStudentsDialog::importStudents);
    connect(Button5, &QPushButton::clicked, this, &AssignStudentsDialog::assign);

    fillCoaches();
}

void AssignStudentsDialog::fillCoaches()
{
    cklsbjl->clear();
    SqlQuery q(db().connection());
    // Reads n rows, taking column 0 of the current row before each q.next(). A coach's name serves
    // as both the item's text and its data.
    const int n = runSql(q, QStringLiteral("select 姓名 from 教练信息表 where 1=1 order by id"), true, true);
    for (int i = 0; i < n; ++i, q.next())
        addTickItem(cklsbjl, q.str(0), q.str(0));
}

void AssignStudentsDialog::importStudents()
{
    const QString path = prompter().openFileName(QStringLiteral("导入学员"), homeDir(),
                                                 qtFileFilter(QStringLiteral("excel文档(xls)|*.xls;*.xlsx")));
    if (path.isEmpty())
        return;
    // No error text is asked for, so every failure (missing file, damaged file, password) gives
    // the same prompt.
    const std::optional<Sheet> sheet = SheetReader::readFirstSheet(path);
    if (!sheet) {
        prompter().info(QStringLiteral("请选择excel文件"));
        return;
    }
    // The list is replaced, so the student 全选 button goes back up to match the new unticked items.
    // The blocker keeps that reset from emitting toggled and running tickAll. With 追加, the button
    // keeps its state even though the added items are unticked.
    if (!CheckBox1->isChecked()) {
        cklsbxy->clear();
        const QSignalBlocker block(spbqx);
        spbqx->setChecked(false);
    }
    // Each entry becomes one unticked item, in the order the sheet gives.
    for (const IntakeEntry& e : intakeEntriesFromSheet(*sheet))
        addTickItem(cklsbxy, intakeEntryText(e), e.fields());
}

void AssignStudentsDialog::assign()
{
    // Only the number of ticked coaches reaches the grouping; their names are not passed on.
    int coaches = 0;
    for (int i = 0; i < cklsbjl->count(); ++i)
        if (cklsbjl->item(i)->checkState() == Qt::Checked)
            ++coaches;
    if (coaches == 0) {
        // The scratch table starts empty for every run, also one refused here.
        runSql(*db().mainQuery, QStringLiteral("delete from 分派学员表 where 1=1"), false, true);
        prompter().info(QStringLiteral("你还没有选择教练"));
        return;
    }
    // Ticked students go in list order, so re-importing or appending changes which group each one
    // lands in.
    QList<IntakeEntry> students;
    for (int i = 0; i < cklsbxy->count(); ++i) {
        const QListWidgetItem* item = cklsbxy->item(i);
        if (item->checkState() == Qt::Checked)
            students << IntakeEntry::fromFields(item->data(Qt::UserRole).toStringList());
    }
    // On failure a warning is shown only when a message is given. On success the message is shown
    // and the home folder is opened, since the header names it as where the group files are
    // written.
    const GroupRunResult r = assignToCoachGroups(students, coaches);
    if (!r.ok) {
        if (!r.message.isEmpty())
            prompter().warn(r.message);
        return;
    }
    prompter().info(r.message);
    prompter().openUrl(QUrl::fromLocalFile(homeDir()));
}

} // namespace rv
