/*
 * Edits one student's row of 学员信息表. A picker search, matching by substring, fills the grid, and
 * its query is kept in searchPattern_ and searchArgs_ so runSearch can repeat it after a save. The
 * current row is loaded into the fields and its id into the hidden edtbh. On saving, the fields
 * are gathered into StudentEdits, and checkStudentEdits derives the special-case type, deadline
 * and branch values or names one problem. confirmIdNumber may then ask about the identity number,
 * and updateStudentRow writes the row. The visible branch-name combo and the hidden branch-number
 * combo share indexes and are filled and set together.
 */
#include "students/modifystudentdialog.h"

#include "widgets/maskeddateedit.h"
#include "data/database.h"
#include "widgets/windowutil.h"
#include "platform/prompter.h"
#include "students/idnumber.h"
#include "students/picker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

// ------------------------------------------------------------ the checks

CheckedEdits checkStudentEdits(const StudentEdits& e)
{
    // Checks run in a fixed order, and the first failure returns c with its problem set; values
    // filled in before the failure stay in the returned copy.
    CheckedEdits c;
    auto fail = [&c](EditProblem p) {
        c.problem = p;
        return c;
    };
    if (e.name.isEmpty() || e.licenceType.isEmpty() || e.phone.isEmpty())
        return fail(EditProblem::Required);
    // The enrolment date must be a valid date, while the birth date may be empty; only an invalid
    // birth date is refused.
    if (e.enrolment.state != MaskedDateState::Valid)
        return fail(EditProblem::Enrolment);
    if (e.birth.state == MaskedDateState::Invalid)
        return fail(EditProblem::Birth);
    // The special case: a branch student, then a resident from elsewhere,
    // then a student at school; the later wins.
    MaskedDate deadline{MaskedDateState::Empty, {}};
    // Example: with branch and student both checked and a leaving day filled, specialType ends as
    // "0", branchFlag stays "T" with the branch number kept, and the deadline is the leaving day.
    if (e.branch) {
        if (!e.branchChosen)
            return fail(EditProblem::BranchName);
        c.branchFlag = QStringLiteral("T");
        c.branchNumber = e.branchNumber;
        c.specialType = QStringLiteral("3");
    }
    if (e.nonResident) {
        if (e.permitEnd.state == MaskedDateState::Empty)
            return fail(EditProblem::PermitEnd);
        c.specialType = QStringLiteral("1");
        deadline = e.permitEnd;
    }
    if (e.student) {
        if (e.leavingDay.state == MaskedDateState::Empty)
            return fail(EditProblem::LeavingDay);
        c.specialType = QStringLiteral("0");
        deadline = e.leavingDay;
    }
    // Only the deadline that won is checked. With both boxes checked, an invalid permit-end date
    // passes because the leaving day replaces it, while an invalid leaving day gives Deadline.
    if (deadline.state == MaskedDateState::Invalid)
        return fail(EditProblem::Deadline);
    // With neither box checked the deadline stays Empty with empty text, so an empty 限定日期 is
    // stored.
    c.deadline = deadline.text;
    return c;
}

QString editProblemText(EditProblem p)
{
    switch (p) {
    // None maps to an empty string; each other problem has its own message.
    case EditProblem::None: return {};
    case EditProblem::Required: return QStringLiteral("姓名,驾照类型,手机号码,报名日期为必填项");
    case EditProblem::Enrolment: return QStringLiteral("报名日期不是有效的日期格式,格式样式:2004-02-01");
    case EditProblem::Birth: return QStringLiteral("出生日期不是有效的日期格式,格式样式:2004-02-01");
    case EditProblem::BranchName: return QStringLiteral("请填写分校名称");
    case EditProblem::PermitEnd: return QStringLiteral("请填写居住证失效日期");
    case EditProblem::LeavingDay: return QStringLiteral("请填写离校日期");
    case EditProblem::Deadline: return QStringLiteral("非法的日期格式,格式样式:2004-02-01");
    }
    return {};
}

