/*
 * Lets the operator choose between an SQLite database file and a PostgreSQL server after opening
 * the database failed. The constructor fills both sets of fields from the current settings, shows
 * the error in red, and checks the radio button of the current engine. Toggling rbfile enables one
 * set of fields and disables the other. confirmConnection only checks that the required fields are
 * filled before it accepts. The caller then reads settings(), which builds a ConnectionSettings
 * from the fields of the checked engine.
 */
#include "app/connectiondialog.h"

#include "widgets/windowutil.h"
#include "platform/prompter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rv {

// The file password is never shown in the window. It comes from the current settings when they are
// SQLite, otherwise from databasePassword(), and settings() returns it unchanged for the file
// choice.
ConnectionDialog::ConnectionDialog(const ConnectionSettings& current, const QString& error, QWidget* parent)
    : QDialog(parent), filePassword_(current.engine == Engine::Sqlite ? current.password : databasePassword())
{
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(QStringLiteral("连接数据库"));

    // An empty error leaves the label blank, so no error line shows.
    lblerror = new QLabel(error.isEmpty() ? QString() : QStringLiteral("无法打开数据库：") + error, this);
    lblerror->setObjectName(QStringLiteral("lblerror"));
    lblerror->setWordWrap(true);
    lblerror->setStyleSheet(QStringLiteral("color: #b00000"));

    rbfile = new QRadioButton(QStringLiteral("数据库文件"), this);
    rbfile->setObjectName(QStringLiteral("rbfile"));
    // When the current engine is not SQLite, the file field starts at defaultDatabaseFile(), so
    // switching to a file already offers a path.
    edtfile = new QLineEdit(current.engine == Engine::Sqlite ? current.file : defaultDatabaseFile(), this);
    edtfile->setObjectName(QStringLiteral("edtfile"));
    edtfile->setAccessibleName(QStringLiteral("数据库文件"));
    btnbrowse = new QPushButton(QStringLiteral("浏览..."), this);
    btnbrowse->setObjectName(QStringLiteral("btnbrowse"));

    rbserver = new QRadioButton(QStringLiteral("数据库服务器（PostgreSQL）"), this);
    rbserver->setObjectName(QStringLiteral("rbserver"));
    edthost = new QLineEdit(current.host, this);
    edthost->setObjectName(QStringLiteral("edthost"));
    edtport = new QSpinBox(this);
    edtport->setObjectName(QStringLiteral("edtport"));
    // QSpinBox clamps a current.port outside 1 to 65535 into that range.
    edtport->setRange(1, 65535);
    edtport->setValue(current.port);
    edtdatabase = new QLineEdit(current.database, this);
    edtdatabase->setObjectName(QStringLiteral("edtdatabase"));
    edtuser = new QLineEdit(current.user, this);
    edtuser->setObjectName(QStringLiteral("edtuser"));
    // The password field is filled only for a Postgres connection, so a file password never
    // appears in it.
    edtpassword = new QLineEdit(current.engine == Engine::Postgres ? current.password : QString(), this);
    edtpassword->setObjectName(QStringLiteral("edtpassword"));
    edtpassword->setEchoMode(QLineEdit::Password);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtfile, 1);
    fileRow->addWidget(btnbrowse);

    auto* server = new QFormLayout;
    server->addRow(labelFor(QStringLiteral("主机"), edthost, this), edthost);
    server->addRow(labelFor(QStringLiteral("端口"), edtport, this), edtport);
    server->addRow(labelFor(QStringLiteral("数据库"), edtdatabase, this), edtdatabase);
    server->addRow(labelFor(QStringLiteral("用户名"), edtuser, this), edtuser);
    server->addRow(labelFor(QStringLiteral("密码"), edtpassword, this), edtpassword);

    btnok = new QPushButton(QStringLiteral("连接"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblerror);
    layout->addWidget(rbfile);
    layout->addLayout(fileRow);
    layout->addWidget(rbserver);
    layout->addLayout(server);
    layout->addLayout(buttons);

    (current.engine == Engine::Sqlite ? rbfile : rbserver)->setChecked(true);
    // Runs once before the signal is connected, so the enabled fields match the initially checked
    // button. rbfile's toggled signal fires whichever radio button the operator clicks, because
    // the two buttons are mutually exclusive.
    updateEnabled();
    connect(rbfile, &QRadioButton::toggled, this, &ConnectionDialog::updateEnabled);
    connect(btnbrowse, &QPushButton::clicked, this, &ConnectionDialog::browseForFile);
    connect(btnok, &QPushButton::clicked, this, &ConnectionDialog::confirmConnection);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // The width is fixed at 480 and the height is the layout's preferred height.
    resize(480, sizeHint().height());
}

void ConnectionDialog::updateEnabled()
{
    const bool file = rbfile->isChecked();
    edtfile->setEnabled(file);
    btnbrowse->setEnabled(file);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(edthost), static_cast<QWidget*>(edtport), static_cast<QWidget*>(edtdatabase),
                       static_cast<QWidget*>(edtuser), static_cast<QWidget*>(edtpassword)})
        w->setEnabled(!file);
}

void ConnectionDialog::browseForFile()
{
    const QString f = prompter().openFileName(QStringLiteral("选择数据库文件"), edtfile->text(),
                                              QStringLiteral("数据库文件 (*.mdb);;所有文件 (*)"));
    // A cancelled file chooser returns an empty name, which leaves the field as it was.
    if (!f.isEmpty())
        edtfile->setText(f);
}

void ConnectionDialog::confirmConnection()
{
    // The file choice needs a non-blank file. The server choice needs a non-blank host and
    // database; the user and password may stay empty.
    if (rbfile->isChecked() ? edtfile->text().trimmed().isEmpty()
                            : edthost->text().trimmed().isEmpty() || edtdatabase->text().trimmed().isEmpty()) {
        prompter().message(QStringLiteral("请填写完整的连接信息。"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    accept();
}

ConnectionSettings ConnectionDialog::settings() const
{
    ConnectionSettings c;
    if (rbfile->isChecked()) {
        c.engine = Engine::Sqlite;
        // Text fields are trimmed, but the server password is taken as typed because spaces may
        // belong to it.
        c.file = edtfile->text().trimmed();
        c.password = filePassword_;
    } else {
        c.engine = Engine::Postgres;
        c.host = edthost->text().trimmed();
        c.port = edtport->value();
        c.database = edtdatabase->text().trimmed();
        c.user = edtuser->text().trimmed();
        c.password = edtpassword->text();
    }
    return c;
}

} // namespace rv
