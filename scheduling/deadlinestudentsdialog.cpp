/*
 * Lists students whose training deadline is approaching, sends each one an SMS notice, and exports
 * the list. deadlineRange turns the chosen warning length and the student type into a date window.
 * loadList runs one of two selects into the grid model over that window, and sendNotices hands the
 * model's rows, from the cursor's row on, to runSmsBatch. The SMS service check runs once the
 * window is shown, and openingDone reports whether that check has finished.
 */
#include "scheduling/deadlinestudentsdialog.h"

#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "scheduling/querycontrols.h"
#include "widgets/windowutil.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kWindow = QStringLiteral("Tfrmycqxy");
constexpr int kOrdinaryDeadlineDays = 730;
} // namespace

int deadlineWarningDays(int choice)
{
    // The choice is clamped to 0..3, so any out-of-range value gives 180 or 90 days. For example,
    // choice 2 gives 120 and choice 9 gives 90.
    static const int days[] = {180, 150, 120, 90};
    return days[qBound(0, choice, 3)];
}

DateRange deadlineRange(int choice, bool specialCases, const QDate& day)
{
    const int n = deadlineWarningDays(choice);
    if (specialCases)
        return {day, day.addDays(n)};
    // For ordinary students the window covers pass dates, not deadlines. With N = 90 on day D, it
    // runs from D − 730 to D − 640, which means deadlines from D to D + 90.
    const QDate from = day.addDays(-kOrdinaryDeadlineDays);
    return {from, from.addDays(n)};
}

QString deadlineNoticeText(const QString& name, const QString& school)
{
    return name + QLatin1Char(' ')
           + QStringLiteral("请你尽快与我驾校取得联系以安排你的后续课程，尽快完成你的驾校课程。避免不必要的损失！  ") + school;
}

DeadlineStudentsDialog::DeadlineStudentsDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmycqxy"));
    setWindowTitle(QStringLiteral("预超期学员查询"));

    rgbsj = named(new QGroupBox(QStringLiteral("预超期时间长度"), this), "rgbsj");
    rgbsjItems = choiceGroup(rgbsj,
                             {QStringLiteral("还有6个月将到预警日期"), QStringLiteral("还有5个月将到预警日期"),
                              QStringLiteral("还有4个月将到预警日期"), QStringLiteral("还有3个月将到预警日期")},
                             2);
    rgbxylx = named(new QGroupBox(QStringLiteral("学员类型"), this), "rgbxylx");
    rgbxylxItems = choiceGroup(rgbxylx, {QStringLiteral("正常学员"), QStringLiteral("特例学员")}, 2);
    // Ordinary students are preselected. The category group stays hidden until 特例学员 is picked.
    rgbxylxItems->button(0)->setChecked(true);
    RadioGroup3 = named(new QGroupBox(QStringLiteral("特例学员"), this), "RadioGroup3");
    RadioGroup3Items = choiceGroup(RadioGroup3, {QStringLiteral("学生"), QStringLiteral("外地人员")}, 2);
    RadioGroup3->hide();
    StaticText1 = named(new QLabel(this), "StaticText1");
    StaticText1->setAccessibleName(QStringLiteral("查询的日期范围"));

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("预超期学员"));
    cursor_ = new SmsListCursor(DBGrid1);

    btnfsdx = named(new QPushButton(QStringLiteral("发送短信通知"), this), "btnfsdx");
    btndc = named(new QPushButton(QStringLiteral("导出.."), this), "btndc");
    const SmsListParts parts = makeSmsListParts(this);
    sstate = parts.sstate;
    memsm = parts.memsm;
    pbsend = parts.pbsend;

    auto* choices = new QHBoxLayout;
    choices->addWidget(rgbsj, 2);
    choices->addWidget(rgbxylx, 1);
    choices->addWidget(RadioGroup3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(StaticText1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(memsm, 1);
    layout->addLayout(smsButtonRow(parts, {btnfsdx, btndc}));
    resize(720, 500);

    connect(rgbsjItems, &QButtonGroup::idClicked, this, &DeadlineStudentsDialog::loadList);
    // Button id 1 is 特例学员, and only that id shows the category choice.
    connect(rgbxylxItems, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup3->setVisible(id == 1); });
    connect(btnfsdx, &QPushButton::clicked, this, &DeadlineStudentsDialog::sendNotices);
    connect(btndc, &QPushButton::clicked, this, &DeadlineStudentsDialog::exportList);
}

