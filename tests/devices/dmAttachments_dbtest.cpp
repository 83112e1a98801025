/*
 * Runs TdtmAttachments against a database and checks what it returns as well as the rows it leaves
 * in HMAttachments and HMAttachmentsChunks. SetUp gives each test a new module with connection,
 * user and owner already set. The tests make source files in the scratch folder, store them
 * through the module, then read them back through its list, through saved copies and through
 * direct SQL. Questions and opened addresses end up in prompt and opened, so an answer has to be
 * queued before the call that asks for it.
 */
#include "devices/dmAttachments.h"
#include "tests/devices/AttachmentSite.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct Progress {
    int percent;
    QString message;
    bool operator==(const Progress &o) const { return percent == o.percent && message == o.message; }
};

class Attachments : public ::testing::Test, public AttachmentSite {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TdtmAttachments>();
        dm->SetConnection(&jail);
        dm->SetUserFKey(QStringLiteral("1042"));
        dm->SetAttachedToFKey(QStringLiteral("B100"));
    }
    // The callback keeps a reference to the list, so the list must live as long as the call that
    // reports progress. The sender is ignored; only percent and text are compared.
    TQvProgressEvent recorder(QList<Progress> &into)
    {
        return [&into](QObject *, quint8 percent, const QString &message) { into.append({percent, message}); };
    }
    // Reads the stored length of each chunk in ChunkNo order, so one list comparison checks the
    // number of chunks, their sizes and their order. A file of no bytes gives an empty list.
    QList<int> chunkLengths(const QString &key)
    {
        QList<int> out;
        for (const auto &row : jail.session()
                                   .fetchAll(QStringLiteral("SELECT LENGTH(Bytes) FROM HMAttachmentsChunks WHERE AttachmentFKey = ? "
                                                            "ORDER BY ChunkNo"),
                                             {key})
                                   .rows)
            out << row.first().toInt();
        return out;
    }
    // Held by pointer so that a test can destroy the module early and look at what its destruction
    // cleans up.
    std::unique_ptr<TdtmAttachments> dm;
};

const QString kMsg = QStringLiteral("Processing attachment...");

} // namespace

// Lengths around the chunk size go in and come out exactly, in 512,000-byte
// chunks, with progress before each chunk.
TEST_F(Attachments, FilesGoInAndOutInChunksWithTheirExactLength)
{
    struct Case {
        qint64 size;
        QList<int> chunks;
        // These percentages fit the bytes already stored before the chunk: for 512,001 bytes the
        // second chunk starts at 512000 * 100 / 512001, cut down to 99.
        QList<Progress> writeProgress;
        // Reading gives other figures than writing. They fit the position of the chunk's first
        // byte counted from 1: 1 * 100 / 3 is 33, 1 * 100 / 1 is 100, and 512001 * 100 / 512001 is
        // 100.
        QList<Progress> readProgress;
    };
    // 512,000 bytes must fill one chunk without an empty second one, and one byte more must start
    // a second chunk. A file of no bytes makes no chunk and reports no progress, yet it still gets
    // its row.
    const QList<Case> cases{
        {0, {}, {}, {}},
        {1, {1}, {{0, kMsg}}, {{100, kMsg}}},
        {3, {3}, {{0, kMsg}}, {{33, kMsg}}},
        {512000, {512000}, {{0, kMsg}}, {{0, kMsg}}},
        {512001, {512000, 1}, {{0, kMsg}, {99, kMsg}}, {{0, kMsg}, {100, kMsg}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QString source = makeFile(QStringLiteral("in%1.bin").arg(c.size), c.size);
        QList<Progress> written, read;
        const QString key = dm->AddAttachmentFromFile(source, recorder(written));
        EXPECT_EQ(chunkLengths(key), c.chunks);
        EXPECT_EQ(written, c.writeProgress);
        // The size is read from the attachment row itself, which is separate from the chunk
        // lengths checked above.
        EXPECT_EQ(count(QStringLiteral("SELECT AttachmentSize FROM HMAttachments WHERE UniqueKey = ?"), {key}), c.size);

        const QString copy = scratch.filePath(QStringLiteral("out%1.bin").arg(c.size));
        ASSERT_TRUE(dm->SaveAttachmentToFile(key, copy, recorder(read)));
        EXPECT_EQ(read, c.readProgress);
        EXPECT_EQ(QFileInfo(copy).size(), c.size);
        EXPECT_TRUE(contents(copy) == contents(source));
    }
    // The list shows every file under its own name, sized.
    ASSERT_EQ(dm->RecordCount(), cases.size());
    EXPECT_EQ(dm->AttachmentList().Count(), cases.size());
    // Last() is in512001.bin whether the list runs by name or by order of adding, so the checks
    // below do not depend on which of the two it is.
    ASSERT_TRUE(dm->LocateAttachment(dm->AttachmentList().Last()->UniqueKey));
    EXPECT_EQ(dm->CurrentAttachment()->FileName, QStringLiteral("in512001.bin"));
    // 512001 / 1024 is 500.001, shown with two decimals and filled up with spaces on the left.
    EXPECT_EQ(dm->qryAttachmentList->fieldByName(QStringLiteral("SizeDisplay")).asString(), QStringLiteral("         500.00 KB"));
    EXPECT_EQ(dm->CurrentAttachment()->AddedByFKey, QStringLiteral("1042"));
}

// The module's writes must take part in a transaction that the caller opened on the same
// connection. If the module committed by itself, the rollback would leave rows behind.
TEST_F(Attachments, RollingBackTheCallersTransactionLeavesNeitherRowNorBytes)
{
    const QString source = makeFile(QStringLiteral("a.bin"), 600000);
    jail.startTransaction();
    dm->AddAttachmentFromFile(source);
    // 600,000 bytes make two chunks, 512,000 and 88,000. Counting them before the rollback proves
    // that there was something to undo.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachmentsChunks")), 2);
    jail.rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachments")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachmentsChunks")), 0);

    // A file that cannot be read leaves no row either.
    EXPECT_THROW(dm->AddAttachmentFromFile(scratch.filePath(QStringLiteral("missing.bin"))), EQvAttachmentError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachments")), 0);
    // An unknown key is reported by the return value, while an unreadable file throws.
    EXPECT_FALSE(dm->LoadAttachmentFromFile(QStringLiteral("NOSUCHKEY"), source));
}

