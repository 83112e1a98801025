/*
 * Pins down how an attachment's size is shown and how its name is cleaned and shortened.
 */
#include "devices/dmAttachments.h"

#include <gtest/gtest.h>

TEST(AttachmentNames, SizesAndSafeNames)
{
    // Units step at 1024, so 1536 is 1.50 KB. Up to MB the number is right-aligned by padding; GB
    // has one decimal and no padding.
    const QList<QPair<qint64, QString>> sizes{
        {0, QStringLiteral("              0 bytes")},
        {1023, QStringLiteral("           1023 bytes")},
        {1536, QStringLiteral("           1.50 KB")},
        {1048576, QStringLiteral("           1.00 MB")},
        {1610612736, QStringLiteral("1.5 GB")},
    };
    for (const auto &[n, text] : sizes) EXPECT_EQ(TdtmAttachments::SizeDisplay(n), text) << n;

    // Path separators go but dots stay; a name left empty or made of dots alone falls back to the
    // key.
    const QList<QPair<QString, QString>> names{
        {QStringLiteral("x:y?.txt"), QStringLiteral("xy.txt")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("....etcpasswd")},
        {QStringLiteral(".."), QStringLiteral("attachment-K1")},
        {QStringLiteral("/"), QStringLiteral("attachment-K1")},
        {QStringLiteral("a<b>|c*.pdf"), QStringLiteral("abc.pdf")},
    };
    for (const auto &[name, safe] : names) EXPECT_EQ(TdtmAttachments::SafeFileName(name, QStringLiteral("K1")), safe) << name.toStdString();
}

TEST(AttachmentNames, LongNamesKeepTheirExtension)
{
    // 100 + 4 characters: the stem gives up what exceeds the limit, not the extension.
    const QString name = QString(100, u'n') + QStringLiteral(".pdf");
    const QString fitted = TAttachmentStore::fittedFileName(name);
    EXPECT_EQ(fitted.size(), TAttachmentStore::kFileNameLength);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral(".pdf")));
}
