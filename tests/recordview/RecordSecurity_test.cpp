#include "recordview/RecordSecurity.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every level full, a current booking being looked at.
TRecordSecurityInput everythingFull()
{
    TRecordSecurityInput in;
    for (QString *level : {&in.Module, &in.Classification, &in.Release, &in.BookInmate, &in.EditReleased, &in.MakeRecordPublic,
                           &in.CanEditBookDate, &in.EditKeepFrom, &in.InmateHold, &in.AddVisitors, &in.AddSpecialRequirements,
                           &in.TransferInmate, &in.ViewAssessment, &in.SuicideTest})
        *level = QStringLiteral("FA");
    in.KeepFromRows = in.AllowVisit = in.VisitorRows = true;
    in.Facilities = 2;
    return in;
}

// What the window shows for a record: the answers a test compares at once.
struct Shown {
    bool info, jurisdiction;
    QString caption;
    bool bookingDate, group, label, releaseInfo, releaseButton, classification, keepFrom;
    bool operator==(const Shown &) const = default;
};

Shown shown(const TRecordSecurityInput &in)
{
    const TRecordSecurity s(in);
    return {s.InfoEditors(),        s.JurisdictionEditors(), s.JurisdictionCaption(), s.ChangeBookingDate(),   s.BookingGroup(),
            s.PublicRecordLabel(),  s.ReleaseInformation(),  s.ReleaseButton(),       s.ClassificationGroups(), s.KeepFromComments()};
}

std::ostream &operator<<(std::ostream &out, const Shown &s)
{
    return out << "info " << s.info << " jurisdiction " << s.jurisdiction << " caption " << s.caption.toStdString() << " date "
               << s.bookingDate << " group " << s.group << " label " << s.label << " release " << s.releaseInfo << "/"
               << s.releaseButton << " classification " << s.classification << " keep-from " << s.keepFrom;
}

} // namespace

// A released booking: with EDIT_RELEASED only the jurisdiction, ICE number
// and SID open, "Pick", no booking date, release information without the
// button; without it "View" and nothing at all. A classification level short
// of full keeps the groups closed. View mode closes everything.
TEST(RecordSecurity, ReleasedAndViewOnlyRecordsOpenOnlyWhatTheirRightsAllow)
{
    const QString pick = QStringLiteral("Pick"), view = QStringLiteral("View");
    struct Case {
        const char *name;
        std::function<void(TRecordSecurityInput &)> set;
        Shown expected;
    };
    const QList<Case> cases{
        {"current, full", [](TRecordSecurityInput &) {}, {true, true, pick, true, true, true, true, true, true, true}},
        {"current, booking date limited", [](TRecordSecurityInput &in) { in.CanEditBookDate = QStringLiteral("LA"); },
         {true, true, pick, false, true, true, true, true, true, true}},
        {"released, EDIT_RELEASED full", [](TRecordSecurityInput &in) { in.Released = true; },
         {false, true, pick, false, true, true, true, false, true, true}},
        {"released, EDIT_RELEASED limited",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             in.EditReleased = QStringLiteral("LA");
         },
         {false, false, view, false, false, false, false, false, false, false}},
        {"released, classification limited",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             in.Classification = QStringLiteral("LA");
         },
         {false, true, pick, false, true, true, true, false, false, true}},
        {"released, no public-record right",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             in.MakeRecordPublic = QStringLiteral("XX");
         },
         {false, true, pick, false, true, false, true, false, true, true}},
        {"view only", [](TRecordSecurityInput &in) { in.ViewMode = true; },
         {false, false, view, false, false, false, false, false, false, false}},
        {"current, booking level limited", [](TRecordSecurityInput &in) { in.Module = QStringLiteral("LA"); },
         {false, false, view, false, true, false, false, false, false, false}},
        {"empty keep-from list", [](TRecordSecurityInput &in) { in.KeepFromRows = false; },
         {true, true, pick, true, true, true, true, true, true, false}},
    };
    for (const Case &c : cases) {
        TRecordSecurityInput in = everythingFull();
        c.set(in);
        EXPECT_EQ(shown(in), c.expected) << c.name;
    }
}

