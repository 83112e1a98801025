#pragma once

#include "foundation/utFilter.h"

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;
class TfraRMSSearch;
namespace plat {
class DateTimeEdit;
}

// The pieces the desk's four search frames are made of: upper-case edits
// bound to text filters, flags, date ranges, the code combos of the agency's
// and the jail's configuration, the cell-number edit that starts from the
// facility code, the dependent dorm and pod lists and the masked social
// security number. Values reach the lists' SQL only through the filters,
// which bind them.
namespace pxsearch {

// A search page: label and control pairs laid out in rows of `columns` pairs.
class TPage {
public:
    TPage(TfraRMSSearch &frame, const QString &caption, const char *name, int columns = 3);
    QWidget *widget() const { return m_widget; }
    int group() const { return m_group; }
    // Puts the control with its label (none when empty) in the next free place.
    void add(const QString &label, QWidget *control);

private:
    QWidget *m_widget;
    QGridLayout *m_grid;
    int m_group;
    int m_columns;
    int m_next = 0;
};

// An edit whose text is kept in upper case.
QLineEdit *UpperEdit(QWidget *parent, const char *name, int maxLength = 0);
QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption);
QComboBox *Combo(QWidget *parent, const char *name);
plat::DateTimeEdit *Picker(QWidget *parent, const char *name, bool time);

// A text filter: partial (LIKE from the start) or exact, on an edit or a
// combo's chosen value, with an optional soundex box.
TStringFilter *Text(TBaseFilterList &list, const QString &field, const QString &title, int group, QLineEdit *edit,
                    QCheckBox *soundex = nullptr);
TStringFilter *Lookup(TBaseFilterList &list, const QString &field, const QString &title, int group, QComboBox *combo,
                      bool partial);
// A flag switched by its box (off by default): the column equals `value`.
TBooleanFilter *Flag(TBaseFilterList &list, const QString &field, const QString &title, int group, QCheckBox *box, bool value);
TDateRangeFilter *Dates(TBaseFilterList &list, const QString &field, const QString &title, int group, plat::DateTimeEdit *from,
                        plat::DateTimeEdit *to);
// A time range without default bounds.
TTimeRangeFilter *Times(TBaseFilterList &list, const QString &field, const QString &title, int group, plat::DateTimeEdit *from,
                        plat::DateTimeEdit *to);
TSubQueryFilter *SubQuery(TBaseFilterList &list, const QString &field, const QString &sql, int group);

// Fills a combo with an empty item and the rows of `sql` (display, value);
// the value chosen before stays chosen when it is still offered.
void FillCombo(QComboBox *combo, const QString &sql, const plat::ParamList &params = {});
// The agency's sex and race codes.
void FillSexCombo(QComboBox *combo);
void FillRaceCombo(QComboBox *combo);

// Runs `enter` when the widget takes the focus and `leave` when it loses it.
void OnFocus(QWidget *widget, std::function<void()> enter, std::function<void()> leave);
// Runs `released` when Backspace or Delete is released over the widget.
void OnClearKeyReleased(QWidget *widget, std::function<void()> released);

// What an empty cell-number edit shows on entering: the facility code and four stars.
QString CellNumberTemplate(const QString &faciCode);
// Entering an empty edit fills in the template with the stars selected;
// leaving it with the template unchanged empties it. Neither when
// `disableFormatting` is ticked.
void BindCellNumberEdit(QLineEdit *edit, QCheckBox *disableFormatting);
// Booking and person-number edits: the report-number prefix of `typeCode` on
// entering, the number normalised on leaving, unless formatting is off.
void BindReportNumberEdit(TfraRMSSearch &frame, QLineEdit *edit, const QString &typeCode, QCheckBox *disableFormatting);
// The masked social security number edit and the plain one its filter reads:
// the masked text up to its last digit goes to the plain edit, a restored
// plain text back to the masked one.
void BindSSNEdits(QLineEdit *masked, QLineEdit *plain);
// Ticking one box of a pair unticks the other, then the filters read the boxes.
void PairBoxes(TfraRMSSearch &frame, QCheckBox *a, QCheckBox *b);

// The name page the inmate and visitor searches open with, and its filters:
// last, first and middle name with soundex, the nickname, and "Include
// AKAs", which adds the names and street names the person has gone by; and
// the demographics page both have (date of birth, sex, race).
// The frames take it as a base, so its controls and filters are theirs.
class TPersonNameSearch {
public:
    TStringFilter *LNameFilter, *FNameFilter, *MNameFilter, *AliasLNameFilter, *AliasFNameFilter, *AliasMNameFilter,
        *NicknameFilter, *SexFilter, *RaceFilter;
    TSubQueryFilter *AliasSubQueryFilter, *NicknameSubQueryFilter;
    TDateRangeFilter *DOBFilter;
    QLineEdit *edtLastName, *edtFirstName, *edtMiddleName, *edtNickname;
    QCheckBox *ckSoundex, *ckIncludeAKAs;
    QComboBox *wdlcSex, *wdlcRace;
    plat::DateTimeEdit *dtpDOBFrom, *dtpDOBTo;

protected:
    // The page "Name (&1)", the frame's first. A change of the names or of
    // "Include AKAs" reaches the filters; the frame connects the soundex box
    // with its other boxes.
    void BuildNamePage(TfraRMSSearch &frame);
    // The filters on `table`'s name columns ("HM", "V") and, for the aliases
    // and street names, on its person-number column `personKey`.
    void CreateNameFilters(TBaseFilterList &list, const QString &table, const QString &personKey, int group);
    // The page "Demographics (&3)", the frame's third, and its filters on
    // `table`'s DOB, Sex and Race.
    void BuildDemographicsPage(TfraRMSSearch &frame);
    void CreateDemographicsFilters(TBaseFilterList &list, const QString &table, int group);
};

// The dorm list of the facility and the pods of the dorm chosen: no dorm, no pods.
class TDormPod : public QObject {
    Q_OBJECT
public:
    TDormPod(QComboBox *dorm, QComboBox *pod, QObject *parent);
    // Reads the dorms of the facility; the pods empty until a dorm is chosen.
    void UpdateFACIChange(const QString &faciCode);
    // The pods of the dorm chosen.
    void DormChanged();

private:
    QComboBox *m_dorm;
    QComboBox *m_pod;
    QString m_faciCode;
};

// The dorm and pod sub-query of a frame: the inmate's cell is one of the
// facility's cells of that dorm and pod.
TSubQueryFilter *DormPodFilter(TBaseFilterList &list, int group, QComboBox *dorm, QComboBox *pod);

// The inmate's cell number (with its formatting box) and the dorm and pod
// lists of the facility, which the inmate and the visit-list searches put on
// their location page, and their filters. The frames take it as a base, so
// its controls and filters are theirs.
class TCellLocationSearch {
public:
    TStringFilter *CellNoFilter, *DormFilter, *PodFilter;
    TSubQueryFilter *DormPodSubQueryFilter;
    QLineEdit *edtCellNo;
    QCheckBox *ckDisableCellFormatting;
    QComboBox *wdlcDorm, *wdlcPod;
    TDormPod *DormPod;

protected:
    // Puts "Cell Number", its formatting box, "Dorm" and "Pod" on `page`, in
    // that order, and binds them.
    void AddCellLocation(TfraRMSSearch &frame, TPage &page);
    // The cell number on `cellNoField` and the dorm and pod sub-query.
    void CreateCellLocationFilters(TBaseFilterList &list, const QString &cellNoField, int group);
};

} // namespace pxsearch
