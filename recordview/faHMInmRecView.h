#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class TInmateRecord;
class TRecordVisitorCommands;
class TQvDBImage;
class TfaHMRecAttachmentsTab;
class TfaHMRecCasesTab;
class TfaHMRecClassificationTab;
class TfaHMRecEventsTab;
class TfaHMRecIncidentsTab;
class TfaHMRecInfoTab;
class TfaHMRecMedicalTab;
class TfaHMRecOfficerLogTab;
class TfaHMRecPropertyTab;
class TfaHMRecReleaseTab;
class TfaHMRecSentenceTab;
class TfaHMRecSpecialRequirementsTab;
class TfaHMRecTab;
class TfaHMRecTransportationTab;
class TfaHMRecVictimsTab;
class TfaHMRecVisitorsTab;
namespace plat {
class RecordViewPanel;
}

// A tab of the record window as the window and its commands reach it. The
// tab's page is made the first time it comes in front; reaching into the
// tab through -> (or * or as a pointer) makes it first, so that no command
// finds a tab's widgets missing. Shell() is the tab without making its page,
// IfBuilt() the tab only once its page is made.
template <class Tab>
class TRecordTabRef {
public:
    TRecordTabRef() = default;
    TRecordTabRef(Tab *Page) : m_tab(Page) {}
    Tab *operator->() const { return Built(); }
    Tab &operator*() const { return *Built(); }
    operator Tab *() const { return Built(); }
    Tab *Built() const
    {
        if (m_tab) m_tab->EnsureBuilt();
        return m_tab;
    }
    Tab *Shell() const { return m_tab; }
    Tab *IfBuilt() const { return m_tab && m_tab->IsBuilt() ? m_tab : nullptr; }

private:
    Tab *m_tab = nullptr;
};

// Everything the inmate record window shows: the person's header with the
// photo and the warning labels, the column of the window's buttons, the
// fifteen tabs and the status bar. The frame also carries the menu of
// classification interviews, whose user-defined forms it reads from the jail
// configuration. What depends on the window's rights and modes the window
// does on the frame's controls.
class TfraHMInmRecView : public QWidget {
    Q_OBJECT
public:
    TfraHMInmRecView(TInmateRecord &Record, QWidget *parent = nullptr);
    ~TfraHMInmRecView() override;

    // A user-defined classification interview was chosen (the menu item is
    // passed; the form list stands on its row).
    std::function<void(QAction *Item)> FOnUserDefInterviewSelect;

    // The five warning boxes red while ticked; where the site shows warning
    // labels (GUI / ShowWarningLabels), each label shown exactly while its box
    // is ticked and "Univ. Precautions" while the person index says so.
    void UpdateCheckBoxesAndWarnignLights();
    // A double click on the public-record label (while it is enabled).
    std::function<void()> FOnPublicRecordDblClick;
    // The public-record label: "Public Record" on lime, else "Not Public Record" on silver.
    void ShowPublicRecordLabel();
    // The tab of that index (its page made or not).
    TfaHMRecTab *Tab(int Index) const;
    // A button of the vertical column that runs the command.
    QPushButton *AddButton(const char *Name, const QString &Caption, QAction *Command);
    void AddButtonSpacer();

    // The user-defined interview chosen by its caption, or the not-found notice.
    void UserDefFormMenuClick(QAction *Item);

    // --- components
    QStatusBar *barHMMainMenu;
    QSplitter *SplitInmateDetails;
    QGroupBox *gbxInmRecInfo;
    plat::RecordViewPanel *wwRecordViewPanel2;
    TQvDBImage *imgHeaderPhoto;
    QLabel *lblEscapeRisk, *lblSuicidalRisk, *lblViolent, *lblSexualOffender, *lblSexualPredator, *lblPublicRecord,
        *lblUnivPrecautions;
    QWidget *fraVerButtonGroup1;
    QTabWidget *pgctrlInmateRecView;
    QMenu *mnuClassificationInterviews;
    QAction *miDefaultClassificationInterview, *miDefaultClassificationInterviewPREA, *miCustodyAssessment, *miSuicideTest;
    // The tabs, in their order; each page is made when first needed.
    TRecordTabRef<TfaHMRecInfoTab> tbsInfo;
    TRecordTabRef<TfaHMRecPropertyTab> tbsProperties;
    TRecordTabRef<TfaHMRecMedicalTab> tbsMedicalScreening;
    TRecordTabRef<TfaHMRecClassificationTab> tbsClassification;
    TRecordTabRef<TfaHMRecVisitorsTab> tbsVisitors;
    TRecordTabRef<TfaHMRecCasesTab> tbsCases;
    TRecordTabRef<TfaHMRecSentenceTab> tbsSentence;
    TRecordTabRef<TfaHMRecEventsTab> tbsEvents;
    TRecordTabRef<TfaHMRecTransportationTab> tbsTrasportation;
    TRecordTabRef<TfaHMRecReleaseTab> tbsRelease;
    TRecordTabRef<TfaHMRecOfficerLogTab> tbsOfficerLogRelatedToInmate;
    TRecordTabRef<TfaHMRecAttachmentsTab> tbsAttachments;
    TRecordTabRef<TfaHMRecVictimsTab> tbsAllVictims;
    TRecordTabRef<TfaHMRecSpecialRequirementsTab> tbsSpecialRequirements;
    TRecordTabRef<TfaHMRecIncidentsTab> tsIncidents;
    // A tab's page was made (its index): the window wires what it puts on it.
    std::function<void(int Index)> FOnTabBuilt;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildHeader();
    void BuildInterviewMenu();
    QLabel *WarningLabel(const char *Name, const QString &Caption);

    TInmateRecord &FRecord;
    QVBoxLayout *FButtons;
    // The visitation commands of the Visitors tab and the Specials page.
    std::unique_ptr<TRecordVisitorCommands> FVisitorCommands;
};
