#pragma once

#include <QObject>
#include <QPointer>

namespace plat {

class Dataset;

// What a grid shows: a dataset its owner may point elsewhere while the grids
// bound to the source follow (one source, one list at a time of several).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataSet = nullptr, QObject *parent = nullptr);
    Dataset *dataSet() const { return m_dataSet; }
    void setDataSet(Dataset *dataSet);

signals:
    void dataSetChanged(plat::Dataset *dataSet);

private:
    QPointer<Dataset> m_dataSet;
};

} // namespace plat
