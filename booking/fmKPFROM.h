#pragma once

#include "foundation/utThemeSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TKeepFromRecord;
class TQvDBImage;
namespace plat {
class ActionList;
class DateTimeEdit;
} // namespace plat

// "Keep From Details": one keep-from record, live or deleted, with the other
// person's picture, the entry's type and comments. The record's rules are
// TKeepFromRecord's; the window shows them.
class TfrmKPFROM : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmKPFROM(const QString &UniqueKey, const QString &CallerUserName, bool ViewOnly, bool Deleted, QWidget *parent = nullptr);
    ~TfrmKPFROM() override;

    TKeepFromRecord &Record() const { return *FRecord; }

    QGroupBox *pnlDetails;
    QLineEdit *edtName, *edtBookNo, *edtMNINo, *edtFacility, *edtCellNo;
    QComboBox *dblcKeepFromType;
    QPlainTextEdit *mmoComments;
    QGroupBox *pnlDeletion;
    QPlainTextEdit *mmoDeleteReason;
    QLineEdit *edtDeleteDate;
    TQvDBImage *imgPicture;
    QLabel *pnlNoPhoto;
    QPushButton *btnChangePicture, *btnSpellCheck, *btnClose;
    QAction *actChangePicture, *actSpellCheck;

    // The handlers of the buttons.
    void actChangePictureExecute();
    void actSpellCheckExecute();
    void btnCloseClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPicture();
    void ShowRecord();
    // Posts and copies to the mirror row; false after a shown error.
    bool CloseRecord();

    TKeepFromRecord *FRecord;
    plat::ActionList *FActions;
    bool FShown = false;
    bool FClosed = false;
};

// Shows the keep-from record modally: the window's result (3 from "&Close"),
// or 3 after an error (shown with " / procedure: TfrmKPFROM.ViewKPFromRec").
int ViewKPFromRec(const QString &UniqueKey, const QString &CallerUserName, bool ViewOnly, bool Deleted);
