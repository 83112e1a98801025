/*
 * Holds the program's one runner, created with empty entries on first use.
 */
#include "reports/inmatedetails/SignedReportRunner.h"

TSignedReportRunner &SignedReportRunner()
{
    static TSignedReportRunner runner;
    return runner;
}
