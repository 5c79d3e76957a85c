/*
 * Builds the 统计 dialog: a home-school group and a branch group, each with four stage rows (a
 * read-only count, a 统计 button and a 导出明细 button), plus the registered total and the branch list.
 * Every button is wired to a slot that turns its row index into a stage code and passes it to the
 * counting or export function, with branch 0 for the home school or the selected branch's number.
 * The branch list is refilled from 分校信息表 each time the program shows the dialog, and the branch
 * slots read the chosen number back from the list item's data.
 */
#include "statistics/statisticsdialog.h"

#include "data/codes.h"
#include "data/database.h"
#include "platform/prompter.h"
#include "statistics/stagecounts.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

namespace {

// The object names of the controls of one stage row.
struct StageNames {
    const char* count;
    const char* countButton;
    const char* exportButton;
};
// Object names of the home-school rows in stage order; a row's index plus one is its stage code,
// so this order must match the stage names and the slot indices.
constexpr StageNames kHomeNames[4] = {{"edtllrs", "btnll", "btndcll"},
                                      {"edtdzrs", "btndz", "btndcdz"},
                                      {"edtcnrs", "btncn", "btndccn"},
                                      {"edtcwrs", "btncw", "btndccw"}};
constexpr StageNames kBranchNames[4] = {{"edtfxllrs", "btnfxll", "btnfxdcll"},
                                        {"edtfxdzrs", "btnfxdz", "btnfxdcdz"},
                                        {"edtfxcnrs", "btnfxcn", "btnfxdccn"},
                                        {"edtfxcwrs", "btnfxcw", "btnfxdccw"}};

// Index 0 gives "1" and index 3 gives "4".
QString stageCode(int stageIndex) { return QString::number(stageIndex + 1); }

// The rows of one group: per stage its name, count, 统计 and 导出明细.
QGridLayout* stageRows(QWidget* parent, std::array<StatisticsDialog::StageRow, 4>& rows, const StageNames* names)
{
    auto* g = new QGridLayout;
    // Indexed 0..3 below, so this list needs at least four names, in the same order as the name
    // tables.
    const QStringList stages = codes::stageShortNames();
    for (int i = 0; i < 4; ++i) {
        StatisticsDialog::StageRow& r = rows[size_t(i)];
        r.count = named(new QLineEdit(parent), names[i].count);
        r.count->setReadOnly(true);
        r.countButton = named(new QPushButton(QStringLiteral("统计"), parent), names[i].countButton);
        r.countButton->setAccessibleName(stages[i] + QStringLiteral("统计"));
        r.exportButton = named(new QPushButton(QStringLiteral("导出明细"), parent), names[i].exportButton);
        r.exportButton->setAccessibleName(stages[i] + QStringLiteral("导出明细"));
        // Not auto-default, so focusing a stage button does not make it the default button that
        // Enter would press.
        for (QPushButton* b : {r.countButton, r.exportButton})
            b->setAutoDefault(false);
        g->addWidget(labelFor(stages[i], r.count, parent), i, 0);
        g->addWidget(r.count, i, 1);
        g->addWidget(r.countButton, i, 2);
        g->addWidget(r.exportButton, i, 3);
    }
    g->setColumnStretch(1, 1);
    return g;
}

// A negative count is a failed select that has already been reported, so the field keeps its
// previous text instead of showing −1.
void showCount(QLineEdit* field, qint64 count)
{
    if (count >= 0)
        field->setText(QString::number(count));
}

} // namespace

