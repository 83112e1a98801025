#pragma once

#include "platform/report/Page.h"

#include <QDialog>

class QLabel;
class QScrollArea;

namespace plat {

// A report's pages on screen: a modal window, maximised, one page at a time,
// that prints the report and exports it (PDF, text, .xlsx, separated values,
// HTML, rich text, XML). Its controls
// carry object names (btnPrint, btnExport, btnFirst, btnPrior, btnNext,
// btnLast, btnClose, lblPage) for tests.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(report::Document doc, QWidget *parent = nullptr);

    // Shows `doc` modally, maximised, until the window is closed.
    static void preview(const report::Document &doc, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_doc.pages.size()); }
    void showPage(int index);
    // Asks for a printer and prints every page on it.
    void print();
    // Asks for a file and exports to it, the kind by its ending.
    void exportFile();

private:
    report::Document m_doc;
    int m_page = 0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Writes the report to a file whose ending names the kind
// (report::exportFormatOfFile). Throws report::ReportError for any other ending.
void exportReport(const report::Document &doc, const QString &fileName);
// Prints the report: with `ask`, on the printer the user picks in the print
// dialog (nothing when cancelled), else on the default printer. Answers
// whether a job was sent.
bool printReport(const report::Document &doc, QWidget *parent, bool ask = true);

} // namespace plat
