#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
namespace plat {
class Dataset;
}

// The classification's "Comments" page: free comments and their spell check.
class TfaCustodyComments : public QWidget {
    Q_OBJECT
public:
    TfaCustodyComments(plat::Dataset *Assessment, QWidget *parent = nullptr);

    QPlainTextEdit *memComments;
    QPushButton *btnSpellCheck;
};
