/*
 * Checks resident identity numbers. A 15-character number need only be all digits, while an
 * 18-character one must also end in the check character computed from its first 17 digits, with x
 * taken as X. confirmIdNumber asks the operator before any other non-empty text is accepted.
 */
#include "students/idnumber.h"

#include "platform/prompter.h"

namespace rv {

namespace {
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

char idNumberCheckCharacter(const QString& first17)
{
    if (first17.size() != 17 || !allDigits(first17))
        return '\0';
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    // The weighted sum modulo 11 indexes the 11-character table, so a remainder of 2 selects 'X'.
    return "10X98765432"[sum % 11];
}

bool isWellFormedIdNumber(const QString& text)
{
    if (text.size() == 15)
        return allDigits(text);
    if (text.size() != 18)
        return false;
    const char check = idNumberCheckCharacter(text.left(17));
    return check != '\0' && text.at(17).toUpper() == QLatin1Char(check);
}

bool confirmIdNumber(const QString& text)
{
    if (text.trimmed().isEmpty() || isWellFormedIdNumber(text))
        return true;
    return prompter().ask(QStringLiteral("身份证号码格式不正确，仍然保存吗？"), QStringLiteral("询问"));
}

} // namespace rv
