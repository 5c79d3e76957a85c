#pragma once
// The identity-card reader: the vendor's library "termb" (termb.dll on
// Windows, libtermb.so elsewhere) in the home folder, loaded with QLibrary.
//
//     rv::CardReader reader;
//     if (!reader.load())                    // when the window opens
//         status = "无法初始化读卡器接口";
//     rv::IdCard card;
//     switch (reader.read(port, &card)) { … } // one card, the port from shebei.ini
//     reader.unload();                        // when the window closes
//
// The calls, by their exported names: InitComm(port) → 1 when the serial port
// opened; Authenticate(); Read_Content(1) → 1 when a card was read, which also
// writes the card's photo as zp.bmp into the home folder; GetPeopleName(buf,
// 31), GetPeopleSex(buf, 6), GetPeopleBirthday(buf, 9), GetPeopleAddress(buf,
// 71), GetPeopleIDCode(buf, 19) → non-zero on success, each filling a GBK text
// buffer of that size; CloseComm().
#include <QByteArray>
#include <QLibrary>
#include <QString>

namespace rv {

// What one card gives, decoded and trimmed.
struct IdCard {
    QString name;
    QString sex;        // "男" or "女"
    QString birthday;   // "yyyymmdd"
    QString address;
    QString idNumber;
    // The birthday as "yyyy-mm-dd" ("" when it is not eight characters).
    QString birthdayText() const;
};

class CardReader {
public:
    // How reading a card ended.
    enum class Result {
        Ok,
        NotReady,      // the library or one of its functions is missing
        PortFailed,    // InitComm did not return 1
        ReadFailed,    // Read_Content did not return 1
        InfoFailed,    // GetPeopleIDCode returned 0
    };

    CardReader() = default;
    ~CardReader();
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;

    // Loads the library at `path` (without its suffix and prefix, as QLibrary
    // takes it; by default "termb" in the home folder) and looks up every
    // function. False when the library cannot be loaded or lacks a function;
    // `error` then says why (for logs, not for the operator).
    bool load(const QString& path = defaultLibraryPath(), QString* error = nullptr);
    void unload();
    bool isLoaded() const { return lib_.isLoaded(); }
    // Whether every function was found.
    bool isReady() const { return ready_; }

    // Reads the card on `port`. The fields are filled only on Ok. CloseComm is
    // called whenever the port was opened.
    Result read(int port, IdCard* card);

    static QString defaultLibraryPath();

private:
#ifdef _WIN32
#define RV_TERMB_CALL __stdcall   // the vendor's calling convention
#else
#define RV_TERMB_CALL
#endif
    using InitCommFn = int(RV_TERMB_CALL*)(int);
    using VoidFn = int(RV_TERMB_CALL*)();
    using IntFn = int(RV_TERMB_CALL*)(int);
    using TextFn = int(RV_TERMB_CALL*)(char*, int);

    QLibrary lib_;
    bool ready_ = false;
    InitCommFn initComm_ = nullptr;
    VoidFn authenticate_ = nullptr;
    IntFn readContent_ = nullptr;
    TextFn name_ = nullptr;
    TextFn sex_ = nullptr;
    TextFn birthday_ = nullptr;
    TextFn address_ = nullptr;
    TextFn idCode_ = nullptr;
    VoidFn closeComm_ = nullptr;
};

// The reader's port: the value "sfzport" of section "port" of shebei.ini in
// the home folder, trimmed ("" when the file or the key is missing).
QString cardReaderPortSetting();

// A GBK (GB18030) text buffer of at most `size` bytes, up to its first NUL,
// decoded and trimmed.
QString fromGbk(const char* buffer, int size);

// Converts the bitmap at `bmpPath` into a JPEG file at `jpgPath` and returns
// the JPEG's bytes (empty when the bitmap is missing or cannot be read or the
// JPEG cannot be written).
QByteArray convertPhotoToJpeg(const QString& bmpPath, const QString& jpgPath);

} // namespace rv
