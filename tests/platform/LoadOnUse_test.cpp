#include "platform/os/LoadOnUse.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// What a failed load tells the officer: the library, what it was for, and the routine when that is what is missing.
TEST(LoadOnUse, AMissingLibraryOrRoutineIsNamedInTheError)
{
    struct Case {
        const char *file;
        const char *routine;
        QStringList expected;
    };
    const Case cases[] = {
        {"libparlane-absent.so.1", nullptr, {QStringLiteral("libparlane-absent.so.1"), QStringLiteral("reading a test")}},
        {"libm.so.6", "parlane_absent_routine",
         {QStringLiteral("libm.so.6"), QStringLiteral("reading a test"), QStringLiteral("parlane_absent_routine")}},
    };
    for (const Case &c : cases) {
        try {
            const plat::OnUseLibrary library(c.file, "reading a test");
            void (*routine)() = nullptr;
            library.bind(routine, c.routine);
            ADD_FAILURE() << c.file << " " << c.routine << ": no error";
        } catch (const plat::LibraryMissing &e) {
            for (const QString &word : c.expected) EXPECT_TRUE(e.message().contains(word)) << qPrintable(e.message());
            EXPECT_EQ(QString::fromStdString(e.what()), e.message());
        }
    }
}

TEST(LoadOnUse, ABoundRoutineIsTheLibrarysOwn)
{
    const plat::OnUseLibrary library("libm.so.6", "reading a test");
    double (*cosine)(double) = nullptr;
    library.bind(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
}

// A load that failed (the library not yet installed) is tried again by the
// next use; one that succeeded is made once and shared.
struct FlakyApi {
    static inline int attempts = 0;
    static inline int failuresLeft = 1;
    int made;
    FlakyApi() : made(++attempts)
    {
        if (failuresLeft-- > 0) throw plat::LibraryMissing(QStringLiteral("not yet"));
    }
};

TEST(LoadOnUse, AFailedLoadIsTriedAgainAndASuccessfulOneIsShared)
{
    EXPECT_THROW(plat::loadedOnUse<FlakyApi>(), plat::LibraryMissing);
    const FlakyApi &first = plat::loadedOnUse<FlakyApi>();
    const FlakyApi &again = plat::loadedOnUse<FlakyApi>();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.made, 2);
    EXPECT_EQ(FlakyApi::attempts, 2);
}

} // namespace
