#pragma once
// Resident identity numbers (GB 11643): 18 characters, 17 digits and a check
// character (a digit or X) computed from them; the older form is 15 digits.
#include <QString>

namespace rv {

// The check character of the first 17 digits of an 18-character number
// ('0'..'9' or 'X'); '\0' when `first17` is not 17 digits.
char idNumberCheckCharacter(const QString& first17);

// Whether `text` is a well-formed identity number: 15 digits, or 17 digits
// and the right check character (x taken as X).
bool isWellFormedIdNumber(const QString& text);

// The question asked before a registration or a change stores an identity
// number that is not empty and not well formed (foreign and old documents
// exist: Yes stores it as typed). True to go on.
bool confirmIdNumber(const QString& text);

} // namespace rv
