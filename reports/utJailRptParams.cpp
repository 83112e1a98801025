/*
 * Fills the C structure that a report library reads, keeping the UTF-8 texts in members so that
 * the structure's pointers stay valid after the call.
 */
#include "reports/utJailRptParams.h"

const QvJailReportParams *TJailReportParams::Abi() const
{
    // An invalid date crosses as an empty text, not as a null pointer.
    m_begin = FBeginDate.isValid() ? FBeginDate.toString(Qt::ISODate).toUtf8() : QByteArray();
    m_end = FEndDate.isValid() ? FEndDate.toString(Qt::ISODate).toUtf8() : QByteArray();
    m_case = FCaseNumber.toUtf8();
    m_abi.size = sizeof(QvJailReportParams);
    m_abi.beginDate = m_begin.constData();
    m_abi.endDate = m_end.constData();
    m_abi.reportType = int32_t(FReportType);
    m_abi.useSignature = FUseSignatures ? 1 : 0;
    m_abi.caseNumber = m_case.constData();
    m_abi.hasViewSealedAccess = FHasViewSealedAccess ? 1 : 0;
    return &m_abi;
}
