#pragma once
// What the tests of this folder's SMS windows share: a fresh database with
// the school's name, a fixed day, the fake SMS service with an account, and
// opening a window until its service check is done.
#include "data/clock.h"
#include "messaging/smschannel.h"
#include "tests/messaging/fakesms.h"
#include "tests/support/dbfixture.h"

#include <QElapsedTimer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace rvtest {

class SmsWindowTest : public DbTest {
protected:
    // The day the tests run on (09:30).
    static QDate testDay() { return QDate(2026, 3, 20); }

    std::unique_ptr<FakeSmsService> service;
    std::unique_ptr<rv::FixedClock> clock;

    void SetUp() override
    {
        DbTest::SetUp();
        clock = std::make_unique<rv::FixedClock>(QDateTime(testDay(), QTime(9, 30)));
        service = rvtest::startSmsService(QStringLiteral("SDK-7"), QStringLiteral("pw"));
        db().setParam(QStringLiteral("10"), QStringLiteral("禾木桥驾校"));
    }
    void TearDown() override
    {
        rvtest::stopSmsService(service);
        clock.reset();
        DbTest::TearDown();
    }
    // Shows the window and waits for its opening check.
    template <class W>
    void open(W& w)
    {
        w.show();
        QElapsedTimer t;
        t.start();
        while (!w.openingDone() && t.elapsed() < 10000)
            QTest::qWait(5);
        ASSERT_TRUE(w.openingDone());
    }
    // The first column of every row of a list.
    static QStringList names(const QSqlQueryModel* m)
    {
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->record(i).value(0).toString();
        return out;
    }
};

} // namespace rvtest
