/*
 * Finds students through an exact-match picker, limited to progress states '1'..'4' and 分校学员 'F'.
 * It shows the ban reason of the current grid row and lifts the ban after confirmation.
 * banReasonText turns the stored code into the reason label. liftBan writes codes::kBanNone back.
 * searchPattern_ and searchArgs_ keep the last search, so the grid can be reloaded after the
 * update.
 */
#include "students/unbanstudentdialog.h"

#include "data/database.h"
#include "widgets/windowutil.h"
#include "data/codes.h"
#include "platform/prompter.h"
#include "students/picker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

QString banReasonText(const QString& banCode, const QString& current)
{
    // The code is trimmed before comparison, so padded values still match the three constants.
    const QString code = banCode.trimmed();
    if (code == codes::kBanNone)
        return QStringLiteral("正常，没有被禁考、禁车");
    if (code == codes::kBanByResult)
        return QStringLiteral("考试不及格被禁");
    if (code == codes::kBanByAbsence)
        return QStringLiteral("未参加考试被禁");
    // For an unknown code the label keeps its previous text instead of being blanked.
    return current;
}

int liftBan(qint64 id)
{
    // Only 禁考状态 changes. The row is matched by id alone, whatever its current ban code.
    const int n = runSqlFormat(*db().secondQuery, QStringLiteral("update 学员信息表 set 禁考状态='%s' where id=%d"),
                            {codes::kBanNone, id}, false, true);
    // −1 only when the runner recorded an error. A count of 0 means no row had this id.
    return lastRunError().isEmpty() ? n : -1;
}

UnbanStudentDialog::UnbanStudentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjcjz"));
    setWindowTitle(QStringLiteral("解禁学员"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.match = PickerMatch::Exact;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &UnbanStudentDialog::search);

    btnjiejin = new QPushButton(QStringLiteral("解禁"), this);
    btnjiejin->setObjectName(QStringLiteral("btnjiejin"));
    btnjiejin->setAutoDefault(false);
    connect(btnjiejin, &QPushButton::clicked, this, &UnbanStudentDialog::liftCurrentBan);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("查找结果"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &UnbanStudentDialog::showCurrentStudent);

    auto* reasonLabel = new QLabel(QStringLiteral("被禁原因"), this);
    stcbjyy = new QLabel(QStringLiteral("原因"), this);
    stcbjyy->setObjectName(QStringLiteral("stcbjyy"));
    stcbjyy->setAccessibleName(QStringLiteral("被禁原因"));

    // The unban button goes on the picker's own search row, beside its search button.
    auto* top = picker->layout();
    top->addWidget(btnjiejin);
    auto* reason = new QHBoxLayout;
    reason->addWidget(reasonLabel);
    reason->addWidget(stcbjyy, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(reason);
    resize(620, 400);
}

void UnbanStudentDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void UnbanStudentDialog::prepareForm()
{
    // Branch-school students (分校学员 other than 'F') are not offered here.
    picker->fill(QStringLiteral("进度状态 between '1' and '4' and 分校学员 ='F'"));
}

int UnbanStudentDialog::runSearch()
{
    return showFoundRows(DBGrid1, aq, searchPattern_, searchArgs_);
}

void UnbanStudentDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search is refused before any query is built, so the whole table is never listed.
    if (s.text.isEmpty()) {
        prompter().message(QStringLiteral("请输入搜索条件"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    searchPattern_ = QStringLiteral("select id,姓名,身份证号码,联系电话,禁考状态 from 学员信息表 where ") + s.condition + QStringLiteral(" order by id");
    searchArgs_ = s.args;
    runSearch();
}

void UnbanStudentDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // Rows outside the model are ignored, and the reason label then keeps its last text.
    if (row < 0 || row >= aq->rowCount())
        return;
    stcbjyy->setText(banReasonText(aq->record(row).value(QStringLiteral("禁考状态")).toString(), stcbjyy->text()));
}

void UnbanStudentDialog::liftCurrentBan()
{
    Prompter& p = prompter();
    const int row = DBGrid1->currentIndex().row();
    if (aq->rowCount() == 0 || row < 0) {
        p.message(QStringLiteral("没有学员不能执行该操作"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    const QSqlRecord r = aq->record(row);
    const QString name = r.value(QStringLiteral("姓名")).toString();
    // A student who is already unbanned is told so, without the confirmation question.
    if (r.value(QStringLiteral("禁考状态")).toString().trimmed() == codes::kBanNone) {
        p.message(QStringLiteral("该学员没有被禁止约考、约车"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (!p.ask(QStringLiteral("你确认要解禁") + name + QStringLiteral("吗"), QStringLiteral("询问")))
        return;
    const qint64 id = r.value(QStringLiteral("id")).toLongLong();
    const int changed = liftBan(id);
    if (changed < 0)
        return;   // the runner has said why
    // The grid and the reason show the stored state, on the same student.
    runSearch();
    // Reselecting by id moves the current row back to this student. The currentRowChanged
    // connection then refreshes the reason label from the reloaded row.
    selectRowWithId(DBGrid1, aq, id);
    if (changed == 0) {
        // Removed meanwhile (another workstation).
        p.message(QStringLiteral("没有学员不能执行该操作"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    p.message(QStringLiteral("已解除禁止"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
