/*
 * Finds students whose 下证日期 falls in a chosen range and whose 领证短信标示 is still '0', lists them in a
 * grid, and sends each a licence-collection SMS through runSmsBatch, marking each one told.
 * Showing the window resets both dates to today and defers the service check until the window is
 * on screen; that check governs the send button and status label. An SmsListCursor holds the row
 * where a batch ended so the next send resumes there, and a search rewinds it. The found list can
 * also be exported.
 */
#include "messaging/licencenoticedialog.h"

#include "data/sqlrunner.h"
#include "data/database.h"
#include "widgets/windowutil.h"
#include "data/dates.h"
#include "platform/spreadsheetexport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
// The window name passed to the opening check and to each batch.
const QString kWindow = QStringLiteral("Tfrmxylz");
}

QString licenceNoticeText(const QString& name, const QString& school)
{
    // The school follows the fixed greeting and its two trailing spaces, with no further
    // separator.
    return name + QLatin1Char(' ') + QStringLiteral("祝贺你！你已经取得驾驶资格证，请尽快到我驾校领取。  ") + school;
}

void markLicenceNotified(qint64 studentId)
{
    SqlQuery q(db().connection());
    // The id goes in through %d as a number, not as quoted text.
    runSqlFormat(q, QStringLiteral("update 学员信息表 set 领证短信标示 ='1' where id=%d"), {studentId}, false, true);
}

LicenceNoticeDialog::LicenceNoticeDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmxylz"));
    setWindowTitle(QStringLiteral("通知学员领证"));

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("学员"));
    cursor_ = new SmsListCursor(DBGrid1);

    auto dateEdit = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(today());
        return d;
    };
    dtprq = dateEdit("dtprq");
    dtpjzrq = dateEdit("dtpjzrq");
    btnqrlz = new QPushButton(QStringLiteral("查找"), this);
    btnqrlz->setObjectName(QStringLiteral("btnqrlz"));
    Button1 = new QPushButton(QStringLiteral("发短信通知"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("导出.."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    sstate = new QLabel(QStringLiteral("状态"), this);
    sstate->setObjectName(QStringLiteral("sstate"));
    sstate->setWordWrap(true);
    memsm = new QPlainTextEdit(this);
    memsm->setObjectName(QStringLiteral("memsm"));
    memsm->setReadOnly(true);
    memsm->setAccessibleName(QStringLiteral("发送记录"));
    memsm->hide();
    pbsend = new QProgressBar(this);
    pbsend->setObjectName(QStringLiteral("pbsend"));
    pbsend->hide();

    auto* lblrq = new QLabel(QStringLiteral("起始日期"), this);
    lblrq->setBuddy(dtprq);
    auto* lbljzrq = new QLabel(QStringLiteral("截止日期"), this);
    lbljzrq->setBuddy(dtpjzrq);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("下证日期"), this));
    search->addWidget(lblrq);
    search->addWidget(dtprq);
    search->addWidget(lbljzrq);
    search->addWidget(dtpjzrq);
    search->addWidget(btnqrlz);
    search->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sstate, 1);
    buttons->addWidget(pbsend);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(memsm, 1);
    layout->addLayout(buttons);
    resize(640, 460);

    connect(btnqrlz, &QPushButton::clicked, this, &LicenceNoticeDialog::search);
    connect(Button1, &QPushButton::clicked, this, &LicenceNoticeDialog::sendNotices);
    connect(Button3, &QPushButton::clicked, this, &LicenceNoticeDialog::exportFoundStudents);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

LicenceNoticeDialog::~LicenceNoticeDialog()
{
    aqxueyuan->clear();   // its query goes before the connection may close
}

void LicenceNoticeDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    // Restoring from minimised is spontaneous and leaves dates and results as they were.
    if (e->spontaneous())
        return;
    dtprq->setDate(today());
    dtpjzrq->setDate(today());
    // Cleared until the deferred check finishes, so openingDone() tells whether the check has run
    // since this show.
    openingDone_ = false;
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void LicenceNoticeDialog::checkServiceOnShow()
{
    smsOpeningCheck(kWindow, Button1, sstate, this);
    openingDone_ = true;
}

void LicenceNoticeDialog::search()
{
    setGridQuery(aqxueyuan,
                 QStringLiteral("select 姓名,联系电话,下证日期,id from 学员信息表 where 下证日期 between '%s' and '%s' "
                                "and 领证短信标示='0' order by id"),
                 {dateText(dtprq->date()), dateText(dtpjzrq->date())});
    memsm->hide();
    DBGrid1->show();
    // A new list starts the next batch from its first row.
    cursor_->rewind();
}

void LicenceNoticeDialog::sendNotices()
{
    SmsBatch b;
    b.window = kWindow;
    b.rowCount = aqxueyuan->rowCount();
    // Starting from the cursor lets a second press continue from the row the previous batch handed
    // back.
    b.startRow = cursor_->row();
    b.emptyMessage = QStringLiteral("没有学员信息无法执行该操作");
    b.message = [this](int row, const QString& school) {
        const QSqlRecord r = aqxueyuan->record(row);
        return SmsMessage{r.value(1).toString(), licenceNoticeText(r.value(0).toString(), school)};
    };
    // Column 3 holds the id; once marked, the student drops out of later searches.
    b.afterAttempt = [this](int row) { markLicenceNotified(aqxueyuan->record(row).value(3).toLongLong()); };
    b.closingMessage = smstext::kSubmitted;
    const SmsBatchOutcome o = runSmsBatch(b, SmsBatchUi{this, Button1, sstate, memsm, DBGrid1, pbsend});
    // The cursor keeps the row the batch returns, which the next send starts from.
    cursor_->moveTo(o.nextRow);
}

void LicenceNoticeDialog::exportFoundStudents()
{
    // An empty result exports nothing and says nothing.
    if (aqxueyuan->rowCount() == 0)
        return;
    QList<QStringList> rows;
    for (int i = 0; i < aqxueyuan->rowCount(); ++i) {
        const QSqlRecord r = aqxueyuan->record(i);
        // The id column is left out of the export.
        rows << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    }
    ListExportOptions options;
    options.warnFirst = true;
    exportList({QStringLiteral("姓名"), QStringLiteral("联系电话"), QStringLiteral("下证日期")}, rows, options);
}

} // namespace rv
