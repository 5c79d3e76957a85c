// The identity-card reader: a fake reader library (tests/fixtures/termb) in
// the home folder, read through the window "添加学员信息" on both engines.
#include "widgets/maskeddateedit.h"
#include "platform/cardreader.h"
#include "platform/home.h"
#include "students/registerstudentdialog.h"
#include "tests/support/dbfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using rvtest::DbTest;

namespace {

const QString kName = QStringLiteral("张三丰");
const QString kAddress = QStringLiteral("湖南省长沙市岳麓区麓山南路1号");
const QString kId = QStringLiteral("43010419900315100X");

// Puts a reader library into the home folder under its own file name
// (libtermb.so / termb.dll).
void installLibrary(const char* built)
{
    const QString from = QString::fromUtf8(built);
    const QString to = rv::homePath(QFileInfo(from).fileName());
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

void writeFile(const QString& name, const QByteArray& content)
{
    // WriteOnly truncates, so each call replaces the whole file in the home folder.
    QFile f(rv::homePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QStringList readerLog()
{
    // The fake library writes one line per call. A missing log means no call was made and gives an
    // empty list.
    QFile f(rv::homePath(QStringLiteral("fake_termb.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Whether a library of the home folder is mapped into this process.
bool homeLibraryMapped()
{
#ifdef Q_OS_LINUX
    // /proc/self/maps lists the files mapped into this process, so the home path of libtermb.so
    // appears there only while it is loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(maps.readAll()).contains(rv::homePath(QStringLiteral("libtermb.so")));
#else
    // On other systems this always reports false, which is why the release test skips itself
    // there.
    return false;
#endif
}

struct Window {
    // The dialog is shown and made the active window. The accessors find children by object name
    // and yield null for an unknown name.
    Window()
    {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
    }
    QLineEdit* edit(const char* name) { return dlg.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    rv::MaskedDateEdit* date(const char* name) { return dlg.findChild<rv::MaskedDateEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QLabel* status() { return dlg.findChild<QLabel*>(QStringLiteral("StaticText1")); }
    QRadioButton* sex(int index)
    {
        // The sex buttons are taken in the order of the group's children. value() yields null for
        // an index out of range.
        return dlg.findChild<QGroupBox*>(QStringLiteral("rdgxb"))->findChildren<QRadioButton*>().value(index);
    }
    void read() { button("btndk")->click(); }

    rv::RegisterStudentDialog dlg;
};

} // namespace

TEST(GbkText, DecodesUpToTheFirstNulAndTrims)
{
    // The buffer is 31 bytes: the text, three blanks, then zero bytes. The blanks must be trimmed
    // for the result to equal kName.
    const char name[31] = "\xd5\xc5\xc8\xfd\xb7\xe1   ";
    EXPECT_EQ(rv::fromGbk(name, 31), kName);
    // No terminator within the size: only `size` bytes are read.
    const char full[4] = {'\xc4', '\xd0', '\xc5', '\xae'};   // 男女
    EXPECT_EQ(rv::fromGbk(full, 2), QStringLiteral("男"));
    EXPECT_EQ(rv::fromGbk(full, 4), QStringLiteral("男女"));
    // An empty or null buffer gives a null QString.
    EXPECT_EQ(rv::fromGbk("", 5), QString());
    EXPECT_EQ(rv::fromGbk(nullptr, 5), QString());
    // A character outside GBK proper (GB18030 four-byte form) decodes too.
    EXPECT_EQ(rv::fromGbk("\x81\x30\x81\x30", 4), QString(QChar(0x80)));
}

TEST(IdCardText, BirthdayAsADateText)
{
    rv::IdCard c;
    // An eight-digit birthday is split into year, month and day. A shorter text such as "199003"
    // gives an empty QString.
    c.birthday = QStringLiteral("19900315");
    EXPECT_EQ(c.birthdayText(), QStringLiteral("1990-03-15"));
    c.birthday = QStringLiteral("199003");
    EXPECT_EQ(c.birthdayText(), QString());
}

class CardReaderTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure in the base setup stops here, so no files are written into an unprepared
        // home folder.
        if (HasFatalFailure())
            return;
        // sfzport=1001 is the port that every InitComm line below expects.
        writeFile(QStringLiteral("shebei.ini"), "[port]\r\nsfzport=1001\r\nsmsport=1\r\n");
        // A licence type is needed so that index 0 of cmbjzlx can be chosen before saving.
        exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
    }
};

TEST_P(CardReaderTest, ACardFillsTheFormAndItsPhotoIsStoredAsJpeg)
{
    installLibrary(FAKE_TERMB);
    Window w;
    EXPECT_EQ(w.status()->text(), QStringLiteral("读卡器设备已准备.."));
    EXPECT_TRUE(w.status()->styleSheet().contains(QStringLiteral("green")));
    // Female is chosen by hand first; the card's 男 must then switch the choice to index 0.
    w.sex(1)->setChecked(true);
    w.read();
    EXPECT_TRUE(prompter().said.empty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(w.edit("edtxm")->text(), kName);
    EXPECT_EQ(w.edit("edtsfzh")->text(), kId);
    EXPECT_EQ(w.edit("edtjtzz")->text(), kAddress);
    EXPECT_EQ(w.date("medtcsrq")->date().text, QStringLiteral("1990-03-15"));
    EXPECT_TRUE(w.sex(0)->isChecked());
    // The calls, with the port of shebei.ini and the buffer sizes.
    EXPECT_EQ(readerLog(), (QStringList{QStringLiteral("InitComm 1001"), QStringLiteral("Authenticate"),
        QStringLiteral("Read_Content 1"), QStringLiteral("GetPeopleName 31"), QStringLiteral("GetPeopleSex 6"),
        QStringLiteral("GetPeopleBirthday 9"), QStringLiteral("GetPeopleAddress 71"), QStringLiteral("GetPeopleIDCode 19"),
        QStringLiteral("CloseComm")}));
    // zp.bmp became zp.jpg, which the window shows.
    QImage jpg;
    // The reader writes zp.bmp, and the window converts it to zp.jpg at the same 8×10 size.
    ASSERT_TRUE(jpg.load(rv::homePath(QStringLiteral("zp.jpg")), "JPG"));
    EXPECT_EQ(jpg.size(), QSize(8, 10));
    const QImage shown = w.dlg.findChild<QLabel*>(QStringLiteral("imgxp"))->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(8, 10));

    w.dlg.findChild<QComboBox*>(QStringLiteral("cmbjzlx"))->setCurrentIndex(0);
    w.edit("edtlxdh")->setText(QStringLiteral("13712345678"));
    w.button("btnsave")->click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。"));
    // 性别 is stored as "0" for 男, and the birthday in its dashed form.
    EXPECT_EQ(rows(QStringLiteral("select 姓名,性别,身份证号码,出生日期,家庭住址 from 学员信息表")),
              QStringList{QStringList({kName, QStringLiteral("0"), kId, QStringLiteral("1990-03-15"), kAddress})
                              .join(QLatin1Char('|'))});
    const QByteArray photo = scalar(QStringLiteral("select 照片 from 学员信息表")).toByteArray();
    ASSERT_GE(photo.size(), 4);
    // FF D8 FF opens every JPEG file.
    EXPECT_TRUE(photo.startsWith("\xff\xd8\xff"));   // a JPEG
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(photo, "JPG"));
    EXPECT_EQ(stored.size(), QSize(8, 10));
    // Upper half red, lower half blue (JPEG is lossy: compare roughly).
    EXPECT_GT(qRed(stored.pixel(4, 1)), 180);
    EXPECT_GT(qBlue(stored.pixel(4, 8)), 180);

    // The next student typed by hand does not inherit the photo.
    w.edit("edtxm")->setText(QStringLiteral("李四"));
    w.edit("edtlxdh")->setText(QStringLiteral("13712345679"));
    w.button("btnsave")->click();
    // After the save, the card's photo is no longer held for the next student.
    EXPECT_TRUE(scalar(QStringLiteral("select 照片 from 学员信息表 where 姓名='李四'")).toByteArray().isEmpty());
}

TEST_P(CardReaderTest, EachFailingStepHasItsMessageAndClearsTheCardFields)
{
    installLibrary(FAKE_TERMB);
    struct Case {
        const char* mode;
        QString message;
        QStringList calls;   // the log of the reader
    };
    // The mode file makes the fake fail at the named step. After an InitComm failure no CloseComm
    // follows; a later failure still closes the port.
    const Case cases[] = {
        {"InitComm", QStringLiteral("打开串口失败!"), {QStringLiteral("InitComm 1001")}},
        {"Read_Content", QStringLiteral("读卡失败!"),
         {QStringLiteral("InitComm 1001"), QStringLiteral("Authenticate"), QStringLiteral("Read_Content 1"),
          QStringLiteral("CloseComm")}},
        {"GetPeopleIDCode", QStringLiteral("获取卡信息失败!"),
         {QStringLiteral("InitComm 1001"), QStringLiteral("Authenticate"), QStringLiteral("Read_Content 1"),
          QStringLiteral("GetPeopleName 31"), QStringLiteral("GetPeopleSex 6"), QStringLiteral("GetPeopleBirthday 9"),
          QStringLiteral("GetPeopleAddress 71"), QStringLiteral("GetPeopleIDCode 19"), QStringLiteral("CloseComm")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        writeFile(QStringLiteral("fake_termb.mode"), c.mode);
        QFile::remove(rv::homePath(QStringLiteral("fake_termb.log")));
        // A photo of an earlier card lies in the folder.
        writeFile(QStringLiteral("zp.jpg"), "old");
        Window w;
        w.edit("edtxm")->setText(QStringLiteral("旧名"));
        w.edit("edtsfzh")->setText(QStringLiteral("OLD"));
        w.edit("edtjtzz")->setText(QStringLiteral("旧址"));
        // The card fields are filled beforehand so that clearing them on failure can be seen.
        w.date("medtcsrq")->setDateText(QStringLiteral("1980-01-01"));
        w.edit("edtlxdh")->setText(QStringLiteral("13712345678"));
        prompter().clear();
        w.read();
        ASSERT_EQ(prompter().said.size(), 1u);
        EXPECT_EQ(prompter().said[0].text, c.message);
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(readerLog(), c.calls);
        EXPECT_TRUE(w.edit("edtxm")->text().isEmpty());
        EXPECT_TRUE(w.edit("edtsfzh")->text().isEmpty());
        EXPECT_TRUE(w.edit("edtjtzz")->text().isEmpty());
        EXPECT_TRUE(w.date("medtcsrq")->isUntouched());
        // The phone is not a card field and survives the failure.
        EXPECT_EQ(w.edit("edtlxdh")->text(), QStringLiteral("13712345678"));
        EXPECT_TRUE(w.dlg.photo().isEmpty());
    }
}

TEST_P(CardReaderTest, ACardWithoutPhotoLeavesThePlaceholder)
{
    installLibrary(FAKE_TERMB);
    writeFile(QStringLiteral("fake_termb.mode"), "nophoto");
    // A zp.bmp left over from an earlier card must not be converted when the card has no photo.
    writeFile(QStringLiteral("zp.bmp"), "stale");
    Window w;
    w.read();
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(w.edit("edtxm")->text(), kName);
    EXPECT_TRUE(w.dlg.photo().isEmpty());
    EXPECT_FALSE(QFile::exists(rv::homePath(QStringLiteral("zp.jpg"))));
}

TEST_P(CardReaderTest, WithoutAPortSettingTheReaderIsNotCalled)
{
    installLibrary(FAKE_TERMB);
    // The cases are no file, no sfzport key, an empty value and a value that is not a number. Each
    // gives the same message, and the reader is never called.
    const QByteArray settings[] = {QByteArray(), "[port]\r\nsmsport=1\r\n", "[port]\r\nsfzport=\r\n",
                                   "[port]\r\nsfzport=abc\r\n"};
    for (const QByteArray& ini : settings) {
        SCOPED_TRACE(ini.toStdString());
        QFile::remove(rv::homePath(QStringLiteral("shebei.ini")));
        // An empty entry means no shebei.ini at all.
        if (!ini.isEmpty())
            writeFile(QStringLiteral("shebei.ini"), ini);
        QFile::remove(rv::homePath(QStringLiteral("fake_termb.log")));
        Window w;
        prompter().clear();
        w.read();
        ASSERT_EQ(prompter().said.size(), 1u);
        EXPECT_EQ(prompter().said[0].text, QStringLiteral("无法读取读卡器的串口设置，请在“外接设备参数设置”中设置读卡器端口号"));
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(prompter().said[0].icon, rv::Icon::Information);
        EXPECT_TRUE(readerLog().isEmpty());
    }
}

TEST_P(CardReaderTest, ThePortIsReadAsTheDeviceSettingsWindowReadsIt)
{
    // Written by hand on the desktop: names in other cases, a comment, blanks.
    installLibrary(FAKE_TERMB);
    // Section and key names are matched without regard to case, blanks around the value are
    // dropped, and the comment line is skipped, so the port read is "3".
    writeFile(QStringLiteral("shebei.ini"), "; \xe7\xab\xaf\xe5\x8f\xa3\r\n[Port]\r\nSfzPort = 3\r\nSMSPORT=2\r\n");
    ASSERT_EQ(rv::cardReaderPortSetting(), QStringLiteral("3"));
    Window w;
    w.read();
    EXPECT_TRUE(prompter().said.empty()) << prompter().lastMessage().toStdString();
    ASSERT_FALSE(readerLog().isEmpty());
    EXPECT_EQ(readerLog().first(), QStringLiteral("InitComm 3"));
}

TEST_P(CardReaderTest, WithoutTheLibraryTheWindowWorksByTyping)
{
    // No library is installed, so the window reports in red and reading only gives a message.
    Window w;
    EXPECT_EQ(w.status()->text(), QStringLiteral("无法初始化读卡器接口"));
    EXPECT_TRUE(w.status()->styleSheet().contains(QStringLiteral("red")));
    w.read();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("初始化失败无法读取数据")});
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    w.edit("edtxm")->setText(QStringLiteral("李四"));
    w.edit("edtlxdh")->setText(QStringLiteral("13712345678"));
    w.dlg.findChild<QComboBox*>(QStringLiteral("cmbjzlx"))->setCurrentIndex(0);
    w.button("btnsave")->click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。"));
    // Typing and saving still add the student.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(), 1);
}

TEST_P(CardReaderTest, ALibraryLackingAFunctionIsNotUsed)
{
    // Because the library lacks a function, it is not used at all, and even InitComm is not
    // called.
    installLibrary(FAKE_TERMB_PARTIAL);
    Window w;
    EXPECT_EQ(w.status()->text(), QStringLiteral("无法初始化读卡器接口"));
    w.read();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("初始化失败无法读取数据")});
    EXPECT_TRUE(readerLog().isEmpty());
}

TEST_P(CardReaderTest, TheLibraryIsReleasedWhenTheWindowCloses)
{
#ifndef Q_OS_LINUX
    // GTEST_SKIP returns from the test at once.
    GTEST_SKIP() << "reads /proc/self/maps";
#endif
    installLibrary(FAKE_TERMB);
    {
        Window w;
        EXPECT_TRUE(homeLibraryMapped());
        // Closing by Button3 already unmaps the library, before the Window is destroyed.
        w.button("Button3")->click();
        EXPECT_FALSE(w.dlg.isVisible());
        EXPECT_FALSE(homeLibraryMapped());
    }
    EXPECT_FALSE(homeLibraryMapped());
}

TEST_P(CardReaderTest, TheReaderOnItsOwn)
{
    rv::CardReader reader;
    QString error;
    // Loading from a path with no library fails with an error text, and reading before a
    // successful load gives NotReady.
    EXPECT_FALSE(reader.load(rv::homePath(QStringLiteral("termb")), &error));
    EXPECT_FALSE(error.isEmpty());
    rv::IdCard card;
    EXPECT_EQ(reader.read(1, &card), rv::CardReader::Result::NotReady);

    installLibrary(FAKE_TERMB);
    // Without an argument, loading succeeds once the library is in the home folder.
    ASSERT_TRUE(reader.load());
    EXPECT_TRUE(reader.isReady());
    // The port given to read() is passed on unchanged, as InitComm 7 shows.
    ASSERT_EQ(reader.read(7, &card), rv::CardReader::Result::Ok);
    EXPECT_EQ(card.name, kName);
    EXPECT_EQ(card.sex, QStringLiteral("男"));
    EXPECT_EQ(card.birthday, QStringLiteral("19900315"));
    EXPECT_EQ(card.address, kAddress);
    EXPECT_EQ(card.idNumber, kId);
    EXPECT_EQ(readerLog().value(0), QStringLiteral("InitComm 7"));
    // Reading writes the card's photo as zp.bmp into the home folder.
    EXPECT_TRUE(QFile::exists(rv::homePath(QStringLiteral("zp.bmp"))));
    const QByteArray jpeg = rv::convertPhotoToJpeg(rv::homePath(QStringLiteral("zp.bmp")), rv::homePath(QStringLiteral("out.jpg")));
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    // A missing source file gives empty bytes.
    EXPECT_TRUE(rv::convertPhotoToJpeg(rv::homePath(QStringLiteral("none.bmp")), rv::homePath(QStringLiteral("x.jpg"))).isEmpty());
    // After unload, reading gives NotReady again.
    reader.unload();
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(reader.read(1, &card), rv::CardReader::Result::NotReady);
}

RV_DB_TEST_SUITE(CardReaderTest);
