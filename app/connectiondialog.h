#pragma once
// The connection window: shown when the database cannot be opened. The
// operator picks another database file or enters a PostgreSQL server.
#include "data/connection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLabel;

namespace rv {

class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(const ConnectionSettings& current, const QString& error, QWidget* parent = nullptr);
    ConnectionSettings settings() const;

    QRadioButton* rbfile;
    QRadioButton* rbserver;
    QLineEdit* edtfile;
    QPushButton* btnbrowse;
    QLineEdit* edthost;
    QSpinBox* edtport;
    QLineEdit* edtdatabase;
    QLineEdit* edtuser;
    QLineEdit* edtpassword;
    QLabel* lblerror;
    QPushButton* btnok;
    QPushButton* btncancel;

public slots:
    void browseForFile();
    void confirmConnection();

private:
    void updateEnabled();
    QString filePassword_;
};

} // namespace rv
