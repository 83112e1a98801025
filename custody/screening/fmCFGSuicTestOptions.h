#pragma once

#include "foundation/utThemeSupport.h"

class QComboBox;
class QLabel;
class QPushButton;

// "Show Suicide Test": the officer picks one of the active suicide tests
// (the jail configuration's tblCFGSUICTEST) and the questionnaire opens on it.
class TfrmCFGSuicTestOptions : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmCFGSuicTestOptions(QWidget *parent = nullptr);
    ~TfrmCFGSuicTestOptions() override;

    bool NewSuicidalTest = false;

    QLabel *lblPrompt;
    QComboBox *dlcbTests;
    QPushButton *Button1, *Button2;

    // OK: the questionnaire on the test chosen, then the choice closes;
    // without a test a warning and the choice stays.
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the choice modally; answers its modal result.
int ViewSuicideTestOptions(bool NewSuicidalTest);
