/*
 * Creates the first database. The dialog collects the school name, the first administrator's login
 * id and a password typed twice. It checks them in order and hands them to createDatabaseFile for
 * the file given to the constructor. It accepts only when creation succeeds; a failed check or a
 * creation error keeps it open with a message.
 */
#include "app/firststartdialog.h"

#include "widgets/enterfocus.h"
#include "widgets/windowutil.h"
#include "data/newdb.h"
#include "platform/prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace rv {

bool isValidLoginId(const QString& id)
{
    // The anchors make the whole id match, and + rejects the empty string. For example, "admin01"
    // passes, while "Admin" and "" fail.
    static const QRegularExpression re(QStringLiteral("^[0-9a-z]+$"));
    return re.match(id).hasMatch();
}

FirstStartDialog::FirstStartDialog(const QString& file, QWidget* parent) : QDialog(parent), file_(file)
{
    setObjectName(QStringLiteral("frmFirstStart"));
    setWindowTitle(QStringLiteral("新建数据库"));

    auto* intro = new QLabel(QStringLiteral("这是第一次使用，还没有数据库。请填写驾校名称和第一位管理员的登录号与密码，"
                                            "程序将新建数据库。"), this);
    intro->setWordWrap(true);
    edtjxmc = new QLineEdit(this);
    edtjxmc->setObjectName(QStringLiteral("edtjxmc"));
    edtjxmc->setMaxLength(50);
    edtdlh = new QLineEdit(QStringLiteral("admin"), this);
    edtdlh->setObjectName(QStringLiteral("edtdlh"));
    // The validator allows 0 to 20 of these characters while typing. An empty field can therefore
    // still reach createFirstDatabase, where isValidLoginId rejects it.
    edtdlh->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-z]{0,20}")), edtdlh));
    edtmm = new QLineEdit(this);
    edtmm->setObjectName(QStringLiteral("edtmm"));
    edtmm->setEchoMode(QLineEdit::Password);
    edtqrmm = new QLineEdit(this);
    edtqrmm->setObjectName(QStringLiteral("edtqrmm"));
    edtqrmm->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(labelFor(QStringLiteral("驾校名称(&S)"), edtjxmc, this), edtjxmc);
    form->addRow(labelFor(QStringLiteral("登录号(&L)"), edtdlh, this), edtdlh);
    form->addRow(labelFor(QStringLiteral("密码(&P)"), edtmm, this), edtmm);
    form->addRow(labelFor(QStringLiteral("确认密码(&C)"), edtqrmm, this), edtqrmm);

    btnok = new QPushButton(QStringLiteral("创建"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // With auto-default off, pressing Enter in a field does not trigger 创建 or 取消.
    btnok->setAutoDefault(false);
    btncancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(btnok, &QPushButton::clicked, this, &FirstStartDialog::createFirstDatabase);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    installEnterMovesFocus(this);
    resize(420, sizeHint().height());
}

void FirstStartDialog::createFirstDatabase()
{
    // Shows the message and puts focus on the field to correct. Both refuse and the slot return
    // void, so `return refuse(...)` ends the slot.
    auto refuse = [](const QString& text, QLineEdit* focus) {
        prompter().message(text, QStringLiteral("提示"), Icon::Information);
        focus->setFocus();
    };
    if (edtjxmc->text().trimmed().isEmpty())
        return refuse(QStringLiteral("驾校名称不能为空。"), edtjxmc);
    if (!isValidLoginId(edtdlh->text()))
        return refuse(QStringLiteral("登录号只能由数字和小写字母组成，且不能为空。"), edtdlh);
    // A password made only of spaces is refused, but the password itself is compared and stored
    // untrimmed.
    if (edtmm->text().trimmed().isEmpty())
        return refuse(QStringLiteral("不允许使用空密码!"), edtmm);
    if (edtmm->text() != edtqrmm->text())
        return refuse(QStringLiteral("两次输入的密码不一致。"), edtqrmm);
    NewDatabase info;
    info.schoolName = edtjxmc->text().trimmed();
    // The login id needs no trimming: the validator and isValidLoginId admit no spaces.
    info.adminLogin = edtdlh->text();
    info.adminPassword = edtmm->text();
    QString error;
    if (!createDatabaseFile(file_, info, &error)) {
        prompter().message(QStringLiteral("无法创建数据库：") + error, QStringLiteral("出错"), Icon::Error);
        return;
    }
    accept();
}

} // namespace rv