int updateStudentRow(qint64 id, const StudentEdits& e, const CheckedEdits& c)
{
    // Runs on secondQuery. The caller treats a count of 0 as the student being gone from the
    // table.
    const int n = runSqlFormat(*db().secondQuery,
        QStringLiteral("update 学员信息表 set 姓名='%s',驾照类型='%s',身份证号码='%s',家庭住址='%s',联系电话='%s',"
                       "报名日期='%s',出生日期='%s',性别='%s',技能编号='%s',卡号='%s',特例类型='%s',限定日期='%s',"
                       "分校学员='%s',分校编号=%d,备注='%s' where id=%d"),
        {e.name, e.licenceType, e.idNumber, e.address, e.phone, e.enrolment.text, e.birth.text, e.sex, e.skillNumber,
         e.cardNumber, c.specialType, c.deadline, c.branchFlag, c.branchNumber, e.remark, id},
        false, true);
    // An error recorded by the runner turns the result into −1, which keeps a refused update apart
    // from 0 rows changed.
    return lastRunError().isEmpty() ? n : -1;
}

// ------------------------------------------------------------ the window


ModifyStudentDialog::ModifyStudentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifyXueYuan"));
    setWindowTitle(QStringLiteral("修改学员信息"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.match = PickerMatch::Substring;
    // Substring matching can list several students; each is loaded by selecting its row.
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &ModifyStudentDialog::search);

    aqxg = new QSqlQueryModel(this);
    aqxg->setObjectName(QStringLiteral("aqxg"));
    DBGrid1 = makeListGrid(this, aqxg, "DBGrid1", QStringLiteral("查找结果"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ModifyStudentDialog::showCurrentStudent);

    edtxm = named(new QLineEdit(this), "edtxm");
    edtxm->setMaxLength(10);
    edtxh = named(new QLineEdit(this), "edtxh");
    edtxh->setReadOnly(true);
    edtkh = named(new QLineEdit(this), "edtkh");
    medtbmrq = named(new MaskedDateEdit(this), "medtbmrq");
    medtbmrq->setToolTip(QStringLiteral("格式为：2012-02-02"));
    medtcsrq = named(new MaskedDateEdit(this), "medtcsrq");
    medtcsrq->setToolTip(QStringLiteral("格式为：2012-02-02"));
    edtlxdh = named(new QLineEdit(this), "edtlxdh");
    edtlxdh->setMaxLength(20);
    edtjtzz = named(new QLineEdit(this), "edtjtzz");
    edtjtzz->setMaxLength(30);
    cmbjzlx = named(new QComboBox(this), "cmbjzlx");
    cmbjzlx->setEditable(true);
    // Typed licence types are not added to the list, and saveChanges stores the text as typed
    // whether or not the list offers it.
    cmbjzlx->setInsertPolicy(QComboBox::NoInsert);
    setUpperCaseInput(cmbjzlx->lineEdit());
    edtsfzh = named(new QLineEdit(this), "edtsfzh");
    edtsfzh->setMaxLength(20);
    setUpperCaseInput(edtsfzh);
    edtjnbh = named(new QLineEdit(this), "edtjnbh");
    edtbz = named(new QLineEdit(this), "edtbz");
    edtbh = named(new QLineEdit(this), "edtbh");
    // Hidden: the id of the loaded row, empty when none; saveChanges refuses to run without it.
    edtbh->hide();

    rdgxb = named(new QGroupBox(QStringLiteral("性别"), this), "rdgxb");
    rdgxbItems = new QButtonGroup(this);
    {
        auto* l = new QHBoxLayout(rdgxb);
        const QStringList items{QStringLiteral("男"), QStringLiteral("女")};
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], rdgxb);
            // Button ids 0 and 1 are the 性别 values that loadRow reads and saveChanges writes.
            rdgxbItems->addButton(b, i);
            l->addWidget(b);
        }
    }

    auto* special = named(new QGroupBox(QStringLiteral("特例"), this), "grptl");
    ckxs = named(new QCheckBox(QStringLiteral("学生"), special), "ckxs");
    ckwdr = named(new QCheckBox(QStringLiteral("外地人员"), special), "ckwdr");
    medtsxrq = named(new MaskedDateEdit(special), "medtsxrq");
    medtlxrq = named(new MaskedDateEdit(special), "medtlxrq");
    {
        auto* g = new QGridLayout(special);
        g->addWidget(ckwdr, 0, 0);
        g->addWidget(labelFor(QStringLiteral("居住证失效日期"), medtsxrq, special), 0, 1);
        g->addWidget(medtsxrq, 0, 2);
        g->addWidget(ckxs, 1, 0);
        g->addWidget(labelFor(QStringLiteral("学员离校日期"), medtlxrq, special), 1, 1);
        g->addWidget(medtlxrq, 1, 2);
    }

    ckfxxy = named(new QCheckBox(QStringLiteral("分校学员"), this), "ckfxxy");
    cmbfxmc = named(new QComboBox(this), "cmbfxmc");
    cmbfxmc->setAccessibleName(QStringLiteral("分校名称"));
    cmbfxbh = named(new QComboBox(this), "cmbfxbh");
    // Hidden twin of cmbfxmc that holds the branch numbers at the same indexes; branchNameChosen
    // keeps its index equal to the name combo's.
    cmbfxbh->hide();
    connect(cmbfxmc, &QComboBox::currentIndexChanged, this, &ModifyStudentDialog::branchNameChosen);

    btnxg = named(new QPushButton(QStringLiteral("保存"), this), "btnxg");
    btnxg->setAutoDefault(false);
    connect(btnxg, &QPushButton::clicked, this, &ModifyStudentDialog::saveChanges);

    auto* form = new QGridLayout;
    int row = 0;
    // Each pair takes two grid columns, label at col*2 and field at col*2+1, so column 1 lands in
    // grid columns 2 and 3.
    auto addPair = [&](const QString& label, QWidget* w, int col) {
        form->addWidget(labelFor(label, w, this), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    addPair(QStringLiteral("姓名"), edtxm, 0);
    addPair(QStringLiteral("档案编号"), edtxh, 1);
    ++row;
    addPair(QStringLiteral("卡号"), edtkh, 0);
    addPair(QStringLiteral("报名日期"), medtbmrq, 1);
    ++row;
    addPair(QStringLiteral("出生日期"), medtcsrq, 0);
    addPair(QStringLiteral("联系电话"), edtlxdh, 1);
    ++row;
    addPair(QStringLiteral("家庭住址"), edtjtzz, 0);
    addPair(QStringLiteral("驾照类型"), cmbjzlx, 1);
    ++row;
    addPair(QStringLiteral("身份证号"), edtsfzh, 0);
    addPair(QStringLiteral("技能编号"), edtjnbh, 1);
    ++row;
    addPair(QStringLiteral("备注"), edtbz, 0);
    form->addWidget(rdgxb, row, 2, 1, 2);
    ++row;
    auto* branchRow = new QHBoxLayout;
    branchRow->addWidget(ckfxxy);
    branchRow->addWidget(cmbfxmc, 1);
    branchRow->addWidget(cmbfxbh);
    form->addLayout(branchRow, row, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnxg);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(form);
    layout->addWidget(special);
    layout->addLayout(buttons);
    resize(760, 620);
}

void ModifyStudentDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void ModifyStudentDialog::prepareForm()
{
    Database& d = db();
    {
        // Signals are blocked while the branch combos are emptied and refilled, so
        // branchNameChosen does not fire on each change. Both combos get one item per row, in the
        // same order.
        const QSignalBlocker block(cmbfxmc);
        cmbfxmc->clear();
        cmbfxbh->clear();
        const int n = runSql(*d.mainQuery, QStringLiteral("select 编号,学校名称 from 分校信息表 where 1=1"), true, true);
        // Each row is read before next() is called, so this relies on the query standing on the
        // first row once runSql returns its count.
        for (int i = 0; i < n; ++i, d.mainQuery->next()) {
            cmbfxmc->addItem(d.mainQuery->str(QStringLiteral("学校名称")));
            cmbfxbh->addItem(d.mainQuery->str(QStringLiteral("编号")));
        }
        // No branch is chosen after a refill, so branchChosen stays false until a loaded row or
        // the operator picks one.
        cmbfxmc->setCurrentIndex(-1);
        cmbfxbh->setCurrentIndex(-1);
    }
    picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
    // The licence-type text is kept across the refill, so what was typed survives a reshow even if
    // the list no longer offers it.
    const QString typed = cmbjzlx->currentText();
    cmbjzlx->clear();
    const int n = runSql(*d.mainQuery, QStringLiteral("select 驾照类型 from 驾照类型表 where 1=1"), true, true);
    for (int i = 0; i < n; ++i, d.mainQuery->next())
        cmbjzlx->addItem(d.mainQuery->str(0));
    cmbjzlx->setCurrentText(typed);
}

int ModifyStudentDialog::runSearch()
{
    const int n = showFoundRows(DBGrid1, aqxg, searchPattern_, searchArgs_);
    // No rows, or a negative count, leaves no student loaded; otherwise the first row's fields are
    // shown.
    if (n <= 0)
        edtbh->clear();
    else
        loadRow(0);
    return n;
}

void ModifyStudentDialog::search()
{
    const PickerSearch s = picker->search();
    searchPattern_ = QStringLiteral(
        "select id,姓名,总学时,驾照类型,身份证号码,学号,家庭住址,联系电话,报名日期,出生日期,性别,经办人,技能编号,卡号,"
        "特例类型,限定日期,分校学员,分校编号,备注 from 学员信息表 where ") + s.condition + QStringLiteral(" order by id");
    // Kept so that runSearch can repeat this exact query after a save.
    searchArgs_ = s.args;
    runSearch();
}

void ModifyStudentDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    if (aqxg->rowCount() == 0 || row < 0) {
        edtbh->clear();
        return;
    }
    loadRow(row);
}

