#pragma once

#include <QList>
#include <QString>

class TdtmHoldmark;
class TdtmJailArrest;

// What the arrest reports window does with the arrest module's lists (the
// person's reports, the charges and victims of the one in hand) and the
// booking module's current case: which reports it lists, which it refuses to
// import, and the import itself framed by the progress window and the Start
// and End rows of the transaction log. No widgets: the window shows.
class TArrestReportRules {
public:
    TArrestReportRules(TdtmHoldmark &Holdmark, TdtmJailArrest &Arrest);

    // The window opens: the report already imported into the case is left out
    // of the list, the report types are opened, and the charges and victims
    // follow the first report.
    void Open();
    // "Show Imported Records": every report, or all but the case's own again.
    void ShowImported(bool Show);
    bool ShowingImported() const { return FShowImported; }
    // The window closes: the report types are closed and the list lists every report.
    void Close();

    // The report in hand is not finished (FINISHED null or blank): drawn silver.
    static bool IsUnfinished(const QString &Finished) { return Finished.trimmed().isEmpty(); }
    // A victim's cells are masked for a user without the juvenile right.
    bool MasksVictim(bool IsJuvenile) const;
    static const QString kJuvenile;

    // The import of the charges chosen (bookmarks of qryArr_Afss, in the
    // order chosen) and of every victim of the report in hand into the case.
    // A refusal is told and nothing is written; so is a failure of the
    // import, which leaves no End row.
    enum class TImportResult { Refused, Failed, Imported };
    TImportResult Import(const QList<qint64> &Charges);
    // The refusal for the report in hand with this many charges chosen, in
    // the order the window asks; empty when it may be imported. Warning: the
    // refusal is a warning, not a notice.
    QString Refusal(int ChosenCharges, bool *Warning = nullptr) const;

private:
    void Log(const QString &Note);

    TdtmHoldmark &FHoldmark;
    TdtmJailArrest &FArrest;
    QString FCaseArrestNo;
    bool FShowImported = false;
};
