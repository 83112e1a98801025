#pragma once

#include "reports/qvReportLibraryAbi.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The declared type of a report library's parameter object. The library
// reads the C structure it answers.
class TReportParams {
public:
    virtual ~TReportParams() = default;
    // The structure handed to the library; valid until the object changes.
    virtual const QvJailReportParams *Abi() const = 0;
};

enum class TJailReportsType : uint8_t { jrActiveInmates = 0, jrInactiveInmates = 1 };

// The parameter object of the booking-side report libraries. The caller owns
// it and hands it to TqvReportOutput::SetParams.
class TJailReportParams : public TReportParams {
public:
    QDate BeginDate() const { return FBeginDate; }
    void SetBeginDate(const QDate &Value) { FBeginDate = Value; }
    QDate EndDate() const { return FEndDate; }
    void SetEndDate(const QDate &Value) { FEndDate = Value; }
    TJailReportsType ReportType() const { return FReportType; }
    void SetReportType(TJailReportsType Value) { FReportType = Value; }
    bool UseSignature() const { return FUseSignatures; }
    void SetUseSignature(bool Value) { FUseSignatures = Value; }
    QString CaseNumber() const { return FCaseNumber; }
    void SetCaseNumber(const QString &Value) { FCaseNumber = Value; }
    bool HasViewSealedAccess() const { return FHasViewSealedAccess; }
    void SetHasViewSealedAccess(bool Value) { FHasViewSealedAccess = Value; }

    const QvJailReportParams *Abi() const override;

private:
    QDate FBeginDate, FEndDate;
    TJailReportsType FReportType = TJailReportsType::jrActiveInmates;
    bool FUseSignatures = false;
    QString FCaseNumber;
    bool FHasViewSealedAccess = false;

    mutable QByteArray m_begin, m_end, m_case;
    mutable QvJailReportParams m_abi{};
};