// Owner keys over two columns are bound values: a quote neither fails nor
// widens the list, and a key with too few values is refused.
TEST_F(Attachments, OwnerKeysOverSeveralColumnsListExactlyTheirRows)
{
    jail.exec(QStringLiteral("ALTER TABLE HMAttachments ADD COLUMN A VARCHAR(20)"));
    jail.exec(QStringLiteral("ALTER TABLE HMAttachments ADD COLUMN B VARCHAR(20)"));
    const QList<QStringList> rows{{QStringLiteral("R1"), QStringLiteral("K1"), QStringLiteral("K2")},
                                  {QStringLiteral("R2"), QStringLiteral("K1"), QStringLiteral("K3")},
                                  {QStringLiteral("R3"), QStringLiteral("K9"), QStringLiteral("K2")},
                                  {QStringLiteral("R4"), QStringLiteral("K'1"), QStringLiteral("K2")}};
    for (const QStringList &r : rows)
        jail.session().exec(QStringLiteral("INSERT INTO HMAttachments (UniqueKey, FileName, A, B) VALUES (?, ?, ?, ?)"),
                            {r[0], r[0] + QStringLiteral(".txt"), r[1], r[2]});
    // Field names and key values are both split at the semicolon and paired by position, so K1;K2
    // asks for A = K1 and B = K2.
    dm->SetAttachedToFKeyFields(QStringLiteral("A;B"));
    // R2 and R3 each share one value with R1, so a match on a single column would list too much.
    // In the last case everything before the semicolon is one value for A, which no row holds, so
    // the list is empty.
    const QList<QPair<QString, QStringList>> cases{
        {QStringLiteral("K1;K2"), {QStringLiteral("R1")}},
        {QStringLiteral("K'1;K2"), {QStringLiteral("R4")}},
        {QStringLiteral("K1' OR '1'='1;K2"), {}},
    };
    for (const auto &[key, expected] : cases) {
        SCOPED_TRACE(key.toStdString());
        dm->SetAttachedToFKey(key);
        QStringList got;
        for (const TQvAttachmentInfo *info : dm->AttachmentList()) got << info->UniqueKey;
        EXPECT_EQ(got, expected);
    }
    EXPECT_THROW(dm->SetAttachedToFKey(QStringLiteral("K1")), plat::DbError);
    // Column names cannot be bound as values, so a field list that holds more than plain names
    // must be refused.
    EXPECT_THROW(dm->SetAttachedToFKeyFields(QStringLiteral("A;B = B OR 1")), plat::DbError);

    // A new row of a two-column owner carries both values.
    dm->SetAttachedToFKey(QStringLiteral("K5;K6"));
    const QString key = dm->CreateAttachmentRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachments WHERE UniqueKey = ? AND A = 'K5' AND B = 'K6'"), {key}), 1);
}

