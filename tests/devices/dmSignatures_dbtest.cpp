/*
 * Checks TdtmSignatures over two connections: cfg holds the report and field definitions, jail the
 * signed attachments and their signature rows. The tests follow the order in which a report is
 * signed: set the owner, create the attachment record, create a signature record per position, set
 * its values, then load the exported file. They also check that a failure along this way leaves no
 * rows behind and that registered in-memory sets follow the owner.
 */
#include "devices/dmSignatures.h"
#include "tests/devices/AttachmentSite.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class Signatures : public ::testing::Test, public AttachmentSite {
protected:
    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        // The values are key, name, Used and program group. One report is switched off and one
        // belongs to another group, so each filter has a row to leave out.
        const QList<QVariantList> reports{{QStringLiteral("6"), QStringLiteral("Property"), 1, QStringLiteral("JAIL")},
                                          {QStringLiteral("1"), QStringLiteral("Medical"), 0, QStringLiteral("JAIL")},
                                          {QStringLiteral("40"), QStringLiteral("Face Sheet"), 1, QStringLiteral("OTHER")}};
        for (const QVariantList &r : reports)
            cfg.session().exec(QStringLiteral("INSERT INTO CfgSignatureReports (UniqueKey, ReportName, Used, ProgramGroup) "
                                              "VALUES (?, ?, ?, ?)"),
                               r);
        // Property: inmate and officer captured, a witness not captured.
        const QList<QVariantList> fields{{QStringLiteral("F1"), 1, QStringLiteral("Inmate"), 1, 1},
                                         {QStringLiteral("F2"), 2, QStringLiteral("Officer"), 2, 1},
                                         {QStringLiteral("F3"), 3, QStringLiteral("Witness"), 4, 0}};
        for (const QVariantList &f : fields)
            cfg.session().exec(QStringLiteral("INSERT INTO CfgSignatureFields (UniqueKey, ReportTypeFKey, Pos, Caption, "
                                              "SignatureField, BindingField, SignatureType, Capture) "
                                              "VALUES (?, '6', ?, ?, 'SignatureImage', 'BindingInformation', ?, ?)"),
                               f);
        dm.SetCfgConnection(&cfg);
        dm.SetConnection(&jail);
        dm.SetUserFKey(QStringLiteral("1042"));
    }
    // Walks the rows of the field query's view by number, so the result holds only what the
    // current filters let through, in the order shown.
    QStringList captions()
    {
        QStringList out;
        for (int r = 0; r < dm.qrySignatureFields->rowCountForView(); ++r)
            out << dm.qrySignatureFields->valueAt(r, dm.qrySignatureFields->fieldByName(QStringLiteral("Caption")).index()).toString();
        return out;
    }
    // A report module's in-memory signature set.
    static void declare(plat::Dataset &ds)
    {
        // Only three columns are declared, fewer than a signature row has, so a refresh has to
        // cope with sets that lack some of them.
        ds.addField(QStringLiteral("Pos"), plat::DataType::Integer);
        ds.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
        ds.addField(QStringLiteral("SignatureImage"), plat::DataType::Blob);
        ds.createDataSet();
    }
    // A table name cannot be a bound value and is put into the text, so pass only names written in
    // the test.
    int rows(const QString &table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    TdtmSignatures dm;
};

} // namespace

