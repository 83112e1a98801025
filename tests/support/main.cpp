#include <QApplication>
#include <gtest/gtest.h>

#ifdef PARLANE_TESTS_WITH_FOUNDATION
#include "foundation/QvServerFunctions.h"
#endif

// Widgets are tested offscreen; a QApplication exists for every test.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef PARLANE_TESTS_WITH_FOUNDATION
    // Sessions take the SQL functions registered when they open.
    RegisterServerFunctions();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
