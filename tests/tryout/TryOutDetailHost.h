#pragma once

#include <QDialog>
#include <QPointer>

class TfraPropertyRec;

// The detail window of a property record as the inmate record window hosts
// it, until that window's own host takes over: the caption, the frame on it,
// the property locations and containers read again, the frame prepared and
// the window shown modally; afterwards an edit left pending is cancelled and
// the lists are closed. Closing asks the frame first; Escape and the close
// box are the frame's Cancel.
class TTryOutDetailHost : public QDialog {
    Q_OBJECT
public:
    explicit TTryOutDetailHost(QWidget *parent = nullptr);

    void done(int result) override;
    void reject() override;

    QPointer<TfraPropertyRec> Frame;
};

// The property record the booking module's qryProperty is on, or a new one
// appended first (AddPropertyRec) in add mode. Without a current record:
// "There are no records available to view.".
void ShowPropertyRecord(bool inAddMode);
