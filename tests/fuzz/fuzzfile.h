#pragma once
// For the readers that take a path: each input is written to one file in a
// folder of its own. Qt's warnings on bad input (a seek past the end of a
// zip) are silenced, as they would only flood the fuzzer's log.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class FuzzFile {
public:
    explicit FuzzFile(const QString& name) : path_(dir_.filePath(name))
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    const QString& path() const { return path_; }
    bool write(const QByteArray& bytes) const
    {
        QFile f(path_);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private:
    QTemporaryDir dir_;
    QString path_;
};
