#pragma once

#include "booking/CicServiceInterface.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class IDetailFrameControl;
class QWidget;

// A record frame made for the booking's detail window: the widget it places
// on the window and, when the frame takes the window's notices, its interface.
struct TDetailFrame {
    QWidget *Widget = nullptr;
    IDetailFrameControl *Control = nullptr;
};

// The printed forms of the record window's "&File > Forms".
enum class TBookingForm {
    ClassificationInterview,
    InmateVisitation,
    PhysicalInformation,
    MedicalReceivingScreening,
    IntakeReleaseInformation,
    Protective,
    Administrative
};

// The detail reports of one booking on the record window's "Reports" menu
// that a report module prints.
enum class TBookingReport {
    FaceSheet,
    MedicalScreening,
    CaseAdjustments,
    Movements,
    Events,
    Property,
    IssuedProperty,
    VisitorList,
    Classification
};

// What the booking side's record screens use of the subsystems above the
// booking layer (property, screening and assessments; reports and printing;
// the state query link), as a table of functions: the subsystem that builds
// an entry fills it from its installer, which app/ calls at start-up; tests
// fill fakes. A command whose entry is empty is disabled, never run half.
struct TBookingNeighbours {
    // --- property, screening, custody and assessments
    // The modal assessment selection of the booking in view: user-defined
    // forms (UseDefForm) or the PREA questionnaire first (DefaultFormPREA);
    // answers the modal result.
    std::function<int(bool UseDefForm, bool DefaultFormPREA)> ViewAssessmentSelection;
    // The detail window's property frame (kind 1) over the current qryProperty
    // row, owned by Owner and set up for it; and its medical screening frame
    // (kind 2) over the current qryMedical row, with the booking's rights.
    std::function<TDetailFrame(QWidget *Owner)> CreatePropertyFrame;
    std::function<TDetailFrame(QWidget *Owner)> CreateMedicalScreeningFrame;
    // The suicide screens of the booking in view: the choice of a test to
    // give (answers its modal result), and the questionnaire on a test (0:
    // only the booking's tests taken and their results).
    std::function<int(bool NewSuicidalTest)> ViewSuicideTestOptions;
    std::function<int(qlonglong TestID, bool NewSuicidalTest)> ViewSuicidalQuestions;

    // --- reports and printing
    // Arm band labels of the booking in view on the label printer of that
    // CfgLabelPrinters row.
    std::function<void(const QString &PrinterKey)> PrintArmBandLabels;
    // The ID card of the booking in view on the card printer (true) or on a
    // desk printer's letter paper (false), in a template the officer picks.
    std::function<void(bool ForCardPrinter)> PrintIDCard;
    // The card of the card file and the property bag's tag of the booking in view.
    std::function<void()> PrintCardCount;
    std::function<void()> PrintPropertyTag;
    // A printed form of the booking in view (the confinement placement forms
    // carry no booking data).
    std::function<void(TBookingForm Form)> PrintBookingForm;
    // The days the inmate of the booking in view worked, in a range of days
    // the officer picks.
    std::function<void()> PrintDaysWorked;
    // A detail report of the booking in view, as the record window's item
    // prints it: one entry per report, put in by the module's installer.
    std::map<TBookingReport, std::function<void()>> PrintBookingReport;
    // The events of the booking in view on the event report, as the event
    // frame's grid shows them (signed where the site signs that report).
    std::function<void()> PrintEventReport;

    // --- the state query link
    // A new state query service; throws when the service cannot be reached
    // or is not configured.
    std::function<std::shared_ptr<ICicService>()> CreateCicService;
    // The wanted-person check of the booking in view on the service; true
    // unless it ended by cancel or time-out.
    std::function<bool(ICicService &Service)> RunCicWantedCheck;
};

// The program's one table.
TBookingNeighbours &BookingNeighbours();

// What a command whose entry is empty says while it is off.
QString MissingNeighbourWhy();
