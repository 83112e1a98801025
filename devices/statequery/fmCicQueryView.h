#pragma once

#include "devices/statequery/CicQueryViews.h"
#include "foundation/utThemeSupport.h"

#include <QList>
#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The state query service's query window: the query's fields, prefilled as
// the link was told, sent by "Send Query". Sending waits for the service's
// answer; a failure ends the window and is passed to its opener.
class TfrmCicQueryView : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmCicQueryView(const TCicQueryForm &Form, std::function<QVariantMap(const QVariantMap &)> Post, QWidget *parent = nullptr);

    QLabel *lblTitle;
    QList<QLineEdit *> edtFields;
    QPushButton *btnSend;
    QPushButton *btnCancel;

    // The posted query once the window is accepted.
    QVariantMap Posted() const { return m_posted; }
    // Shows the window modally: the posted query, or an empty map; a send failure is rethrown.
    static QVariantMap Show(QObject *Parent, const TCicQueryForm &Form, const std::function<QVariantMap(const QVariantMap &)> &Post);

private:
    void Send();

    TCicQueryForm m_form;
    std::function<QVariantMap(const QVariantMap &)> m_post;
    QVariantMap m_posted;
    std::exception_ptr m_failure;
};

// The service's message list of one request: the one picked, or -1.
int SelectCicMessage(QObject *Parent, const QList<QVariantMap> &Messages);

// The state query link in the program: its windows, the service the record
// window makes and the wanted check it runs.
void InstallStateQuery();
