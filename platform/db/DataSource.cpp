/*
 * Holds a replaceable dataset for its listeners, signalling only real changes; a destroyed dataset
 * reads as null.
 */
#include "platform/db/DataSource.h"

#include "platform/db/Dataset.h"

namespace plat {

DataSource::DataSource(Dataset *dataSet, QObject *parent) : QObject(parent), m_dataSet(dataSet) {}

void DataSource::setDataSet(Dataset *dataSet)
{
    if (m_dataSet == dataSet) return;
    m_dataSet = dataSet;
    emit dataSetChanged(dataSet);
}

} // namespace plat
