#pragma once
// A fresh, empty home folder for one test, removed afterwards. The user's
// configuration folder and desktop folder are moved inside it too, so no test
// touches the real ones.
#include <QString>
#include <QTemporaryDir>

namespace rvtest {

class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir dir_;
};

// The folder of the small input files kept with the tests.
QString fixturePath(const QString& name);

} // namespace rvtest
