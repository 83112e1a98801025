#pragma once

#include <QValidator>

// Turns whatever is typed or pasted into a line edit into upper case, as the
// login and password boxes take their text.
class TQvUpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
