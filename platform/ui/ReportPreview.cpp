/*
 * Shows a finished report page by page in a dialog and passes the same document on to a printer or
 * a file. The constructor stores the document, builds the controls and ends with showPage, which
 * the four navigation buttons also use and which renders just the page asked for. Print and Export
 * go through printReport and exportReport, free functions that need no preview window; they let a
 * ReportError through, and the dialog's own methods turn it into an error prompt.
 */
#include "platform/ui/ReportPreview.h"

#include "platform/report/DocumentExport.h"

#include "platform/seam/Prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plat {

ReportPreview::ReportPreview(report::Document doc, QWidget *parent) : QDialog(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Reads m_doc because doc has already been moved from in the initializer list.
    setWindowTitle(m_doc.title.isEmpty() ? tr("Report") : m_doc.title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them, such as Print.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *printButton = button(tr("&Print"), "btnPrint");
    QPushButton *exportButton = button(tr("&Export"), "btnExport");
    QPushButton *firstButton = button(tr("First"), "btnFirst");
    QPushButton *priorButton = button(tr("Prior"), "btnPrior");
    QPushButton *nextButton = button(tr("Next"), "btnNext");
    QPushButton *lastButton = button(tr("Last"), "btnLast");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    QPushButton *closeButton = button(tr("&Close"), "btnClose");
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_image = new QLabel;
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportFile);
    connect(firstButton, &QPushButton::clicked, this, [this] { showPage(0); });
    // On the first page this asks for -1; showPage does the clamping, so the buttons need no
    // checks of their own.
    connect(priorButton, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    printButton->setEnabled(pageCount() > 0);
    exportButton->setEnabled(pageCount() > 0);
    // Comes last because it writes to m_pageLabel and m_image, which must exist by then.
    showPage(0);
}

void ReportPreview::preview(const report::Document &doc, QWidget *parent)
{
    ReportPreview window(doc, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void ReportPreview::showPage(int index)
{
    if (pageCount() == 0) {
        m_pageLabel->setText(tr("No pages"));
        return;
    }
    // With 3 pages, -1 becomes 0 and 3 becomes 2. An empty report has returned above, since its
    // upper bound would be -1, below the lower one.
    m_page = qBound(0, index, pageCount() - 1);
    const QImage image = report::pageImage(m_doc.pages[size_t(m_page)], logicalDpiX());
    m_image->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label must take the size of
    // each page image itself for the scroll range to fit.
    m_image->resize(image.size());
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_page + 1).arg(pageCount()));
}

void ReportPreview::print()
{
    try {
        printReport(m_doc, this, true);
    } catch (const report::ReportError &e) {
        Prompt::current().error(e.message());
    }
}

void ReportPreview::exportFile()
{
    // Offered in the officer's own folder under the report's title, so a file
    // never lands in whatever folder the program was started from; a name typed
    // without an ending takes the ending of the kind chosen.
    QString offered = m_doc.title.isEmpty() ? tr("Report") : m_doc.title;
    // A slash in the title would be read as a folder: "Intake 1/2" is offered as "Intake 1-2.pdf".
    offered.replace(QLatin1Char('/'), QLatin1Char('-'));
    QFileDialog dialog(this, tr("Export"), QDir::home().filePath(offered + QStringLiteral(".pdf")),
                       tr("PDF (*.pdf);;Text (*.txt);;Spreadsheet (*.xlsx);;"
                          "Comma-separated values (*.csv);;Tab-separated values (*.tsv);;"
                          "HTML (*.html *.htm);;Rich text (*.rtf);;XML (*.xml)"));
    dialog.setObjectName(QStringLiteral("ReportExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Matches the first filter in the list, which is in force until filterSelected reports
    // another.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        // Takes the first ending of the filter, so "HTML (*.html *.htm)" gives "html".
        static const QRegularExpression firstEnding(QStringLiteral(R"(\*\.(\w+))"));
        const auto m = firstEnding.match(filter);
        if (m.hasMatch()) dialog.setDefaultSuffix(m.captured(1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    try {
        exportReport(m_doc, file);
    } catch (const report::ReportError &e) {
        Prompt::current().error(e.message());
    }
}

void exportReport(const report::Document &doc, const QString &fileName)
{
    report::exportDocument(doc, fileName, report::exportFormatOfFile(fileName));
}

bool printReport(const report::Document &doc, QWidget *parent, bool ask)
{
    if (doc.pages.empty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    // Puts the origin at the corner of the paper instead of the printable area, as the report's
    // pages bring margins of their own.
    printer.setFullPage(true);
    if (ask) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    report::paintDocument(doc, printer);
    return true;
}

} // namespace plat