TEST_F(Signatures, ReportsUsedAndTheFieldsOfAReport)
{
    // Only report 6 has Used set. Report 1 exists but is switched off, 99 does not exist, and the
    // last text must be compared as one whole key, which matches nothing.
    const QList<QPair<QString, bool>> used{{QStringLiteral("6"), true},
                                           {QStringLiteral("1"), false},
                                           {QStringLiteral("99"), false},
                                           {QStringLiteral("6' OR '1'='1"), false}};
    for (const auto &[key, answer] : used) EXPECT_EQ(dm.ReportsUsed(key), answer) << key.toStdString();

    // ReportsUsed also chooses the report whose fields are listed. The loop ended on a key without
    // a report, so 6 has to be asked for again.
    dm.ReportsUsed(QStringLiteral("6"));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Inmate"), QStringLiteral("Officer")}));
    dm.SetShowNonCapturedSignatures(true);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Inmate"), QStringLiteral("Officer"), QStringLiteral("Witness")}));
    // The types are parted by semicolons and excluded on top of the setting above: without 4
    // (Witness) and 1 (Inmate) only type 2 is left.
    dm.SetExcludeSignatureTypes(QStringLiteral("4;1"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Officer")});
    EXPECT_THROW(dm.SetExcludeSignatureTypes(QStringLiteral("4) OR (1=1")), plat::DbError);

    dm.ListReportsByGroup(QStringLiteral("JAIL"));
    // Property and Medical are both listed, although Medical is not in use: the group list does
    // not look at Used.
    EXPECT_EQ(dm.qrySignatureReports->recordCount(), 2);
}

TEST_F(Signatures, ASignedReportIsOneAttachmentWithItsSignatureRows)
{
    plat::Dataset inmate, officer;
    declare(inmate);
    declare(officer);
    ASSERT_TRUE(dm.AddSignatureDataSets({&inmate, &officer}));
    dm.SetAttachedToFKey(QStringLiteral("B100"));
    ASSERT_TRUE(dm.CreateAttachmentRecord());
    // The length is given because the data holds a zero byte; without it the array would end after
    // BM.
    const QByteArray picture("BM\x00\x01picture", 11);
    for (int pos : {1, 2}) {
        // The new record becomes the current one, and the value set next goes into it.
        ASSERT_TRUE(dm.CreateSignatureRecord(pos, pos));
        dm.SetSignatureValue(QStringLiteral("SignatureImage"), picture);
    }
    const QString exported = makeFile(QStringLiteral("Property Signed 260305140709.pdf"), 700000);
    ASSERT_TRUE(dm.FilterSignatureRecordByPos(2, 2));
    // The rows made above are 1 with 1 and 2 with 2, so 2 with 1 matches neither. The filter is
    // then set again, because the next value is written to the row it selects.
    EXPECT_FALSE(dm.FilterSignatureRecordByPos(2, 1));
    ASSERT_TRUE(dm.FilterSignatureRecordByPos(2, 2));
    dm.SetSignatureValue(QStringLiteral("BindingInformation"), QStringLiteral("bound"));
    // The link to the attachment cannot be changed through this call, and an unknown column is
    // refused with the same exception.
    EXPECT_THROW(dm.SetSignatureValue(QStringLiteral("AttachmentFKey"), QStringLiteral("X")), plat::DbError);
    EXPECT_THROW(dm.SetSignatureValue(QStringLiteral("NoSuchColumn"), QStringLiteral("X")), plat::DbError);
    // With true the exported file is removed once it has been stored, which the next line checks.
    ASSERT_TRUE(dm.LoadAttachmentFromFile(exported, true));
    EXPECT_FALSE(QFileInfo::exists(exported));

    const QString key = dm.AttachmentUniqueKey();
    EXPECT_EQ(count(QStringLiteral("SELECT AttachmentSize FROM HMAttachments WHERE UniqueKey = ? AND AttachedToFKey = 'B100' "
                                   "AND FileName = 'Property Signed 260305140709.pdf' AND AddedByFKey = '1042'"),
                    {key}),
              700000);
    // Exactly one row may hold the text: it went to the filtered row and not to both.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSignatures WHERE AttachmentFKey = ? AND BindingInformation = 'bound'"), {key}), 1);

    // The registered sets show the rows; a new owner empties every one of them.
    dm.RefreshSignatureDataSets();
    // Every registered set gets all signature rows of the attachment, so both hold two.
    ASSERT_EQ(inmate.recordCount(), 2);
    EXPECT_EQ(inmate.fieldByName(QStringLiteral("SignatureImage")).asBlob(), picture);
    EXPECT_EQ(officer.recordCount(), 2);
    dm.SetAttachedToFKey(QStringLiteral("B200"));
    EXPECT_EQ(inmate.recordCount(), 0);
    EXPECT_EQ(officer.recordCount(), 0);

    // Registering again replaces the list.
    plat::Dataset witness;
    declare(witness);
    dm.AddSignatureDataSets({&witness});
    ASSERT_EQ(dm.SignatureDataSets().size(), 1);
    EXPECT_EQ(dm.SignatureDataSets().first(), &witness);
}

// The attachment and signature rows exist before the file is loaded. When loading fails, the call
// shows a message, returns false and must take all three rows away again.
TEST_F(Signatures, AFailedLoadLeavesNoAttachmentAndNoSignatureRow)
{
    dm.SetAttachedToFKey(QStringLiteral("B100"));
    ASSERT_TRUE(dm.CreateAttachmentRecord());
    ASSERT_TRUE(dm.CreateSignatureRecord(1, 1));
    ASSERT_TRUE(dm.CreateSignatureRecord(2, 2));
    EXPECT_FALSE(dm.LoadAttachmentFromFile(scratch.filePath(QStringLiteral("gone.pdf")), true));
    EXPECT_EQ(prompt.last().text, QStringLiteral("File cannot be opened. It is most likely used by another application."));
    EXPECT_EQ(rows(QStringLiteral("HMAttachments")), 0);
    EXPECT_EQ(rows(QStringLiteral("HMSignatures")), 0);

    // Without an owner or a connection no row is made, with the module's message.
    const QList<QPair<plat::Connection *, QString>> cases{{&jail, QString()}, {nullptr, QStringLiteral("B100")}};
    for (const auto &[connection, owner] : cases) {
        dm.SetConnection(connection);
        dm.SetAttachedToFKey(owner);
        EXPECT_FALSE(dm.CreateAttachmentRecord());
        EXPECT_EQ(prompt.last().text, QStringLiteral("The attachement record could not be created."));
    }
    EXPECT_EQ(rows(QStringLiteral("HMAttachments")), 0);
}