void ModifyStudentDialog::clearFields()
{
    // Only the special-case boxes, the branch choice and the two special dates are reset here.
    // loadRow sets every other field from the row, and sets these only when the row calls for
    // them.
    ckfxxy->setChecked(false);
    ckxs->setChecked(false);
    ckwdr->setChecked(false);
    const QSignalBlocker block(cmbfxmc);
    cmbfxmc->setCurrentIndex(-1);
    cmbfxbh->setCurrentIndex(-1);
    medtsxrq->clearDate();
    medtlxrq->clearDate();
}

void ModifyStudentDialog::loadRow(int row)
{
    const QSqlRecord r = aqxg->record(row);
    auto v = [&r](const char* column) { return r.value(QString::fromUtf8(column)).toString(); };
    clearFields();
    edtxm->setText(v("姓名"));
    edtlxdh->setText(v("联系电话"));
    edtjtzz->setText(v("家庭住址"));
    edtbh->setText(v("id"));
    edtjnbh->setText(v("技能编号"));
    edtkh->setText(v("卡号"));
    medtbmrq->setDateText(v("报名日期").trimmed());
    medtcsrq->setDateText(v("出生日期").trimmed());
    // 性别 is read as a number, and a radio is checked only when one has that id: 0 and 1 select the
    // two buttons.
    if (QAbstractButton* b = rdgxbItems->button(v("性别").trimmed().toInt()))
        b->setChecked(true);
    edtsfzh->setText(v("身份证号码"));
    edtxh->setText(v("学号"));
    cmbjzlx->setCurrentText(v("驾照类型"));
    edtbz->setText(v("备注"));

    const QString special = v("特例类型").trimmed();
    // 特例类型 "0" fills the leaving day and checks 学生, and "1" fills the permit end and checks 外地人员.
    // Any other value, such as the branch's "3", leaves both cleared.
    if (special == QStringLiteral("0")) {
        medtlxrq->setDateText(v("限定日期").trimmed());
        ckxs->setChecked(true);
    } else if (special == QStringLiteral("1")) {
        medtsxrq->setDateText(v("限定日期").trimmed());
        ckwdr->setChecked(true);
    }

    if (v("分校学员").trimmed() == QStringLiteral("T")) {
        ckfxxy->setChecked(true);
        const qint64 number = r.value(QStringLiteral("分校编号")).toLongLong();
        Database& d = db();
        QString name;
        // The name is looked up in 分校信息表 by number, for the fallback below when the number combo
        // has no matching text.
        if (runSqlFormat(*d.mainQuery, QStringLiteral("select 学校名称 from 分校信息表 where 编号=%d"), {number}, true, true) > 0)
            name = d.mainQuery->str(0);
        // The branch by its number; by its name when the number is not offered.
        int index = cmbfxbh->findText(QString::number(number));
        // When neither lookup finds an entry, index stays −1, so both combos show no branch while
        // 分校学员 stays checked.
        if (index < 0 && !name.isEmpty())
            index = cmbfxmc->findText(name);
        // Blocked so that setting the name combo does not call branchNameChosen; the number combo
        // is set to the same index directly.
        const QSignalBlocker block(cmbfxmc);
        cmbfxmc->setCurrentIndex(index);
        cmbfxbh->setCurrentIndex(index);
    }
}

