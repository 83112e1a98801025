/*
 * Builds a two-page search bar over the booking list and ties each search field to a column
 * filter. The constructor makes the pages and edits first, then hands the module's booking query
 * to the base class, and only then calls CreateFilters, because the filters take the finished
 * edits and the data set. Leaving an edit or clicking Soundex goes to the base class's handlers.
 * The social security number takes a detour: the officer types in one edit while the filter reads
 * a hidden twin.
 */
#include "recordview/faHMInmateSearch.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "visitation/desk/PXSearchControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace pxsearch;

TfraHMInmateSearch::TfraHMInmateSearch(QWidget *AOwner) : TfraRMSSearch(AOwner)
{
    setObjectName(QStringLiteral("fraHMInmateSearch"));
    TPage name(*this, QStringLiteral("Name (&1)"), "tsName", 4);
    edtLastName = UpperEdit(this, "edtLastName");
    edtFirstName = UpperEdit(this, "edtFirstName");
    edtMiddleName = UpperEdit(this, "edtMiddleName");
    ckSoundex = CheckBox(this, "ckSoundex", QStringLiteral("Soundex"));
    name.add(QStringLiteral("Last Name"), edtLastName);
    name.add(QStringLiteral("First Name"), edtFirstName);
    name.add(QStringLiteral("Middle Name"), edtMiddleName);
    name.add(QString(), ckSoundex);

    TPage ids(*this, QStringLiteral("ID Numbers (&2)"), "tsIDNumbers", 4);
    edtHoldmarkNo = UpperEdit(this, "edtHoldmarkNo");
    edtMNINo = UpperEdit(this, "edtMNINo");
    edtSSN = UpperEdit(this, "edtSSN", 11);
    edtSSNHidden = UpperEdit(this, "edtSSNHidden");
    // Hidden and never added to the page; it exists only to carry the value that SSNFilter reads.
    edtSSNHidden->hide();
    edtOCANo = UpperEdit(this, "edtOCANo");
    edtICENo = UpperEdit(this, "edtICENo");
    ids.add(QStringLiteral("Booking No"), edtHoldmarkNo);
    ids.add(QStringLiteral("MNI No"), edtMNINo);
    ids.add(QStringLiteral("SSN"), edtSSN);
    ids.add(QStringLiteral("OCA/Agency ID"), edtOCANo);
    ids.add(QStringLiteral("ICE No"), edtICENo);
    BindSSNEdits(edtSSN, edtSSNHidden);

    connect(ckSoundex, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });
    // edtSSN and its hidden twin are left out of this loop; BindSSNEdits above is what connects
    // that pair.
    for (QLineEdit *e : {edtLastName, edtFirstName, edtMiddleName, edtHoldmarkNo, edtMNINo, edtOCANo, edtICENo})
        connect(e, &QLineEdit::editingFinished, this, [this] { EditExit(); });

    // Without an open booking module no data set is set here, yet the filters below are still
    // created.
    if (dtmHoldmark) SetDataSet(dtmHoldmark->qryHoldmark_MainGrid);
    CreateFilters(*FilterList());
    // The page constant serves as the tab index, so the Name page has to be made before the ID
    // page.
    pcSearch->setCurrentIndex(tsName);
    FilterList()->SetGroupsEnabled({tsName}, true);
    FilterList()->UpdateAllControls();
}

void TfraHMInmateSearch::CreateFilters(TFilterList &list)
{
    list.SetDataSet(DataSet());
    // The list's columns come from one inner select: no table alias.
    LNameFilter = Text(list, QStringLiteral("LNAME"), QStringLiteral("Last Name"), tsName, edtLastName, ckSoundex);
    // The three name filters share one Soundex box, so a single click changes how all of them
    // search.
    FNameFilter = Text(list, QStringLiteral("FNAME"), QStringLiteral("First Name"), tsName, edtFirstName, ckSoundex);
    MNameFilter = Text(list, QStringLiteral("MNAME"), QStringLiteral("Middle Name"), tsName, edtMiddleName, ckSoundex);
    // The names the release gives its search for the released booking.
    BookNoFilter = Text(list, QStringLiteral("BookNo"), QStringLiteral("Booking Number"), tsIDNumbers, edtHoldmarkNo);
    MniNoFilter = Text(list, QStringLiteral("/*HOLDMARK*/VORNID"), QStringLiteral("MNI Number"), tsIDNumbers, edtMNINo);
    SSNFilter = Text(list, QStringLiteral("SSN"), QStringLiteral("Social Security Number"), tsIDNumbers, edtSSNHidden);
    OCAFilter = Text(list, QStringLiteral("OCA_ID"), QStringLiteral("OCA/Agency ID"), tsIDNumbers, edtOCANo);
    ICENoFilter = Text(list, QStringLiteral("INSNUMBER"), QStringLiteral("ICE Number"), tsIDNumbers, edtICENo);
}
