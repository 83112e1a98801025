#pragma once

#include <QObject>
#include <QString>

class TQvCustomConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;

// The sentence-time routines that keep a booking's weekender flag (WEEKENER)
// and expected release time (InmateReleaseTime) in step with its cases.
// Errors reach the caller.
class TdtmSentencingNew : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmSentencingNew(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;
    TQvMSQuery *qryHMCase_MaxCaseEndTime = nullptr, *qryHMCase_CountUnsentencedCases = nullptr, *qryHMCase_SelectAll = nullptr,
               *qryHoldmark_UpdateInmateReleaseTime = nullptr, *qryHMCase_PartTimeCaseCount = nullptr,
               *qryHoldmark_UpdateWeekenderFlag = nullptr;

    // A weekender has a part-time case that has started and is not served
    // yet; then the case list and the release time follow.
    void UpdateWeekenderStatus(const QString &BookNo);
    // The latest end of the booking's cases; none (NULL) while an active case
    // has no end yet or the booking has no case.
    void UpdateInmateReleaseTime(const QString &BookNo);
    // qryHMCase_SelectAll open on the booking's cases.
    void OpenCaseList(const QString &BookNo);
};
