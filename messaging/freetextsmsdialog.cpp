/*
 * Sends one typed text to a recipient list imported from a spreadsheet. Importing fills a
 * checkable list whose items carry name and phone in two data roles, and the 全选 toggle checks or
 * clears every item. Sending asks for confirmation and reads the modem port from shebei.ini
 * through smsPortText and smsPortFromText. It then submits each checked item to the outbox one by
 * one under SmsBusy, logging each text and advancing a progress bar.
 */
#include "messaging/freetextsmsdialog.h"

#include "data/dates.h"
#include "messaging/devicesettings.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {
// Item data roles that hold the name and the phone apart from the shown text.
constexpr int kNameRole = Qt::UserRole;
constexpr int kPhoneRole = Qt::UserRole + 1;
} // namespace

std::vector<SmsRecipient> recipientsFromSheet(const Sheet& sheet)
{
    std::vector<SmsRecipient> out;
    // At most 1000 rows are read; the first blank name cell ends the list early, even when rows
    // below it hold names.
    for (int row = 1; row <= 1000; ++row) {
        const QString name = sheet.cell(row, 1).trimmed();
        if (name.isEmpty())
            break;
        // A row with a name but no phone is still kept, with an empty phone.
        out.push_back({name, sheet.cell(row, 2).trimmed()});
    }
    return out;
}

std::optional<int> smsPortFromText(const QString& text, QString* message)
{
    if (text.isEmpty()) {
        *message = QStringLiteral("缺少串口信息，无法连接设备");
        return std::nullopt;
    }
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt rejects text such as "3a" or a value past int, and negatives are refused; "0", which
    // smsPortText gives when the file lacks smsport, passes as port 0.
    if (!ok || port < 0) {
        *message = QStringLiteral("串口信息有误，无法连接设备");
        return std::nullopt;
    }
    return port;
}

FreeTextSmsDialog::FreeTextSmsDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmzdydx"));
    setWindowTitle(QStringLiteral("发短信"));

    cklsbxy = new QListWidget(this);
    cklsbxy->setObjectName(QStringLiteral("cklsbxy"));
    spbqx = new QToolButton(this);
    spbqx->setObjectName(QStringLiteral("spbqx"));
    spbqx->setCheckable(true);
    spbqx->setText(QStringLiteral("全选"));
    spbqx->setToolTip(QStringLiteral("全选"));
    mmsg = new QPlainTextEdit(this);
    mmsg->setObjectName(QStringLiteral("mmsg"));
    memsm = new QPlainTextEdit(this);
    memsm->setObjectName(QStringLiteral("memsm"));
    memsm->setReadOnly(true);
    memsm->setAccessibleName(QStringLiteral("发送记录"));
    btndr = new QPushButton(QStringLiteral("导入.."), this);
    btndr->setObjectName(QStringLiteral("btndr"));
    btnMsg = new QPushButton(QStringLiteral("发短信"), this);
    btnMsg->setObjectName(QStringLiteral("btnMsg"));
    pbsend = new QProgressBar(this);
    pbsend->setObjectName(QStringLiteral("pbsend"));
    pbsend->hide();

    auto* lblxy = new QLabel(QStringLiteral("发送对象"), this);
    lblxy->setBuddy(cklsbxy);
    auto* lblmsg = new QLabel(QStringLiteral("内容"), this);
    lblmsg->setBuddy(mmsg);

    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(lblxy);
    head->addStretch();
    head->addWidget(spbqx);
    left->addLayout(head);
    left->addWidget(cklsbxy, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblmsg);
    right->addWidget(mmsg, 1);
    right->addWidget(memsm, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbsend, 1);
    buttons->addStretch();
    buttons->addWidget(btndr);
    buttons->addWidget(btnMsg);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(btndr, &QPushButton::clicked, this, &FreeTextSmsDialog::importRecipients);
    connect(btnMsg, &QPushButton::clicked, this, &FreeTextSmsDialog::queueMessages);
    connect(spbqx, &QToolButton::toggled, this, &FreeTextSmsDialog::tickAll);
}

void FreeTextSmsDialog::tickAll(bool down)
{
    // Every item gets the same state, so a partly ticked list becomes all ticked or all clear.
    for (int i = 0; i < cklsbxy->count(); ++i)
        cklsbxy->item(i)->setCheckState(down ? Qt::Checked : Qt::Unchecked);
}

void FreeTextSmsDialog::importRecipients()
{
    const QString path = prompter().openFileName(QStringLiteral("导入"), homeDir(),
                                                 qtFileFilter(QStringLiteral("excel文档(xls)|*.xls;*.xlsx")));
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<Sheet> sheet = SheetReader::readFirstSheet(path, &error);
    // A file that does not read as a sheet leaves the current list as it was, and `error` is not
    // shown.
    if (!sheet) {
        prompter().info(QStringLiteral("请选择excel文件"));
        return;
    }
    cklsbxy->clear();
    for (const SmsRecipient& r : recipientsFromSheet(*sheet)) {
        // Shown as "name_phone"; the two travel whole as the item's data, so
        // a "_" in a name stays in the name.
        auto* item = new QListWidgetItem(r.name + QLatin1Char('_') + r.phone, cklsbxy);
        item->setData(kNameRole, r.name);
        item->setData(kPhoneRole, r.phone);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The toggle reflects the list as it now is.
    const QSignalBlocker block(spbqx);
    spbqx->setChecked(false);
}

void FreeTextSmsDialog::queueMessages()
{
    const QString msg = mmsg->toPlainText();
    // An empty list or empty text returns silently, before any confirmation.
    if (cklsbxy->count() == 0 || msg.isEmpty())
        return;
    if (!prompter().ask(smstext::kConfirm, QStringLiteral("询问")))
        return;
    QString why;
    // Example: a missing shebei.ini gives "" and the missing-port message, while a file without
    // smsport gives "0", which passes.
    const std::optional<int> port = smsPortFromText(smsPortText(), &why);
    if (!port) {
        prompter().info(why);
        return;
    }
    memsm->appendPlainText(QStringLiteral("准备提交数据"));
    // One timestamp is taken before the loop and shared by every submitted row.
    const QString time = nowText();
    bool submitted = true;
    {
        // SmsBusy lives only for this block, so it ends before the closing message is shown.
        SmsBusy busy(this);
        pbsend->setRange(0, cklsbxy->count());
        pbsend->setValue(0);
        pbsend->show();
        // The bar counts every item, checked or not, so it reaches its end even when few are
        // ticked.
        for (int i = 0; i < cklsbxy->count() && submitted; ++i) {
            const QListWidgetItem* item = cklsbxy->item(i);
            if (item->checkState() == Qt::Checked) {
                const QString phone = item->data(kPhoneRole).toString();
                const QString text = item->data(kNameRole).toString() + QLatin1Char(' ') + msg;
                memsm->appendPlainText(text);
                // A refused row (reported by the runner) ends the run: the
                // rows after it would be refused alike, each with its own
                // error box, and nothing more reaches the modem.
                submitted = submitOutbox(phone, text, time, *port);
            }
            pbsend->setValue(i + 1);
            // Lets the progress bar and log repaint between submissions.
            QApplication::processEvents();
        }
        pbsend->hide();
    }
    if (submitted)
        prompter().info(smstext::kSubmitted);
}

} // namespace rv