DeadlineStudentsDialog::~DeadlineStudentsDialog()
{
    aqxueyuan->clear();   // its query goes before the connection may close
}

void DeadlineStudentsDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Cleared here and set again only after checkServiceOnShow has run, once the window is
    // actually on screen.
    openingDone_ = false;
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void DeadlineStudentsDialog::checkServiceOnShow()
{
    smsOpeningCheck(kWindow, btnfsdx, sstate, this);
    openingDone_ = true;
}

void DeadlineStudentsDialog::loadList(int choice)
{
    // The student type is read when the length is clicked. Changing the type afterwards does not
    // reload the list until a length is clicked again.
    const bool special = rgbxylxItems->checkedId() == 1;
    const DateRange r = deadlineRange(choice, special, today());
    const QString from = dateText(r.from);
    const QString to = dateText(r.to);
    int n = 0;
    if (special) {
        const int category = RadioGroup3Items->checkedId();
        if (category < 0) {
            prompter().message(QStringLiteral("请选择特例学员的类别"), QStringLiteral("提示"), Icon::None);
            return;
        }
        n = setGridQuery(aqxueyuan,
                         QStringLiteral("select 姓名,联系电话,家庭住址,报名日期,限定日期 from 学员信息表 where 特例类型='%s' "
                                        "and 限定日期 between '%s' and '%s' and 进度状态<'5' order by 限定日期,id"),
                         {category == 1 ? codes::kSpecialNonResident : codes::kSpecialStudent, from, to});
    } else {
        n = setGridQuery(aqxueyuan,
                         QStringLiteral("select 姓名,联系电话,家庭住址,报名日期,理论通过日期 from 学员信息表 "
                                        "where 理论通过日期 between '%s' and '%s' and 进度状态<'5' order by 理论通过日期,id"),
                         {from, to});
    }
    StaticText1->setText(from + QStringLiteral("至") + to + QStringLiteral("之间"));
    // Only a failed select blocks sending. An empty result still counts as loaded, and runSmsBatch
    // then has an empty-message text for that case.
    listLoaded_ = n >= 0;
    memsm->hide();
    DBGrid1->show();
    // A new list starts sending from its first row.
    cursor_->rewind();
}

void DeadlineStudentsDialog::sendNotices()
{
    if (!listLoaded_) {
        prompter().info(QStringLiteral("不能发送信息，你还没有确定学员目标，请先查找！"));
        return;
    }
    SmsBatch b;
    b.window = kWindow;
    b.rowCount = aqxueyuan->rowCount();
    // Sending resumes from the cursor's row, and the outcome's nextRow is stored back so that the
    // next click continues where this batch stopped.
    b.startRow = cursor_->row();
    b.emptyMessage = QStringLiteral("没有学员目标可发送!");
    b.message = [this](int row, const QString& school) {
        const QSqlRecord r = aqxueyuan->record(row);
        // Column 1 of the select is the phone number and column 0 the name. Both selects put these
        // columns in the same places.
        return SmsMessage{r.value(1).toString(), deadlineNoticeText(r.value(0).toString(), school)};
    };
    b.closingMessage = QStringLiteral("已发送完毕。");
    const SmsBatchOutcome o = runSmsBatch(b, SmsBatchUi{this, btnfsdx, sstate, memsm, DBGrid1, pbsend});
    cursor_->moveTo(o.nextRow);
}

void DeadlineStudentsDialog::exportList()
{
    // An empty list exports nothing and shows no message.
    if (aqxueyuan->rowCount() == 0)
        return;
    QList<QStringList> rows;
    for (int i = 0; i < aqxueyuan->rowCount(); ++i) {
        const QSqlRecord r = aqxueyuan->record(i);
        rows << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                            r.value(4).toString()};
    }
    ListExportOptions options;
    options.warnFirst = true;
    rv::exportList({QStringLiteral("姓名"), QStringLiteral("联系电话"), QStringLiteral("家庭住址"), QStringLiteral("报名日期"),
                    QStringLiteral("限定日期")},
                   rows, options);
}

} // namespace rv
