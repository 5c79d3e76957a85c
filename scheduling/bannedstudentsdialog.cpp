/*
 * Shows the students whose 禁考状态 is not '0', sends each of them an SMS notice, and exports the
 * list. Each time the program shows the dialog, it reloads the list, rewinds the shared list
 * cursor and hands the SMS service check to runWhenShown; openingDone_ turns true only once that
 * check has run. A send starts at the cursor's row, and afterwards the cursor moves to the row
 * named by the batch outcome.
 */
#include "scheduling/bannedstudentsdialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "platform/spreadsheetexport.h"
#include "scheduling/querycontrols.h"
#include "widgets/windowutil.h"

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
// The same key goes to the opening SMS check and to every batch, so both refer to one window.
const QString kWindow = QStringLiteral("Tfrmjkxy");
}

QString bannedNoticeText(const QString& name, const QString& school, const QString& moment)
{
    // The student's name, a space, the fixed notice, the school, two spaces, then the moment; the
    // notice's trailing spaces stay in the text.
    return name + QLatin1Char(' ') + QStringLiteral("你已被禁止约车、约考，请尽快到驾校办理相关手续。       ") + school
           + QStringLiteral("  ") + moment;
}

BannedStudentsDialog::BannedStudentsDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmjkxy"));
    setWindowTitle(QStringLiteral("禁考学员名单"));

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("禁考学员"));
    // The cursor sits over the grid and holds the row the next batch starts from.
    cursor_ = new SmsListCursor(DBGrid1);
    Button1 = named(new QPushButton(QStringLiteral("短信通知学员"), this), "Button1");
    btndc = named(new QPushButton(QStringLiteral("导出.."), this), "btndc");
    Button2 = named(new QPushButton(QStringLiteral("关闭"), this), "Button2");
    const SmsListParts parts = makeSmsListParts(this);
    sstate = parts.sstate;
    memsm = parts.memsm;
    pbsend = parts.pbsend;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(memsm, 1);
    layout->addLayout(smsButtonRow(parts, {Button1, btndc, Button2}));
    resize(560, 440);

    connect(Button1, &QPushButton::clicked, this, &BannedStudentsDialog::sendNotices);
    connect(btndc, &QPushButton::clicked, this, &BannedStudentsDialog::exportList);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

BannedStudentsDialog::~BannedStudentsDialog()
{
    aqxueyuan->clear();   // its query goes before the connection may close
}

void BannedStudentsDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    // A show coming from the window system, such as a restore, does not reload the list or repeat
    // the service check.
    if (e->spontaneous())
        return;
    loadList();
    // Until the deferred check has finished on this show, openingDone() reads false.
    openingDone_ = false;
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void BannedStudentsDialog::loadList()
{
    setGridQuery(aqxueyuan,
                 QStringLiteral("select 姓名,联系电话,身份证号码 from 学员信息表 where 禁考状态<>'0' order by id"), {});
    // After a reload the cursor is rewound, so the next batch begins at the first row of the new
    // list.
    cursor_->rewind();
}

void BannedStudentsDialog::checkServiceOnShow()
{
    smsOpeningCheck(kWindow, Button1, sstate, this);
    openingDone_ = true;
}

void BannedStudentsDialog::sendNotices()
{
    // The moment is taken once per click, so every message in the batch carries the same time.
    const QString moment = nowText();
    SmsBatch b;
    b.window = kWindow;
    b.rowCount = aqxueyuan->rowCount();
    b.startRow = cursor_->row();
    b.emptyMessage = QStringLiteral("没有学员目标可发送!");
    // Column 1 is 联系电话 and column 0 is 姓名, in the order loadList selects them; changing that
    // select order changes who receives what.
    b.message = [this, moment](int row, const QString& school) {
        const QSqlRecord r = aqxueyuan->record(row);
        return SmsMessage{r.value(1).toString(), bannedNoticeText(r.value(0).toString(), school, moment)};
    };
    b.closingMessage = QStringLiteral("短信发送完毕。");
    const SmsBatchOutcome o = runSmsBatch(b, SmsBatchUi{this, Button1, sstate, memsm, DBGrid1, pbsend});
    // The next click continues from where this batch stopped.
    cursor_->moveTo(o.nextRow);
}

void BannedStudentsDialog::exportList()
{
    // An empty list exports nothing and shows no message.
    if (aqxueyuan->rowCount() == 0)
        return;
    ListExportOptions options;
    options.warnFirst = true;
    // The rv:: qualifier is needed because the member exportList hides the free function of the
    // same name.
    rv::exportList(*aqxueyuan, options);
}

} // namespace rv
