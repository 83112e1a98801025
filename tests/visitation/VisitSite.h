#pragma once

#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/DemoSite.h"
#include "visitation/dmVisit.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace visittest {

// The demo site as the generator makes it, on a Thursday morning (16 May 2024,
// 10:30: the week began on Sunday the 12th), with the desk's data module of a
// workstation installed on it.
class VisitSite : public testsupport::DemoSiteTest {
protected:
    static QDateTime madeAt() { return QDateTime(QDate(2024, 5, 16), QTime(10, 30)); }

    void SetUp() override
    {
        makeDemoSite();
        if (HasFatalFailure()) return;
        m_prompt.setAcknowledgeNotices(true);
        m_module = std::make_unique<TdtmVisit>();
        m_module->xsFACICODE = QStringLiteral("MAIN");
        m_module->xsFACIDESC = QStringLiteral("Main Jail");
        m_module->xsFACIUKey = m_jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
    }
    void TearDown() override
    {
        m_module.reset();
        DemoSiteTest::TearDown();
    }

    TdtmVisit &visit() { return *m_module; }
    QStringList column(const QString &sql, const plat::ParamList &params = {})
    {
        QStringList out;
        QSqlQuery q = m_jail.exec(sql, params);
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // The values of one field over every row of an open dataset, in its order.
    static QStringList values(plat::Dataset &ds, const QString &field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
        return out;
    }

    plat::FixedClock m_clock{madeAt()};
    plat::ClockScope m_clockScope{m_clock};
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_promptScope{m_prompt};
    std::unique_ptr<TdtmVisit> m_module;
};

} // namespace visittest
