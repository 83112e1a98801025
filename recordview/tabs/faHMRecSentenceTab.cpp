/*
 * Activation is forwarded to the inmate record, which shows the form; no widgets are built here.
 */
#include "recordview/tabs/faHMRecSentenceTab.h"

#include "recordview/InmateRecord.h"

TfaHMRecSentenceTab::TfaHMRecSentenceTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsSentence", parent) {}

void TfaHMRecSentenceTab::Activate() { FRecord.ShowSentenceForm(); }
