/*
 * Wraps the card reader's vendor library. load resolves its nine functions and marks the reader
 * ready only when all of them are found. read drives one card through opening the port,
 * authenticating, reading and the field getters. unload clears the pointers before releasing the
 * library. The getters fill fixed-size GBK buffers that fromGbk decodes, and convertPhotoToJpeg
 * turns a bitmap into JPEG bytes and a file.
 */
#include "platform/cardreader.h"

#include "platform/home.h"
#include "platform/inifile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <unicode/ucnv.h>

#include <memory>
#include <vector>

namespace rv {

QString IdCard::birthdayText() const
{
    if (birthday.size() != 8)
        return {};
    return birthday.left(4) + QLatin1Char('-') + birthday.mid(4, 2) + QLatin1Char('-') + birthday.mid(6, 2);
}

CardReader::~CardReader() { unload(); }

QString CardReader::defaultLibraryPath() { return homePath(QStringLiteral("termb")); }

bool CardReader::load(const QString& path, QString* error)
{
    // Unloads first, so a second call starts with no library and no stale pointers.
    unload();
    lib_.setFileName(path);
    if (!lib_.load()) {
        if (error)
            *error = lib_.errorString();
        return false;
    }
    auto fn = [&](const char* name) { return lib_.resolve(name); };
    initComm_ = reinterpret_cast<InitCommFn>(fn("InitComm"));
    authenticate_ = reinterpret_cast<VoidFn>(fn("Authenticate"));
    readContent_ = reinterpret_cast<IntFn>(fn("Read_Content"));
    name_ = reinterpret_cast<TextFn>(fn("GetPeopleName"));
    sex_ = reinterpret_cast<TextFn>(fn("GetPeopleSex"));
    birthday_ = reinterpret_cast<TextFn>(fn("GetPeopleBirthday"));
    address_ = reinterpret_cast<TextFn>(fn("GetPeopleAddress"));
    idCode_ = reinterpret_cast<TextFn>(fn("GetPeopleIDCode"));
    closeComm_ = reinterpret_cast<VoidFn>(fn("CloseComm"));
    // When a function is missing the library stays loaded, so isLoaded can be true while isReady
    // is false.
    ready_ = initComm_ && authenticate_ && readContent_ && name_ && sex_ && birthday_ && address_ && idCode_
        && closeComm_;
    if (!ready_ && error)
        *error = QStringLiteral("the library %1 lacks a function of the card reader").arg(lib_.fileName());
    return ready_;
}

void CardReader::unload()
{
    ready_ = false;
    // The pointers are cleared before the library is released, so none is left pointing into
    // unloaded code.
    initComm_ = nullptr;
    authenticate_ = nullptr;
    readContent_ = nullptr;
    name_ = sex_ = birthday_ = address_ = idCode_ = nullptr;
    closeComm_ = nullptr;
    if (lib_.isLoaded())
        lib_.unload();
}

CardReader::Result CardReader::read(int port, IdCard* card)
{
    if (!ready_)
        return Result::NotReady;
    // No CloseComm on this path: the port did not open.
    if (initComm_(port) != 1)
        return Result::PortFailed;
    // Its return value is not checked; only Read_Content decides whether a card was read.
    authenticate_();
    if (readContent_(1) != 1) {
        closeComm_();
        return Result::ReadFailed;
    }
    // Buffers one byte larger than announced, zeroed: a library that fills
    // the whole announced size still leaves a terminated text.
    auto text = [](TextFn f, int size, int* rc) {
        std::vector<char> buf(static_cast<size_t>(size) + 1, '\0');
        const int r = f(buf.data(), size);
        if (rc)
            *rc = r;
        return fromGbk(buf.data(), size);
    };
    IdCard c;
    // Only GetPeopleIDCode's result decides success; the other getters' return values are dropped.
    c.name = text(name_, 31, nullptr);
    c.sex = text(sex_, 6, nullptr);
    c.birthday = text(birthday_, 9, nullptr);
    c.address = text(address_, 71, nullptr);
    int idOk = 0;
    c.idNumber = text(idCode_, 19, &idOk);
    // The port is closed before the result is judged, so every path past InitComm closes it.
    closeComm_();
    if (idOk == 0)
        return Result::InfoFailed;
    // card stays untouched unless every step succeeded.
    if (card)
        *card = c;
    return Result::Ok;
}

QString cardReaderPortSetting()
{
    // Read like every other reader of the file (the device settings window):
    // names without regard to case, the value as it stands.
    return readIniValue(homePath(QStringLiteral("shebei.ini")), QStringLiteral("port"), QStringLiteral("sfzport"))
        .value.value_or(QString());
}

QString fromGbk(const char* buffer, int size)
{
    if (!buffer || size <= 0)
        return {};
    // qstrnlen never reads more than size bytes, so an unterminated buffer is still bounded.
    const int len = static_cast<int>(qstrnlen(buffer, static_cast<uint>(size)));
    if (len == 0)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open("GB18030", &status), ucnv_close);
    // Without a converter the bytes are kept as Latin-1 rather than lost.
    if (U_FAILURE(status) || !conv)
        return QString::fromLatin1(buffer, len).trimmed();
    // GB18030 yields at most one UTF-16 unit per input byte (a four-byte character becomes a
    // surrogate pair), so len*2+2 units leave room.
    std::vector<UChar> out(static_cast<size_t>(len) * 2 + 2);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()), buffer, len, &status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(out.data()), n).trimmed();
}

QByteArray convertPhotoToJpeg(const QString& bmpPath, const QString& jpgPath)
{
    QImage image;
    if (!QFile::exists(bmpPath) || !image.load(bmpPath, "BMP") || image.isNull())
        return {};
    QByteArray jpeg;
    // Encoding into memory first means the file is touched only once a JPEG exists; QSaveFile's
    // commit then replaces jpgPath as a whole, so a failed write leaves any earlier file in place.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 90))
        return {};
    QSaveFile out(jpgPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit())
        return {};
    return jpeg;
}

} // namespace rv