StatisticsDialog::StatisticsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtongji"));
    setWindowTitle(QStringLiteral("统计"));

    auto* homeGroup = new QGroupBox(QStringLiteral("本校"), this);
    {
        auto* l = new QVBoxLayout(homeGroup);
        l->addLayout(stageRows(homeGroup, home, kHomeNames));
        btndjrs = named(new QPushButton(QStringLiteral("登记人数"), homeGroup), "btndjrs");
        btndjrs->setAutoDefault(false);
        stcrs = named(new QLabel(QStringLiteral("0"), homeGroup), "stcrs");
        stcrs->setAccessibleName(QStringLiteral("登记人数"));
        auto* all = new QHBoxLayout;
        all->addWidget(btndjrs);
        all->addWidget(stcrs, 1);
        l->addLayout(all);
        l->addStretch();
    }
    auto* branchGroup = new QGroupBox(QStringLiteral("分校"), this);
    {
        auto* l = new QHBoxLayout(branchGroup);
        lsbfxmc = named(new QListWidget(branchGroup), "lsbfxmc");
        lsbfxmc->setAccessibleName(QStringLiteral("分校"));
        l->addWidget(lsbfxmc, 1);
        l->addLayout(stageRows(branchGroup, branch, kBranchNames), 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(homeGroup);
    layout->addWidget(branchGroup, 1);
    resize(560, 520);

    // Each lambda captures the row index by value, so the buttons of row i always pass i to their
    // slot.
    for (int i = 0; i < 4; ++i) {
        connect(home[size_t(i)].countButton, &QPushButton::clicked, this, [this, i] { countHomeStage(i); });
        connect(home[size_t(i)].exportButton, &QPushButton::clicked, this, [this, i] { exportHomeStage(i); });
        connect(branch[size_t(i)].countButton, &QPushButton::clicked, this, [this, i] { countBranchStage(i); });
        connect(branch[size_t(i)].exportButton, &QPushButton::clicked, this, [this, i] { exportBranchStage(i); });
    }
    connect(btndjrs, &QPushButton::clicked, this, &StatisticsDialog::countRegistered);
}

void StatisticsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows the program requests refill the branch list; a spontaneous show from the window
    // system, such as restoring a minimized window, keeps the current selection.
    if (!e->spontaneous())
        prepareForm();
}

void StatisticsDialog::prepareForm()
{
    // Cleared first so that a repeated show does not append the branches a second time; this also
    // drops the selection, so a branch must be picked again.
    lsbfxmc->clear();
    SqlQuery q(db().connection());
    const int n = runSql(q, QStringLiteral("select 编号,学校名称 from 分校信息表 where 1=1 order by 编号"), true, true);
    // Each item shows the school name and keeps its 编号 as an int under Qt::UserRole, which
    // chosenBranch reads back.
    for (int r = 0; r < n && q.seek(r); ++r) {
        auto* item = new QListWidgetItem(q.str(1), lsbfxmc);
        item->setData(Qt::UserRole, int(q.integer(0)));
    }
}

bool StatisticsDialog::chosenBranch(int* number, const QString& messageWhenNone)
{
    QListWidgetItem* item = lsbfxmc->currentItem();
    // A list can have a current item that is not selected, so both conditions are checked; without
    // a selected branch the message is shown and nothing is counted or exported.
    if (!item || !item->isSelected()) {
        prompter().info(messageWhenNone);
        return false;
    }
    *number = item->data(Qt::UserRole).toInt();
    return true;
}

void StatisticsDialog::countHomeStage(int stageIndex)
{
    showCount(home[size_t(stageIndex)].count, countStageStudents(0, stageCode(stageIndex)));
}

void StatisticsDialog::countBranchStage(int stageIndex)
{
    int number = 0;
    if (!chosenBranch(&number, QStringLiteral("请选择分校后再统计")))
        return;
    showCount(branch[size_t(stageIndex)].count, countStageStudents(number, stageCode(stageIndex)));
}

void StatisticsDialog::countRegistered()
{
    const qint64 n = countAllStudents();
    if (n >= 0)
        stcrs->setText(QString::number(n));
}

// Branch 0 stands for the home school, as in countHomeStage.
void StatisticsDialog::exportHomeStage(int stageIndex) { exportStageDetails(0, stageCode(stageIndex)); }

void StatisticsDialog::exportBranchStage(int stageIndex)
{
    int number = 0;
    if (!chosenBranch(&number, QStringLiteral("请选择分校后在执行操作")))
        return;
    exportStageDetails(number, stageCode(stageIndex));
}

} // namespace rv