// Keeps the hidden number combo on the index of the chosen name.
void ModifyStudentDialog::branchNameChosen(int index) { cmbfxbh->setCurrentIndex(index); }

void ModifyStudentDialog::saveChanges()
{
    Prompter& p = prompter();
    if (edtbh->text().isEmpty()) {
        p.message(QStringLiteral("空记录，不能执行该操作！"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    StudentEdits e;
    e.name = edtxm->text().trimmed();
    e.licenceType = cmbjzlx->currentText();
    e.idNumber = edtsfzh->text();
    e.address = edtjtzz->text();
    e.phone = edtlxdh->text().trimmed();
    e.enrolment = medtbmrq->date();
    e.birth = medtcsrq->date();
    // checkedId is −1 when no radio is checked; the clamp then stores "0".
    e.sex = QString::number(std::max(0, rdgxbItems->checkedId()));
    e.skillNumber = edtjnbh->text();
    e.cardNumber = edtkh->text();
    e.branch = ckfxxy->isChecked();
    // Both combos must have an entry chosen; a branch number read from an empty combo becomes 0
    // through toInt.
    e.branchChosen = cmbfxmc->currentIndex() >= 0 && cmbfxbh->currentIndex() >= 0;
    e.branchNumber = cmbfxbh->currentText().toInt();
    e.nonResident = ckwdr->isChecked();
    e.permitEnd = medtsxrq->date();
    e.student = ckxs->isChecked();
    e.leavingDay = medtlxrq->date();
    e.remark = edtbz->text();

    const CheckedEdits c = checkStudentEdits(e);
    const QString text = editProblemText(c.problem);
    // Date problems show a warning, clear the offending field and focus it. Deadline focuses the
    // permit-end field, and the remaining problems, such as Required, only show their text.
    switch (c.problem) {
    case EditProblem::None:
        break;
    case EditProblem::Enrolment:
    case EditProblem::Birth: {
        MaskedDateEdit* field = c.problem == EditProblem::Enrolment ? medtbmrq : medtcsrq;
        p.message(text, QStringLiteral("提示"), Icon::Warning);
        field->clearDate();
        field->setFocus();
        return;
    }
    case EditProblem::Deadline:
        p.message(text, QStringLiteral("提示"), Icon::Warning);
        medtsxrq->setFocus();
        return;
    default:
        p.message(text, QStringLiteral("提示"), Icon::Information);
        return;
    }

    // A non-empty identity number that is not well formed needs the operator's yes; on no, the
    // field is focused with its text selected.
    if (!confirmIdNumber(e.idNumber)) {
        edtsfzh->setFocus();
        edtsfzh->selectAll();
        return;
    }

    const qint64 id = edtbh->text().toLongLong();
    const int changed = updateStudentRow(id, e, c);
    if (changed < 0)
        return;   // the runner has said why
    // Again from the database, on the same student.
    runSearch();
    // The grid is re-read before the outcome is told, so even when nothing changed the fields show
    // the database's current values. The row is reloaded only if its id is still listed.
    if (const int r = selectRowWithId(DBGrid1, aqxg, id); r >= 0)
        loadRow(r);
    if (changed == 0) {
        // Removed meanwhile (another workstation): nothing was saved.
        p.message(QStringLiteral("空记录，不能执行该操作！"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    p.message(QStringLiteral("学员") + e.name + QStringLiteral("已更新。"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
