#pragma once
// The SMS account of the web-service channel: `Sn` and `Pwd`, kept in the
// account file smsco/MessageKey.db of the home folder.
//
// The file: its first 261 bytes hold a zero-terminated text (bytes after the
// first zero are ignored; a shorter file cannot be read). The text is
// scrambled: byte i keeps its high four bits, its low four bits are XORed
// with the low four bits of character k of an 8-character key, k running
// 1..8, 1..8 … along the text; the same operation unscrambles. Unscrambled,
// the first 10 characters are ignored, then come Sn, '&', Pwd (everything
// after the first '&'; without '&' Sn is empty and Pwd the whole rest).
// Characters are bytes; Sn and Pwd are read as UTF-8 (plain ASCII in
// practice).
//
// The key is the setting "sms/accountKey" (exactly 8 ASCII characters;
// anything else falls back to the built-in default). The scrambling keeps the
// password from being read at a glance, nothing more: the file is written
// readable by its owner only.
//
// The account is read from the file every time it is needed; nothing is
// cached.
#include <QByteArray>
#include <QString>

#include <optional>

namespace rv {

struct SmsAccount {
    QString sn;
    QString pwd;
};

struct SmsAccountRead {
    enum Status { Ok, Missing, Unreadable } status = Missing;
    SmsAccount account;     // Ok only
    QString error;          // Unreadable: the read-error message for the operator
};

// smsco/MessageKey.db in the home folder.
QString accountFilePath();
// The key in force (setting "sms/accountKey" or the default).
QByteArray accountKey();
QByteArray defaultAccountKey();

// The scrambling; applying it twice gives the input back.
QByteArray scrambleAccountText(const QByteArray& text, const QByteArray& key);

// Decodes the bytes of an account file with `key`: no account when they are
// fewer than the file must hold. Needs nothing but Qt Core (its own source
// file, smsaccountfile.cpp), so that the file's reader can be fuzzed alone.
std::optional<SmsAccount> decodeAccountFile(const QByteArray& bytes, const QByteArray& key);

// Reads the account file (by default the home folder's).
SmsAccountRead readAccountFile(const QString& path = accountFilePath());

// Writes an account file readable by its owner only (its folder is made when
// missing; an older file is replaced only when the new one is complete).
// Refused (false, `error` set) when Sn holds '&', when Sn or Pwd hold control
// characters, or when the text does not fit the 261 bytes.
bool writeAccountFile(const QString& sn, const QString& pwd, const QString& path = accountFilePath(),
                      QString* error = nullptr);

// The command-line form: `input` is what came on standard input, Sn on its
// first line and Pwd on its second; the file goes to `path`. Returns the exit
// code (0 written, 2 no account on the input, 1 refused or not written) with a line for stdout in
// `out` or for stderr in `err`.
int writeAccountCommand(const QString& input, const QString& path, QString* out, QString* err);

} // namespace rv