// Of two files named a.txt the second becomes a (2).txt, and x:y?.txt loses the two characters
// that not every file system allows. Nothing usable is left of the name .. and so that row is
// saved as attachment- followed by its cleaned key.
TEST_F(Attachments, SavingToAFolderCleansAndNumbersTheNames)
{
    const QList<QPair<QString, QString>> stored{{QStringLiteral("a.txt"), QStringLiteral("a.txt")},
                                                {QStringLiteral("a.txt"), QStringLiteral("a (2).txt")},
                                                {QStringLiteral("x:y?.txt"), QStringLiteral("xy.txt")},
                                                {QStringLiteral(".."), QString()}};
    QStringList keys;
    for (const auto &s : stored) {
        const QString source = makeFile(QStringLiteral("src.bin"), 5);
        const QString key = dm->AddAttachmentFromFile(source);
        // The name is set by SQL after the file is stored, since no source file could be made
        // under a name such as .. itself.
        jail.session().exec(QStringLiteral("UPDATE HMAttachments SET FileName = ? WHERE UniqueKey = ?"), {s.first, key});
        keys << key;
    }
    QDir out(scratch.filePath(QStringLiteral("out")));
    out.mkpath(QStringLiteral("."));
    ASSERT_TRUE(dm->SaveAttachmentsToFolder(keys, out.path() + QStringLiteral("/"), true));
    QStringList expected{QStringLiteral("a.txt"), QStringLiteral("a (2).txt"), QStringLiteral("xy.txt"),
                         QStringLiteral("attachment-") + TdtmAttachments::CleanFileName(keys.last())};
    // Both lists must be in name order to compare equal: a (2).txt comes before a.txt because a
    // space sorts before a dot.
    expected.sort();
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name), expected);
    // Nothing went next to the folder.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), QStringList{QStringLiteral("src.bin")});
    EXPECT_EQ(TdtmAttachments::CleanFileName(QStringLiteral("x:y?.txt")), QStringLiteral("xy.txt"));
}

// A symbolic link planted in the folder under an attachment's name is never
// followed: saving under that name is refused, and numbering the names passes
// it by, also when its target does not exist.
TEST_F(Attachments, SavingNeverFollowsALinkInTheFolder)
{
    const QString key = dm->AddAttachmentFromFile(makeFile(QStringLiteral("src.bin"), 5));
    jail.session().exec(QStringLiteral("UPDATE HMAttachments SET FileName = 'a.txt' WHERE UniqueKey = ?"), {key});
    QDir out(scratch.filePath(QStringLiteral("out")));
    out.mkpath(QStringLiteral("."));
    const QString outside = scratch.filePath(QStringLiteral("outside.txt"));
    const QString missing = scratch.filePath(QStringLiteral("missing.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // The link takes the very name the attachment would be saved under, so a plain open for
    // writing would overwrite outside.txt.
    ASSERT_TRUE(QFile::link(outside, out.filePath(QStringLiteral("a.txt"))));
    // With false the name is kept as it is, so a taken name has to end in an exception. With true,
    // further down, a free number is looked for instead.
    EXPECT_THROW(dm->SaveAttachmentsToFolder(QStringList{key}, out.path(), false), EQvAttachmentError);
    EXPECT_THROW(dm->SaveAttachmentToFile(key, out.filePath(QStringLiteral("a.txt"))), EQvAttachmentError);
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));

    // QFileInfo::exists follows links and returns false for one whose target is missing. A check
    // by that alone would take a (2).txt as free, and writing there would create missing.txt.
    ASSERT_TRUE(QFile::link(missing, out.filePath(QStringLiteral("a (2).txt"))));
    ASSERT_TRUE(dm->SaveAttachmentsToFolder(QStringList{key}, out.path(), true));
    // a.txt and a (2).txt are both links, so the first free name is a (3).txt, and it must be a
    // real file.
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("a (3).txt"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(missing)) << "a dangling link's target was made";
}

