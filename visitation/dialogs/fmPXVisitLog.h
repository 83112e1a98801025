#pragma once

#include "foundation/utThemeSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

class TdtmVisit;
class TPXVisitorRecord;
class TQvDBImage;
namespace plat {
class ActionList;
class DataGrid;
class Dataset;
class DateTimeEdit;
class RecordViewPanel;
} // namespace plat

// "Visitation Entry For...": one visitor-list row (the current row of
// tblVisit) with the person's data, pictures, comments and, on the banned
// page, the ban. The rules are TPXVisitorRecord's; the window shows them.
class TfrmPXVisitLog : public TQelThemeForm {
    Q_OBJECT
public:
    // BannedPage: the main window shows the banned visitors.
    TfrmPXVisitLog(TdtmVisit &visit, bool BannedPage, const QString &Caller = {}, QWidget *parent = nullptr);
    ~TfrmPXVisitLog() override;

    TPXVisitorRecord &Record() const { return *FRecord; }

    QTabWidget *PgctrlVisitLog;
    QWidget *tbsVisitorRecord, *tbsVisitorComments, *tbsBanVisitorComments;
    QGroupBox *grpVisitationInfo;
    plat::RecordViewPanel *wwRecordViewPanel1;
    QComboBox *dlsRelationship;
    QCheckBox *chkPermanentBan;
    plat::DateTimeEdit *wwdtBanExpiration;
    QLabel *pnlNoPhoto1, *pnlNoPhoto2;
    TQvDBImage *imgPhoto, *imgPhotoDL;
    QPushButton *bbChangeMNIMug, *bitbtnVisitHist, *bbLoadDLPic;
    QTextEdit *mmoVisitationComments, *mmoBanVisitationComments;
    QWidget *pnlButtons;
    QPushButton *btnEXIT, *BitBtnSavePropertiesRecord, *BitBtnedtViewVisitorMNIRecord, *bbEditVisitorRecord, *bbCancel, *pbNarrSpell;
    QAction *actSpellCheck;

    QString xsPXCaller;
    QString xsPXVISMNI;

    // --- handlers
    void PgctrlVisitLogChange();
    void chkPermanentBanClick();
    void wwdtBanExpirationChange();
    void bbChangeMNIMugClick();
    void bitbtnVisitHistClick();
    void bbLoadDLPicClick();
    void btnEXITClick();
    void BitBtnSavePropertiesRecordClick();
    void BitBtnedtViewVisitorMNIRecordClick();
    void bbEditVisitorRecordClick();
    void bbCancelClick();
    void actSpellCheckExecute();
    bool actSpellCheckUpdate() const;
    // Shows the visit history of the visitor with the inmate.
    void frmVisHistLogCreate();
    // The chosen file's picture as the licence picture (the Load DL Picture button without its file dialog).
    void LoadDLPicture(const QString &fileName);

public slots:
    void done(int r) override;
    // Escape and the close box: with edits not yet saved the officer is asked
    // whether to save them (Yes), drop them (No) or stay (Cancel).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // Runs the closing rules; false (with the error shown) keeps the window open.
    bool FormClose();
    void ShowPhoto(const QByteArray &picture, const QString &noPhotoText);
    void ShowLicence();

    TdtmVisit &m_visit;
    TPXVisitorRecord *FRecord;
    plat::ActionList *FActions;
    bool FBannedPage;
    bool FShown = false;
    bool FClosing = false;
};

// "VISITOR HISTORY LOG": the visits of a visitor, completed ones in silver and struck out.
class TfrmVisHistLog : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmVisHistLog(plat::Dataset &visits, QWidget *parent = nullptr);
    plat::DataGrid *dbgrdVisHisLog;
    QPushButton *btnClose;
};

// The desk's View command: the visitor record window for the current row of
// tblVisit, shown modally, then the "View Visitor" event. "There are no
// records to view." without a row.
void ViewVisitorRecord(TdtmVisit &visit, bool BannedPage);