// "LA" refuses like "XX" everywhere but in the commands that only look at the
// record; the holds follow their right alone, also in view mode; in view mode
// a ticked "Work Release?" still opens its type.
TEST(RecordSecurity, LimitedRefusesLikeNoneButForTheCommandsThatOnlyLook)
{
    for (const QString &level : {QStringLiteral("LA"), QStringLiteral("XX")}) {
        TRecordSecurityInput in = everythingFull();
        in.Module = level;
        in.BookingEditing = true;
        const TRecordSecurity s(in);
        EXPECT_FALSE(s.RecordEditable()) << level.toStdString();
        EXPECT_FALSE(s.SaveCommands()) << level.toStdString();
        EXPECT_FALSE(s.ScheduleVisits()) << level.toStdString();
        EXPECT_FALSE(s.AddSpecialRequirement()) << level.toStdString();
        EXPECT_FALSE(s.TransferToFacility()) << level.toStdString();
        EXPECT_EQ(s.PrintInmateRecord(), level == u"LA") << level.toStdString();
    }
    EXPECT_TRUE(TRecordSecurity::AnyButNone(QStringLiteral("LA")));
    EXPECT_FALSE(TRecordSecurity::AnyButNone(QStringLiteral("XX")));
    EXPECT_FALSE(TRecordSecurity::Full(QStringLiteral("LA")));

    TRecordSecurityInput viewOnly = everythingFull();
    viewOnly.ViewMode = true;
    viewOnly.WorkRelease = true;
    EXPECT_TRUE(TRecordSecurity(viewOnly).HoldBoxes());
    EXPECT_TRUE(TRecordSecurity(viewOnly).WorkReleaseType());
    EXPECT_FALSE(TRecordSecurity(viewOnly).ClassificationInterview().has_value()) << "left as it is in view mode";
    viewOnly.InmateHold = QStringLiteral("LA");
    EXPECT_FALSE(TRecordSecurity(viewOnly).HoldBoxes());
}

// A new booking: "Add Inmate From MNI" only while the new row is unstored and
// the officer may book; saving waits for the person even for an officer who
// may not book; the required fields are checked only on a current booking
// being worked on with both levels full.
TEST(RecordSecurity, ANewBookingIsCompletedOnlyThroughItsPerson)
{
    TRecordSecurityInput in = everythingFull();
    in.InsertState = in.InsertMode = in.BookingEditing = true;
    EXPECT_TRUE(TRecordSecurity(in).AddInmateFromMNI());
    EXPECT_FALSE(TRecordSecurity(in).BookingGroup());
    EXPECT_FALSE(TRecordSecurity(in).SaveCommands());
    EXPECT_FALSE(TRecordSecurity(in).PrintInmateRecord());
    EXPECT_FALSE(TRecordSecurity(in).RequiredFieldsChecked());
    in.BookInmate = QStringLiteral("LA");
    EXPECT_FALSE(TRecordSecurity(in).AddInmateFromMNI());
    EXPECT_FALSE(TRecordSecurity(in).SaveCommands()) << "a booking without its person is never saved";

    TRecordSecurityInput stored = everythingFull();
    stored.BookingEditing = true;
    EXPECT_TRUE(TRecordSecurity(stored).SaveCommands());
    EXPECT_TRUE(TRecordSecurity(stored).RequiredFieldsChecked());
    stored.Classification = QStringLiteral("LA");
    EXPECT_FALSE(TRecordSecurity(stored).RequiredFieldsChecked());
    stored = everythingFull();
    stored.Released = true;
    EXPECT_FALSE(TRecordSecurity(stored).RequiredFieldsChecked());
    stored.Released = false;
    stored.Facilities = 1;
    EXPECT_FALSE(TRecordSecurity(stored).TransferToFacility());
}
