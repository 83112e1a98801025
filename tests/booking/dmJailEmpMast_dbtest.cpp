#include "booking/dmJailEmpMast.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;

// The employee master of the booking side: the key of an employee by
// personnel number, empty for none, and a failed read shown and empty.
class JailEmpMast : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
    }
};

TEST_F(JailEmpMast, EmployeeKeyByPersonnelNumber)
{
    TdtmJailEmpMast module;
    const QString key = scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E100'")).toString();
    EXPECT_EQ(module.GetEmployeeUniqueKey(QStringLiteral("E100")), key);
    EXPECT_EQ(module.GetEmployeeUniqueKey(QStringLiteral("E999")), QString());
    exec(QStringLiteral("UPDATE EmpMast SET ADDRESS = '1 MAIN ST', CITY = 'PORT', STATE = 'FL' WHERE PERNO = 'E100'"));
    ReopenWithParam(*module.qryEmpMast_Select, QStringLiteral("PERNO"), QStringLiteral("E100"));
    EXPECT_EQ(module.qryEmpMast_Select->fieldByName(QStringLiteral("CITY")).asString(), QStringLiteral("PORT"));
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    // The employee table gone: the warning names the routine, the key is empty.
    exec(QStringLiteral("ALTER TABLE EmpMast RENAME TO EmpMastGone"));
    m_prompt.setAcknowledgeNotices(true);
    EXPECT_EQ(module.GetEmployeeUniqueKey(QStringLiteral("E100")), QString());
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure TdtmJailEmpMast.GetEmployeeUniqueKey")));
}