TEST_F(Attachments, AddressRowsOpenWebPagesAndAskForAnythingElse)
{
    const QString web = dm->AddURLAttachment(QStringLiteral("https://example.org/visits/rules.html"));
    // The row is named after the last part of the path with its ending replaced: rules.html gives
    // rules.url. The full address is kept in Comments.
    EXPECT_EQ(dm->CurrentAttachment()->FileName, QStringLiteral("rules.url"));
    EXPECT_EQ(dm->CurrentAttachment()->Comments, QStringLiteral("https://example.org/visits/rules.html"));
    dm->OpenAttachment(web);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), QUrl(QStringLiteral("https://example.org/visits/rules.html")));
    EXPECT_TRUE(prompt.calls().isEmpty());

    // A file: address opens only when the officer agrees.
    const QString local = dm->AddURLAttachment(QStringLiteral("file:///etc/passwd"));
    prompt.answerButton(plat::Button::No);
    dm->OpenAttachment(local);
    EXPECT_EQ(opened.size(), 1);
    prompt.answerButton(plat::Button::Yes);
    dm->OpenAttachment(local);
    EXPECT_EQ(opened.size(), 2);

    // A shortcut without an address opens as the file it is.
    QByteArray noUrl("[InternetShortcut]\r\nIconIndex=1");
    const QString bare = dm->AddImageAttachment(noUrl, QStringLiteral("bare.URL"));
    dm->OpenAttachment(bare);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened.last().isLocalFile());
    EXPECT_EQ(contents(opened.last().toLocalFile()), noUrl);
}

// Opening writes the stored bytes to a local copy and hands over that copy's address. The text
// files open without a question, while the script asks first and stays closed on No.
TEST_F(Attachments, FilesOpenThroughReadOnlyCopiesThatGoWithTheModule)
{
    const QString doc = dm->AddAttachmentFromFile(makeFile(QStringLiteral("notes.txt"), 10));
    const QString script = dm->AddAttachmentFromFile(makeFile(QStringLiteral("run.sh"), 10));
    const QString empty = dm->AddAttachmentFromFile(makeFile(QStringLiteral("empty.txt"), 0));
    dm->OpenAttachment(doc);
    // A file of no bytes has no chunks to read, but it must still give a copy that can be opened.
    dm->OpenAttachment(empty);
    ASSERT_EQ(opened.size(), 2);
    const QString copy = opened.first().toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("notes.txt"));
    // Masks out the owner's write and execute bits and expects neither to be set, so changes
    // cannot be saved into a copy that never goes back to the database.
    EXPECT_EQ(QFile::permissions(copy) & (QFile::WriteOwner | QFile::ExeOwner | QFile::ExeUser), QFile::Permissions());
    EXPECT_EQ(QFileInfo(opened.last().toLocalFile()).size(), 0);

    prompt.answerButton(plat::Button::No);
    dm->OpenAttachment(script);
    EXPECT_EQ(opened.size(), 2);
    // One call in total shows that only run.sh led to a question.
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("run.sh")));

    EXPECT_THROW(dm->OpenAttachment(QStringLiteral("NOSUCHKEY")), EQvAttachmentError);
    // The path was taken beforehand because the module removes its copies when it is destroyed.
    dm.reset();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(Attachments, ListEventsAndDeleting)
{
    int updates = 0;
    QStringList deleted;
    // Both handlers capture local variables by reference, so they must not run after this test
    // body has ended. The test deletes and changes the owner within it.
    QObject::connect(dm.get(), &TdtmAttachments::OnAttachmentsUpdated, [&] { ++updates; });
    QObject::connect(dm.get(), &TdtmAttachments::OnAttachmentBeforeDelete, [&](const QString &k) { deleted << k; });
    const QString key = dm->AddImageAttachment(QByteArray("\xff\xd8\xff\xd9", 4), QStringLiteral("face.jpg"));
    // Only asks for at least one update, as adding a row may refresh the list more than once.
    EXPECT_GT(updates, 0);
    EXPECT_EQ(dm->RecordCount(), 1);
    dm->DeleteAttachment(key);
    // The signal must come exactly once and carry the key of the row being deleted.
    EXPECT_EQ(deleted, QStringList{key});
    EXPECT_EQ(dm->RecordCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachmentsChunks")), 0);
    // An empty owner closes the list instead of showing rows that have no owner.
    dm->SetAttachedToFKey(QString());
    EXPECT_FALSE(dm->DataSetActive());
    EXPECT_EQ(dm->AttachmentList().Count(), 0);
}
