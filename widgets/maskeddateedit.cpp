#include "widgets/maskeddateedit.h"

namespace rv {

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent)
{
    // Digits optional, so that a half-typed date can be read and refused.
    setInputMask(QStringLiteral("9999-99-99; "));
    setText(QString());
    setMaxLength(10);
}

void MaskedDateEdit::setDateText(const QString& yyyyMmDd)
{
    if (yyyyMmDd.isEmpty()) {
        setText(QString());
        return;
    }
    QString digits = yyyyMmDd;
    digits.remove(QLatin1Char('-'));
    setText(digits);
}

} // namespace rv
