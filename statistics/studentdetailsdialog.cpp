/*
 * Builds the 学员信息 dialog: a student picker above a result grid, the photo and status labels of the
 * current row, three history panes and two printout buttons. Searching fills the query model, and
 * each change of the grid's current row runs showCurrentStudent. That method reads the row's
 * fields, queries the pre-exam result, photo and histories through the studentdetails functions,
 * and keeps the photo and history lines in members. Both printouts load a template for the current
 * row, fill it from those kept values without querying again, and hand the report to showReport.
 */
#include "statistics/studentdetailsdialog.h"

#include "platform/prompter.h"
#include "statistics/stagecounts.h"
#include "statistics/studentdetails.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
// The photo label's fixed size; the picture is scaled to fit inside it.
const QSize kPhotoBox(120, 160);

QPlainTextEdit* historyPane(QWidget* parent, const char* name, const QString& title)
{
    auto* m = named(new QPlainTextEdit(parent), name);
    m->setReadOnly(true);
    m->setAccessibleName(title);
    return m;
}
} // namespace

StudentDetailsDialog::StudentDetailsDialog(QWidget* parent) : QDialog(parent), showReport(previewIn(this))
{
    setObjectName(QStringLiteral("frmssxy"));
    setWindowTitle(QStringLiteral("学员信息"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.match = PickerMatch::Exact;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &StudentDetailsDialog::search);

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("学员"));
    edtbz = named(new QLineEdit(this), "edtbz");
    edtbz->setReadOnly(true);
    imgxp = named(new QLabel(this), "imgxp");
    imgxp->setAccessibleName(QStringLiteral("学员照片"));
    imgxp->setFixedSize(kPhotoBox);
    imgxp->setAlignment(Qt::AlignCenter);
    imgxp->setFrameShape(QFrame::Box);
    StaticText1 = named(new QLabel(QStringLiteral("进度阶段"), this), "StaticText1");
    stcsyxx = named(new QLabel(QStringLiteral("分校/本校"), this), "stcsyxx");
    stcykcj = named(new QLabel(QStringLiteral("预考成绩"), this), "stcykcj");
    stcxsgbg = named(new QLabel(QStringLiteral("学时"), this), "stcxsgbg");
    Memo1 = historyPane(this, "Memo1", QStringLiteral("考试情况"));
    Memo2 = historyPane(this, "Memo2", QStringLiteral("约车记录"));
    Memo3 = historyPane(this, "Memo3", QStringLiteral("缴费记录"));
    Button3 = named(new QPushButton(QStringLiteral("打印基本信息"), this), "Button3");
    Button2 = named(new QPushButton(QStringLiteral("打印分类信息"), this), "Button2");
    for (QPushButton* b : {Button3, Button2})
        b->setAutoDefault(false);

    auto* status = new QVBoxLayout;
    for (QLabel* l : {StaticText1, stcsyxx, stcykcj, stcxsgbg})
        status->addWidget(l);
    auto* remark = new QHBoxLayout;
    remark->addWidget(labelFor(QStringLiteral("备注"), edtbz, this));
    remark->addWidget(edtbz, 1);
    status->addLayout(remark);
    status->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(imgxp);
    middle->addLayout(status, 1);

    auto* panes = new QHBoxLayout;
    const std::pair<QPlainTextEdit*, QString> histories[] = {
        {Memo1, QStringLiteral("考试情况")}, {Memo2, QStringLiteral("约车记录")}, {Memo3, QStringLiteral("缴费记录")}};
    for (const auto& [memo, title] : histories) {
        auto* g = new QGroupBox(title, this);
        (new QVBoxLayout(g))->addWidget(memo);
        panes->addWidget(g);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(middle);
    layout->addLayout(panes, 2);
    layout->addLayout(buttons);
    resize(900, 680);

    // The status labels, photo and panes follow the grid's current row; this connection is what
    // refreshes them.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &StudentDetailsDialog::showCurrentStudent);
    connect(Button3, &QPushButton::clicked, this, &StudentDetailsDialog::printBasicInformation);
    connect(Button2, &QPushButton::clicked, this, &StudentDetailsDialog::printClassifiedInformation);
}

StudentDetailsDialog::~StudentDetailsDialog() { aqxueyuan->clear(); }

void StudentDetailsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows the program requests refill the picker with the always-true condition 1=1;
    // restoring a minimized window keeps the search state.
    if (!e->spontaneous())
        prepareForm();
}

void StudentDetailsDialog::prepareForm() { picker->fill(QStringLiteral("1=1")); }

void StudentDetailsDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search text is refused with a hint whose wording depends on whether the picker
    // searches by name.
    if (s.text.isEmpty()) {
        prompter().info(picker->searchesByName() ? QStringLiteral("请先输入学员的姓名再执行查找")
                                                 : QStringLiteral("请先输入检索条件再执行查找"));
        return;
    }
    // 学号 is selected as 档案编号, the name that printBasicInformation reads; the status fields and the
    // three 消耗学时 flags also come only from this select, so a column dropped here would read back
    // as empty through field.
    showFoundRows(DBGrid1, aqxueyuan,
                  QStringLiteral("select 联系电话,身份证号码,id,姓名,学号 as 档案编号,驾照类型,进度状态,备注,分校编号,"
                                 "倒桩消耗学时,场内消耗学时,场外消耗学时 from 学员信息表 where ")
                      + s.condition + QStringLiteral(" order by id"),
                  s.args);
}

int StudentDetailsDialog::currentRow() const
{
    const int row = DBGrid1->currentIndex().row();
    // An invalid current index has row −1, and a row beyond the model's row count also gives −1.
    return row >= 0 && row < aqxueyuan->rowCount() ? row : -1;
}

QString StudentDetailsDialog::field(int row, const char* column) const
{
    // Goes through cellText, so a null column reads as empty text rather than 0.
    return cellText(aqxueyuan->record(row).value(QString::fromUtf8(column)));
}

void StudentDetailsDialog::showCurrentStudent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The id is read as a number; the other columns are read as text through field.
    const qint64 id = aqxueyuan->record(row).value(QStringLiteral("id")).toLongLong();
    const QString stage = field(row, "进度状态");
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    edtbz->setText(field(row, "备注"));
    stcykcj->setText(preExamText(id, stage));
    stcxsgbg->setText(studyHoursText(stage, {field(row, "倒桩消耗学时"), field(row, "场内消耗学时"), field(row, "场外消耗学时")}));
    // photo_ is kept for the basic printout; a null image (no decodable stored photo and no
    // default.jpg) clears the label.
    photo_ = photoOrDefault(storedPhoto(id));
    if (photo_.isNull())
        imgxp->clear();
    else
        imgxp->setPixmap(QPixmap::fromImage(photo_.scaled(kPhotoBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Kept in members so that the classified printout prints exactly the lines shown, without a
    // second query.
    exams_ = examLines(id);
    practice_ = practiceLines(id);
    payments_ = paymentLines(id);
    Memo1->setPlainText(exams_.join(QLatin1Char('\n')));
    Memo2->setPlainText(practice_.join(QLatin1Char('\n')));
    Memo3->setPlainText(payments_.join(QLatin1Char('\n')));
    StaticText1->setText(stageNameOf(stage));
    stcsyxx->setText(schoolText(field(row, "分校编号")));
}

int StudentDetailsDialog::startPrintout(Report& report, const QString& templateFile)
{
    const int row = currentRow();
    // The template is loaded only when a row is current; a missing template gets the message
    // passed here, and the call returns −1.
    if (row < 0 || !loadReportTemplate(report, templateFile, QStringLiteral("收据报表文件丢失！")))
        return -1;
    return row;
}

void StudentDetailsDialog::printBasicInformation()
{
    Report r;
    const int row = startPrintout(r, QStringLiteral("xueyuan.fr3"));
    if (row < 0)
        return;
    // These field names belong to the xueyuan.fr3 template.
    r.setField(QStringLiteral("mxingming"), field(row, "姓名"));
    r.setField(QStringLiteral("mdianhua"), field(row, "联系电话"));
    r.setField(QStringLiteral("mdangan"), field(row, "档案编号"));
    r.setField(QStringLiteral("msfz"), field(row, "身份证号码"));
    r.setField(QStringLiteral("mjzlx"), field(row, "驾照类型"));
    // The picture shown, handed over in memory.
    if (!photo_.isNull())
        r.setPicture(photo_);
    showReport(r);
}

void StudentDetailsDialog::printClassifiedInformation()
{
    Report r;
    const int row = startPrintout(r, QStringLiteral("all_info.fr3"));
    if (row < 0)
        return;
    r.setField(QStringLiteral("mxueyuan"), field(row, "姓名") + QStringLiteral("分类信息详单"));
    // The lines come from the last showCurrentStudent call, in the order exams, payments,
    // practice, which differs from the order of the panes.
    r.crossTable().addLines(classifiedLines(exams_, payments_, practice_));
    showReport(r);
}

} // namespace rv
